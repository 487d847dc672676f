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

// A free block of thread `tid` (of any thread when all of its own are in
// use) prepared as a copy of the node `parent` splits, or null when none is
// free. Called under lock_threads.
SearchState* CopyToSMP(SearchState* parent, int tid);

// Blocks handed out and not yet merged (under lock_threads).
extern int32_t blocks_in_use;

// Starts the count of block shortages (and so their warning lines) afresh.
void ResetSplitWarnings();

// One participant's share of a split: takes moves from the parent's shared
// selection until none is left or the split is stopped; the best value found
// (alpha when none beat it).
int SearchSMP(SearchState* block, int alpha, int beta, int wtm, int depth, int ply, int threat);
