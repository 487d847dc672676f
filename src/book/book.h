// The opening book as the search sees it: asked at the start of every search
// whether the root has a book move. Until the book selection is built it
// never has one.
#pragma once

#include "board/position.h"
#include "search/records.h"

// 1 when a book move was chosen for `wtm` at the root of tree's position; the
// move (and a predicted reply) is then in pv[1] of tree. 0 when the book has
// nothing, and the search goes on. `root_list_done` is 1 when the caller built
// the root move list already.
int Book(SearchState* tree, int wtm, int root_list_done);

// The most played book reply of `wtm` in tree's position (after the engine's
// book move, made at ply 1), or 0.
Move BookPonderMove(SearchState* tree, int wtm);
