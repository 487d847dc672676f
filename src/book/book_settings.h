// The settings of the opening book: where its files are, how moves are
// chosen from it and what it learns. Commands and the new-game code set
// them; the book code reads them.
#pragma once

#include "platform/paths.h"

extern char book_path[PATH_SIZE];  // directory of book.bin, books.bin, bookc.bin (".")

// Put back at every new game to the values the user gave before the first.
extern int learning;              // 1 book learning, 2 result learning (7)
extern int book_selection_width;  // best candidates considered (5)

// Weights of the book move choice ("mode" sets them): how much the played
// frequency, the stored evaluation and the learned value count (1.0, 0.1, 1.0).
extern float book_weight_freq;
extern float book_weight_eval;
extern float book_weight_learn;
