// Process-wide settings and state of start-up, the protocol modes and the
// game loop. They are set at start-up and changed later only by commands.
#pragma once

#include <cstdio>

#include "board/position.h"
#include "platform/paths.h"

// Directories (environment, "path" commands); the book's and the tables'
// are with their own settings (book/book_settings.h, egtb/probe.h).
extern char log_path[PATH_SIZE];
extern char rc_path[PATH_SIZE];
extern char personality_path[PATH_SIZE];

extern const char version[];  // shown in the banner

extern int done;                  // "feature done=1" has been sent under xboard
extern int initialized;           // start-up has run Initialize and the second argument pass
extern int move_actually_played;  // a game move was made since the last new game

// Protocol and console modes.
extern int xboard;
extern int ics;
extern int silent;  // a personality file is loading: settings commands stay quiet

// Main-loop state that commands reset.
extern int new_game;
extern int force;
extern int pong;  // pings waiting for their pong (option_protocol.cpp keeps them)
extern int input_status;
extern int over;
extern int last_search_value;

// Copy of the game position shown by "display".
extern Position display;
