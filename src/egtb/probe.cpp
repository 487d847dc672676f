#include "egtb/probe.h"

// The "egtb" command owns these settings; weak so its definitions win.
[[gnu::weak]] int EGTB_setup = 0;
[[gnu::weak]] int EGTBlimit = 0;

int EGTBProbe(SearchState*, int, int, int*) { return 0; }

void EGTBPV(SearchState*, int) {}
