// The serial stand-ins of the parallel search: no worker threads exist, so no
// node is ever split and nothing is started; thread 0 searches alone whatever
// thread_limit says. The search calls these at the points where the parallel
// search plugs in.
#include "search/smp/split.h"

int Thread(SearchState*) { return 0; }

void StartSearchThreads() {}
