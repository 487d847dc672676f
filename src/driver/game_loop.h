// State of the game loop that commands, the new-game code and the commands
// read during a search share with it.
//
// Settings that other command groups own as well ("alarm", "speech", "pgn",
// "computer") are defined weak, so that their own definition wins at link
// time without a clash.
#pragma once

#include "board/position.h"

constexpr int kPgnTagSize = 128;
constexpr int kBookHintSize = 512;
constexpr int kMaxLearnPositions = 63;

// Draw offers of the opponent and the engine's answer.
extern int draw_offer_pending;  // the opponent offered a draw; answered after the next search
extern int accept_draws;        // per-game setting (1)

// Centiseconds used by the engine's last move and by the opponent's.
extern unsigned time_used;
extern unsigned time_used_opponent;

// The expected reply after a book move, as text ("bk").
extern char book_hint[kBookHintSize];

// Book positions played in this game, for learning once the game leaves book.
extern int learn_positions_count;

// PGN tags of the game ("unknown", "Bramik 22.0 QX", "*").
extern char pgn_white[kPgnTagSize];
extern char pgn_black[kPgnTagSize];
extern char pgn_result[kPgnTagSize];

// Console effects: the bell character written with the engine's moves (7 or
// 0) and spoken moves.
extern int audible_alarm;
extern int speech;

// Set by the handling of commands during a search when a line that has to run
// once no search runs ("force", "new", "mt" while the engine thinks on its own
// move) stopped the search; the line waits in pending_command. The game loop
// runs it before it plays the move found, and plays no move when that line
// put the engine into force mode or started a new game.
extern int command_pending;
extern char pending_command[512];

// Runs the speech program with one word (a blank in front of result words,
// the move text directly after the command for moves).
void Speak(const char* text);
