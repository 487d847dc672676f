// The opening book as the search sees it: asked at the start of every search
// whether the root has a book move, and which reply to ponder on after one.
#pragma once

#include "board/position.h"
#include "book/book_record.h"
#include "search/records.h"

// 1 when a book move was chosen for `wtm` at the root of tree's position; the
// move (and a predicted reply) is then in pv[1] of tree, or a short book
// search ran and its line stands. 0 when the book has nothing, and the search
// goes on. `root_list_done` is 1 when the caller built the root move list.
int Book(SearchState* tree, int wtm, int root_list_done);

// The most played book reply of `wtm` in tree's position (after the engine's
// book move, made at ply 1), or 0.
Move BookPonderMove(SearchState* tree, int wtm);

// 1 when the position at `ply` (after a root move of `wtm`) has reached the
// fifty-move count or repeats an earlier position of the game with the same
// side to move.
int RepetitionCheckBook(SearchState* tree, int ply, int wtm);

// What Book leaves for learning after a book move: the offset of the root
// position's cluster in book.bin (-1 when it has none), the number of book
// moves found there and the key of the move chosen (0 when the move played
// is not from book.bin).
extern long book_learn_seekto;
extern int book_learn_nmoves;
extern BookKey book_learn_key;
