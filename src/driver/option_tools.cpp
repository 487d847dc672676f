// Diagnostic commands: perft, the benchmark, the evaluation symmetry test and
// the test-suite runner. Each reads its words here and hands the work to the
// tool, which knows nothing of the command line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "platform/platform.h"
#include "search/search_globals.h"
#include "tools/analyze.h"
#include "tools/annotate.h"
#include "tools/bench.h"
#include "tools/evtest.h"
#include "tools/perft.h"
#include "tools/test_suite.h"

namespace {
// Perft keeps one ply of the record's per-ply arrays for each level of depth
// (levels 1 .. depth, and the move made at the last level writes the status of
// the level after it), so it cannot go deeper than the search itself.
constexpr int kMaxPerftDepth = MAXPLY - 1;
// The early-exit count of "test" that never ends a search early.
constexpr int kNoEarlyExit = 99;
}  // namespace

int CommandPerft(SearchState* tree) {
  // Start on a fresh tick so that the time of a short count is not cut short.
  const uint64_t previous = PlatformTickCountMs();
  uint64_t start = previous;
  while ((start = PlatformTickCountMs()) == previous) {
  }
  if (nargs < 2) {
    std::printf("usage:  perftest <depth>\n");
    return kOptionDone;
  }
  tree->move_list_end[0] = tree->move_list;
  tree->status[1] = tree->status[0];
  int depth = 0;
  if (!ReadInt(args[1], 1, kMaxPerftDepth, &depth)) {
    Print(128, "usage:  perft <maxply>\n");
    return kOptionDone;
  }
  total_moves = 0;
  OptionPerft(tree, 1, depth, wtm);
  const uint64_t elapsed = PlatformTickCountMs() - start;
  std::printf("total moves=%" PRIu64 "  time=%.2f\n", total_moves,
              static_cast<double>(elapsed) * 0.001);
  std::fflush(stdout);
  return kOptionDone;
}

int CommandBench(SearchState*) {
  Bench();
  NewGame(0);
  return kOptionDone;
}

int CommandEvtest(SearchState*) {
  // Split again without '/', so that the file name may hold a directory.
  nargs = ReadParse(buffer, args, " \t;=");
  if (nargs < 2) {
    std::printf("usage:  evtest <filename>\n");
    return kOptionDone;
  }
  if (RefuseInputFile(args[1], "position file")) return kOptionDone;
  char filename[kWordSize];
  std::snprintf(filename, sizeof filename, "%s", args[1]);
  EVTest(filename);
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  return kOptionDone;
}

int CommandTest(SearchState*) {
  nargs = ReadParse(buffer, args, " \t;=");
  if (nargs < 2) {
    std::printf("usage:  test <filename> [exitcnt]\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  int exit_count = early_exit;
  if (nargs > 2 && !ReadInt(args[2], 1, kNoEarlyExit, &exit_count)) {
    std::printf("usage:  test <filename> [exitcnt]\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  if (RefuseInputFile(args[1], "test file")) return kOptionDone;
  early_exit = exit_count;
  char filename[kWordSize];
  std::snprintf(filename, sizeof filename, "%s", args[1]);
  Test(filename);
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  ponder_move = 0;
  return kOptionDone;
}

int CommandAnalyze(SearchState*) {
  Analyze();
  return kOptionDone;
}

int CommandAnnotate(SearchState*) {
  Annotate();
  return kOptionDone;
}
