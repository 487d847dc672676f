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
#include "egtb/index/six_men_tables.h"
#include "egtb/index/tables.h"

namespace {

// Measures the index functions one family of tables at a time. Random positions are made and
// turned into piece lists before the clock starts, each stored beside the function pointer it goes
// to, so the timed loop holds little but the indirect calls and a sum. Both sides to move are
// covered, and the sum of all indices is printed at the end.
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
    std::vector<const IndexTable*> tables;
  };
  // Here the id is the subscript in kIndexTables, and both ends count: ids(6, 20) gives 15 tables.
  auto ids = [](int first, int last) {
    std::vector<const IndexTable*> t;
    for (int id = first; id <= last; id++) t.push_back(&kIndexTables[id]);
    return t;
  };
  auto six_men = [](int first, int last) {
    std::vector<const IndexTable*> t;
    // These rows carry their own id, so they are searched by it. The reference matters: the stored
    // pointers must point into kSixMenTables, not at a loop copy.
    for (const SixMenTable& row : kSixMenTables)
      if (row.id >= first && row.id <= last) t.push_back(&row.table);
    return t;
  };
  const Family families[] = {{"T21", ids(1, 5)},        {"T22", ids(6, 20)},
                             {"T31", ids(21, 35)},      {"T32", ids(36, 110)},
                             {"T41", ids(111, 145)},    {"T33", six_men(146, 265)},
                             {"T42", six_men(266, 440)}};
  // The fixed seed makes runs with the same count use the same positions, so their checksums can
  // be compared.
  std::mt19937_64 rng(42);
  uint64_t sink = 0;
  for (const Family& f : families) {
    std::vector<Call> calls;
    for (const IndexTable* table : f.tables) {
      const table_walk::Material m = table_walk::MaterialOf(table->name);
      for (int i = 0; i < per_table; i++) {
        const int side = i & 1;
        const table_walk::Placement p = table_walk::RandomPosition(m, side == 0, rng);
        Call c{table->index_function[side], {}, {}, kNoEnPassant};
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
    // With the default count, T21 has 5 x 20,000 = 100,000 calls, and 20 rounds make 2,000,000
    // indices.
    std::printf("%s  %3d tables  %6.1f million indices per second\n", f.name,
                static_cast<int>(f.tables.size()),
                static_cast<double>(calls.size()) * kRounds / s / 1e6);
  }
  std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
  return 0;
}
