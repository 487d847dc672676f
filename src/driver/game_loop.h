// State of the game loop that commands, the new-game code and the commands
// read during a search share with it.
#pragma once

#include "board/position.h"

constexpr int kBookHintSize = 512;
constexpr int kMaxLearnPositions = 63;

// Draw offers of the opponent and the engine's answer.
extern int draw_offer_pending;  // the opponent offered a draw; answered after the next search

// Centiseconds used by the engine's last move and by the opponent's.
extern unsigned time_used;
extern unsigned time_used_opponent;

// The expected reply after a book move, as text ("bk").
extern char book_hint[kBookHintSize];

// Book positions played in this game, for learning once the game leaves book.
extern int learn_positions_count;

// Set by the handling of commands during a search when a line that has to run
// once no search runs ("force", "new", "mt" while the engine thinks on its own
// move) stopped the search; the line waits in pending_command. The game loop
// runs it before it plays the move found, and plays no move when that line
// put the engine into force mode or started a new game.
extern int command_pending;
extern char pending_command[512];
