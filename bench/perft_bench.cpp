// Perft speed: leaf moves per second on a few positions, single-threaded.
// Run from a Release build: ./perft_bench [scale], where scale 0 runs the
// shallow set only (two plies less; CTest runs it to check the counts).
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/engine_setup.h"
#include "tools/perft.h"

namespace {

// Sets up each position in the engine, lets OptionPerft walk the move tree from ply 1 and checks
// the global total_moves against the known leaf count. Each case holds two counts, so one table
// serves both the full and the shallow run. Leaves and time are summed for the last line, and a
// wrong count gives exit code 1.
struct BenchCase {
  const char* name;
  const char* fen;
  int depth;
  uint64_t expected;          // leaves at depth
  uint64_t shallow_expected;  // leaves at depth - 2
};

const BenchCase kCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 6, 119060324, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 5, 193690690,
     97862},
    {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 6, 11030083, 43238},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5, 15833292,
     9467},
    {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 5, 89941194, 62379},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 5,
     164075551, 89890},
};

}  // namespace

int main(int argc, char** argv) {
  const int shallow = argc > 1 ? std::atoi(argv[1]) == 0 : 0;
  InitializeEngineOnce();
  int failures = 0;
  uint64_t all_leaves = 0;
  double all_seconds = 0;
  for (const BenchCase& c : kCases) {
    if (!SetupFen(c.fen)) {
      std::printf("%-14s bad position\n", c.name);
      // A position that cannot be set up ends the run at once, while a wrong count is only noted
      // and the next case still runs.
      return 1;
    }
    // Kiwipete, for example, drops from depth 5 to 3 and must then give 97,862 leaves.
    const int depth = shallow ? c.depth - 2 : c.depth;
    SearchState* tree = shared->blocks[0];
    // The walk starts at ply 1, so the end of ply 0's moves is put at the start of the list and
    // ply 1 gets the root's status.
    tree->move_list_end[0] = tree->move_list;
    tree->status[1] = tree->status[0];
    // The counter is global; without this reset the leaves of earlier cases would be added in.
    total_moves = 0;
    const auto start = std::chrono::steady_clock::now();
    OptionPerft(tree, 1, depth, wtm);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = total_moves == (shallow ? c.shallow_expected : c.expected);
    failures += !ok;
    all_leaves += total_moves;
    all_seconds += seconds;
    std::printf("%-14s depth %d  leaves %12llu  %7.3f s  %7.2f M leaves/s%s\n", c.name, depth,
                static_cast<unsigned long long>(total_moves), seconds, total_moves / seconds / 1e6,
                ok ? "" : "  WRONG COUNT");
  }
  std::printf("%-14s          leaves %12llu  %7.3f s  %7.2f M leaves/s\n", "total",
              static_cast<unsigned long long>(all_leaves), all_seconds,
              all_leaves / all_seconds / 1e6);
  return failures ? 1 : 0;
}
