// Book learning: the learned value of the book moves the engine played in a
// game is moved towards what the game showed. Search learning takes the
// engine's first ten scores out of book and acts at the eleventh search;
// result learning takes a fixed value from the result. The value is spread
// over the game's book positions, later ones receiving larger shares, and
// averaged into the records of the moves played, in place in book.bin.
#pragma once

#include <cstdint>

#include "book/book_record.h"
#include "search/records.h"

constexpr int kLearnScores = 10;     // searches out of book whose scores count
constexpr int kLearnPositions = 64;  // book moves of one game that can learn

enum LearnMode : int { kLearnSearch = 0, kLearnForce = 1, kLearnResult = 2 };

extern int book_learn_eval[kLearnScores];
extern int book_learn_depth[kLearnScores];
// Per book move the engine played in this game: its cluster's offset in
// book.bin (0 ends the list, a negative entry is skipped), its key and the
// number of book moves its position had. The game loop fills them.
extern long learn_seekto[kLearnPositions];
extern BookKey learn_key[kLearnPositions];
extern int learn_nmoves[kLearnPositions];
extern int learn_positions_count;  // entries of this game (at most 63)

// The scaled value of a score: depth (clamped to 0..19) times a multiplier
// of the rating class of `diff` (engine minus opponent), from the table for
// bad scores when `negative`; the score counts at most +-600.
int LearnFunction(int value, int depth, int diff, int negative);

// Learns from `value` (see the header comment; mode a LearnMode; `direct`
// 1 learns the value unchanged). The positions learned are the first
// `positions` entries of the tables above (this game's).
void LearnBook(SearchState* tree, int wtm, int value, int depth, int direct, int mode);

// The game loop's record of a book move just played (the results of Book).
void LearnRecordBookMove(long seekto, BookKey key, int nmoves);

// Sets every learned value of book.bin to 0. False when book.bin is not
// open for writing.
bool LearnClear();
