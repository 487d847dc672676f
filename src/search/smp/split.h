// The seams between the serial search and the parallel search: the split of
// a node, and the start and end of the worker threads around a search.
#pragma once

#include "search/records.h"

// Offers the node described by the split fields of `tree` to idle threads.
// 1 when it was split and all its moves are searched (split_best then holds
// the best value), 0 when no split happened and the caller goes on alone.
int Thread(SearchState* tree);

// Starts the worker threads missing for thread_limit and waits until every
// one of them is ready.
void StartSearchThreads();
