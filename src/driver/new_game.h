// The start of a new game: book learning from the finished one, the start
// position, the clocks, empty hash tables, new log and history files when
// moves were played, and the per-game settings put back to what the user
// fixed before the first game (a command such as "name" or "computer" may
// change them for one game only).
#pragma once

// Resignation and draw-offer settings and counters.
extern int resign;          // threshold in pawns; 0 never resigns (9)
extern int resign_count;    // consecutive qualifying searches needed (5)
extern int resign_counter;
extern int draw_count;      // consecutive drawish searches before an offer (5)
extern int draw_counter;
extern int offer_draws;     // 0 never offers (1)
extern int draw_offered;    // the engine offered a draw with its last move

// Book settings that are put back per game (owned by the book code).
extern int learning;              // 1 book learning, 2 result learning (7)
extern int book_selection_width;  // best candidates considered (5)

// With `save` set, records the present per-game settings and returns; else
// starts a new game.
void NewGame(int save);
