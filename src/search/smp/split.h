// The seams between the serial search and the parallel search: the split of
// a node and the search of a split block by one participant, plus the thread
// start and end around a search (smp/threads.h).
#pragma once

#include "search/records.h"
#include "search/smp/threads.h"

// Offers the node described by the split fields of `tree` to idle threads.
// 1 when it was split and all its moves are searched (split_best then holds
// the best value), 0 when no split happened and the caller goes on alone.
int Thread(SearchState* tree);

// One participant's share of a split: takes moves from the parent's shared
// selection until none is left or the split is stopped; the best value found
// (alpha when none beat it).
int SearchSMP(SearchState* block, int alpha, int beta, int wtm, int depth, int ply, int threat);
