#include "tools/bench.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "board/setboard.h"
#include "book/book_file.h"
#include "console/input.h"
#include "console/print.h"
#include "platform/clock.h"
#include "search/records.h"
#include "search/search.h"

namespace {

struct BenchPosition {
  const char* words[3];  // board, side to move, castling
  int nwords;
  int depth;  // plies
};

// The measured work is fixed by these positions and depths; changing either
// changes every figure the benchmark has ever reported.
constexpr BenchPosition kBenchPositions[] = {
    {{"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5", "w", ""}, 2, 13},
    {{"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R", "w", "KQkq"}, 3, 13},
    {{"4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8", "w", ""}, 2, 16},
    {{"r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1", "b", ""}, 2, 13},
    {{"2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1", "b", ""}, 2, 14},
    {{"r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1", "b", "kq"}, 3, 13},
};

// A search still short of its depth ends after 900 seconds.
constexpr int kBenchTimeCap = 90000;

void Dot(const char* text) {
  std::printf("%s", text);
  std::fflush(stdout);
}

}  // namespace

void Bench() {
  SearchState* tree = shared->blocks[0];
  const int saved_depth = search_depth;
  const int saved_time_fixed = shared->time_fixed;
  const int saved_display = shared->display_options;
  std::FILE* const saved_book = book_file;
  std::FILE* const saved_books = books_file;
  // The book is left open but not consulted.
  book_file = nullptr;
  books_file = nullptr;
  shared->time_fixed = kBenchTimeCap;
  shared->display_options = 1;

  Print(kPrintAll, "Running benchmark. . .\n");
  Dot(".");
  uint64_t total_nodes = 0;
  int64_t total_time = 0;
  const int count = static_cast<int>(sizeof kBenchPositions / sizeof kBenchPositions[0]);
  for (int i = 0; i < count; i++) {
    const BenchPosition& position = kBenchPositions[i];
    SetBoard(&tree->status[0], position.nwords, position.words, 0);
    search_depth = position.depth;
    IterateFromScratch();
    total_nodes += tree->nodes;
    total_time += ClockDiff(static_cast<uint32_t>(shared->end_time),
                            static_cast<uint32_t>(shared->start_time));
    Dot(i + 1 < count ? "." : "\n");
  }

  Print(kPrintAll, "Total nodes: %" PRIu64 "\n", total_nodes);
  // A run too fast for the centisecond clock is taken as one centisecond.
  const double seconds = static_cast<double>(total_time > 0 ? total_time : 1) * 0.01;
  Print(kPrintAll, "Raw nodes per second: %f\n", static_cast<double>(total_nodes) / seconds);
  Print(kPrintAll, "Total elapsed time: %f\n", static_cast<double>(total_time) * 0.01);

  ReadFromStandardInput();
  early_exit = 99;
  book_file = saved_book;
  books_file = saved_books;
  shared->time_fixed = saved_time_fixed;
  shared->display_options = saved_display;
  search_depth = saved_depth;
}
