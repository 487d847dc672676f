// Thread settings: the number of search threads and the split parameters.
// The running search may read these at any moment, so they are stored with
// relaxed atomic stores.
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "search/records.h"
#include "search/smp/locks.h"
#include "search/smp/threads.h"

namespace {

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

}  // namespace

// Runs only while no search runs (the table answers 3 during one); workers
// above the new limit are told to end and take themselves off the counts.
int CommandMt(SearchState*) {
  if (nargs < 2) return Usage("usage:  smpmt=<threads>");
  int limit = 0;
  if (!ReadInt(args[1], INT_MIN, INT_MAX, &limit)) return Usage("usage:  smpmt=<threads>");
  // A negative count is taken as no parallel threads.
  if (limit < 0) limit = 0;
  if (limit > MAX_THREADS) {
    Print(kPrintAll, "ERROR - Bramik was compiled with CPUS=%d.", MAX_THREADS);
    Print(kPrintAll, "  mt can not exceed this value.\n");
    limit = MAX_THREADS;
  }
  StoreRelaxed(shared->thread_limit, limit);
  if (limit != 0)
    Print(128, "max threads set to %d\n", limit);
  else
    Print(128, "parallel threads disabled.\n");
  EndThreadsFrom(limit);
  return kOptionDone;
}

int CommandSmpgroup(SearchState*) {
  if (nargs < 2) return Usage("usage:  smpgroup <threads>");
  int group = 0;
  if (!ReadInt(args[1], 1, MAX_THREADS, &group)) return Usage("usage:  smpgroup <threads>");
  StoreRelaxed(shared->split_group, group);
  Print(128, "maximum thread group size set to %d\n", shared->split_group);
  return kOptionDone;
}

int CommandSmpmin(SearchState*) {
  if (nargs < 2) return Usage("usage:  smpmin <plies>");
  int percent = 0;
  if (!ReadInt(args[1], 0, 100, &percent)) return Usage("usage:  smpmin <plies>");
  StoreRelaxed(shared->split_min_percent, percent);
  Print(128, "minimum thread depth set to %d%%\n", shared->split_min_percent);
  return kOptionDone;
}

int CommandSmpnice(SearchState*) {
  if (nargs < 2) return Usage("usage:  smpnice 0|1");
  int nice = 0;
  if (!ReadInt(args[1], 0, 1, &nice)) return Usage("usage:  smpnice 0|1");
  StoreRelaxed(shared->smp_nice, nice);
  if (shared->smp_nice)
    Print(128, "SMP terminate extra processes when idle\n");
  else
    Print(128, "SMP keep extra processes when idle\n");
  return kOptionDone;
}

int CommandSmproot(SearchState*) {
  if (nargs < 2) return Usage("usage:  smproot 0|1");
  int root = 0;
  if (!ReadInt(args[1], 0, 1, &root)) return Usage("usage:  smproot 0|1");
  StoreRelaxed(shared->split_at_root, root);
  if (shared->split_at_root)
    Print(128, "SMP search split at ply >= 1\n");
  else
    Print(128, "SMP search split at ply > 1\n");
  return kOptionDone;
}
