#include "egtb/probe.h"

char tb_path[PATH_SIZE] = "./TB";

int EGTB_setup = 0;
int EGTBlimit = 0;

int EGTBProbe(SearchState*, int, int, int*) { return 0; }

void EGTBPV(SearchState*, int) {}
