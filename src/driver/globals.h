// Process-wide settings and state of start-up and the game loop that only the
// driver reads; the session state the layers below read too is in
// console/session.h. They are set at start-up and changed later only by
// commands.
#pragma once

#include "console/session.h"
#include "platform/paths.h"

// Directories (environment, "path" commands); the log's is with the session
// (console/session.h), the book's and the tables' with their own settings
// (book/book_settings.h, egtb/probe.h).
extern char rc_path[PATH_SIZE];
extern char personality_path[PATH_SIZE];

extern int done;                  // "feature done=1" has been sent under xboard
extern int initialized;           // start-up has run Initialize and the second argument pass
extern int move_actually_played;  // a game move was made since the last new game

// Console mode (the protocol modes are with the session, console/session.h).
extern int silent;  // a personality file is loading: settings commands stay quiet

// Main-loop state that commands reset.
extern int new_game;
extern int last_search_value;
