// Index function speed: indices per second over random legal positions, per
// family, called through the function pointers as the probe calls them.
//   index_bench [positions per table]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "../tests/egtb/support/table_walk.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/tables.h"

namespace {

struct Call {
  IndexFunction fn;
  PieceSquareList white, black;
  unsigned ep;
};

}  // namespace

int main(int argc, char** argv) {
  const int per_table = argc > 1 ? std::atoi(argv[1]) : 20000;
  VInitEnumerations();
  struct Family {
    const char* name;
    int first, last;
  } families[] = {
      {"T21", 1, 5}, {"T22", 6, 20}, {"T31", 21, 35}, {"T32", 36, 110}, {"T41", 111, 145}};
  std::mt19937_64 rng(42);
  uint64_t sink = 0;
  for (const Family& f : families) {
    std::vector<Call> calls;
    for (int id = f.first; id <= f.last; id++) {
      const table_walk::Material m = table_walk::MaterialOf(kIndexTables[id].name);
      for (int i = 0; i < per_table; i++) {
        const int side = i & 1;
        const table_walk::Placement p = table_walk::RandomPosition(m, side == 0, rng);
        Call c{kIndexTables[id].index_function[side], {}, {}, kNoEnPassant};
        table_walk::ToLists(m, p, c.white, c.black);
        calls.push_back(c);
      }
    }
    std::shuffle(calls.begin(), calls.end(), rng);  // no branch pattern to learn
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; round++)
      for (const Call& c : calls) sink += c.fn(c.white, c.black, c.ep, 0);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s  %3d tables  %6.1f million indices per second\n", f.name, f.last - f.first + 1,
                static_cast<double>(calls.size()) * kRounds / s / 1e6);
  }
  std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
  return 0;
}
