// The EPD kit's perft rate: leaves per second of EPDEnumerate, single
// threaded, on the usual perft positions; the counts are checked too.
// Run from a Release build: ./epd_perft_bench [scale], scale 0 for the
// shallow set only.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "epd/codec.h"
#include "epd/kit_board.h"
#include "epd/kit_startup.h"

namespace {

// Decodes each test position with the EPD kit, makes it the kit's current position, times a full
// enumeration to the listed depth and compares the leaf count with the expected one. EPDInit runs
// once, before the first decode. Leaves and seconds add up over the cases for the total line, and
// the exit code is 1 when a position or a count was wrong.
struct BenchCase {
  const char* name;
  const char* epd;
  int depth;
  uint64_t expected;
};

const BenchCase kDeep[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5, 4865609},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
    {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 6, 11030083},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 5, 15833292},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4,
     3894594},
};

const BenchCase kShallow[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
};

}  // namespace

int main(int argc, char** argv) {
  // std::atoi also gives 0 for text that is not a number, so such an argument selects the shallow
  // set too; without an argument the deep set runs.
  const bool shallow = argc > 1 && std::atoi(argv[1]) == 0;
  EPDInit();
  int failures = 0;
  uint64_t all_leaves = 0;
  double all_seconds = 0;
  const BenchCase* cases = shallow ? kShallow : kDeep;
  // Must match the lengths of kShallow and kDeep, which the plain pointer above does not carry.
  const int n = shallow ? 2 : 5;
  for (int i = 0; i < n; i++) {
    const BenchCase& c = cases[i];
    EPDRecord* epd = EPDDecode(c.epd);
    if (!epd) {
      std::printf("%-14s bad position\n", c.name);
      failures++;
      continue;
    }
    EPDCollapse();
    EPDRealize(epd);
    // EPDEnumerate takes only a depth and works on the position realized above, so the record can
    // be released before the clock starts.
    EPDReleaseEPD(epd);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t leaves = EPDEnumerate(static_cast<int16_t>(c.depth));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = leaves == c.expected;
    failures += !ok;
    all_leaves += leaves;
    all_seconds += seconds;
    std::printf("%-14s depth %d  %12llu leaves  %7.3f s  %6.2f M leaves/s%s\n", c.name, c.depth,
                static_cast<unsigned long long>(leaves), seconds, leaves / seconds / 1e6,
                ok ? "" : "  WRONG COUNT");
  }
  std::printf("total          %12llu leaves  %7.3f s  %6.2f M leaves/s\n",
              static_cast<unsigned long long>(all_leaves), all_seconds,
              all_leaves / all_seconds / 1e6);
  return failures ? 1 : 0;
}
