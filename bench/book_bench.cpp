// Book speed: "book create" over the whole game collection (moves per
// second, parsing and merging together) and Book() at the root of the start
// position and after 1.e4 (microseconds per call).
// Run from a Release build inside a scratch directory:
//   ./book_bench <directory of the unpacked games, build/release/games> [calls]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../tests/support/engine_setup.h"
#include "book/book.h"
#include "book/book_command.h"
#include "book/book_file.h"
#include "console/print.h"
#include "search/search.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: book_bench <pgn directory> [calls]\n");
    return 1;
  }
  const int calls = argc > 2 ? std::atoi(argv[2]) : 2000;
  std::string all;
  for (const char* name : {"Carlsen", "Fischer", "Karpov", "Kasparov", "Tal"}) {
    const std::string path = std::string(argv[1]) + "/" + name + ".pgn";
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
      std::fprintf(stderr, "cannot open %s\n", path.c_str());
      return 1;
    }
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) all.append(block, n);
    std::fclose(in);
  }
  std::FILE* out = std::fopen("bench_all.pgn", "wb");
  std::fwrite(all.data(), 1, all.size(), out);
  std::fclose(out);

  SetStartPosition();
  SearchState* tree = shared->blocks[0];
  char* words[6];
  char w0[] = "book", w1[] = "create", w2[] = "bench_all.pgn", w3[] = "60";
  words[0] = w0;
  words[1] = w1;
  words[2] = w2;
  words[3] = w3;
  const auto start = Clock::now();
  BookUp(tree, 4, words);
  const double build = Seconds(start);
  if (!book_file) {
    std::fprintf(stderr, "no book was built\n");
    return 1;
  }
  std::printf("book create: %.2f s, %.0f moves/s (784,356 moves at maxply 60)\n", build,
              784356 / build);

  // Book() at the root: the choice itself, without the output lines.
  shared->display_options = 0;
  for (const char* moves : {"", "e4"}) {
    SetStartPosition();
    int side = 1;
    if (*moves) {
      LoadBoard("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq");
      side = 0;
    }
    wtm = side;
    int found = 0;
    const auto t = Clock::now();
    for (int i = 0; i < calls; i++) {
      shared->moves_out_of_book = 0;
      found += Book(tree, side, 0);
    }
    const double each = Seconds(t) / calls;
    std::printf("Book() after \"%s\": %.1f us per call (%d of %d found a move)\n", moves,
                each * 1e6, found, calls);
  }
  std::remove("bench_all.pgn");
  std::remove("book.bin");
  return 0;
}
