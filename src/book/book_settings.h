// The settings of the opening book: where its files are, how moves are
// chosen from it and what it learns. Commands and the new-game code set
// them; the book code reads them.
#pragma once

#include "platform/paths.h"

extern char book_path[PATH_SIZE];  // directory of book.bin, books.bin, bookc.bin (".")

// Put back at every new game to the values the user gave before the first.
extern int learning;              // bit 0 search learning, bit 1 result learning (7)
extern int book_selection_width;  // best candidates considered (5)

// Weights of the book move choice ("mode" and "bookw" set them): how much the
// played frequency, the static evaluation and the learned value count (1.0,
// 0.1, 1.0).
extern float book_weight_freq;
extern float book_weight_eval;
extern float book_weight_learn;

extern int book_accept_mask;     // status bits a move may carry to be played (-4)
extern int book_reject_mask;     // status bits shown as rejected (3)
extern int book_random;          // 0 search the candidates, else weighted random (1)
extern int book_search_trigger;  // tournament: search when the last candidate is rarer (20)
extern int show_book;            // print the candidate tables (0)

// Ratings of both players given by "rating" (2500 each): learning scales a
// score by their difference.
extern int bramik_rating;
extern int opponent_rating;
