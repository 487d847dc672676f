// The split itself is not there yet: no node is ever split, so no block is
// ever handed to a worker and SearchSMP is never reached. Worker threads are
// started, idle and end as they will with splits (smp/threads.cpp).
#include "search/smp/split.h"

int Thread(SearchState*) { return 0; }

int SearchSMP(SearchState*, int alpha, int, int, int, int, int) { return alpha; }
