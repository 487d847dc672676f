// The exhaustive check of one index function: every legal position with K1
// where the normalisation puts it gets an index below the entry count, and no
// index is shared by two positions that are not images of one another. Each
// index remembers a fingerprint of the class of the first position that
// reached it; a different fingerprint later is a collision.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "egtb/index/enumeration.h"
#include "egtb/index/tables.h"
#include "table_walk.h"

namespace index_check {

struct Result {
  uint64_t positions = 0;
  uint64_t end = 0;  // largest index + 1
  uint64_t out_of_range = 0;
  uint64_t collisions = 0;
  std::string first_problem;
};

inline uint32_t Fingerprint(uint64_t cls) {
  cls ^= cls >> 31;
  cls *= 0x9e3779b97f4a7c15ull;
  cls ^= cls >> 29;
  return static_cast<uint32_t>(cls) | 1;  // 0 marks an index not reached yet
}

inline std::string Describe(const table_walk::Placement& p, uint64_t index) {
  char text[160];
  auto f = [](int s) { return static_cast<char>('a' + (s & 7)); };
  auto r = [](int s) { return static_cast<char>('1' + (s >> 3)); };
  std::snprintf(text, sizeof text,
                "wk %c%c bk %c%c white %c%c %c%c %c%c black %c%c %c%c %c%c ep %u %s index %llu",
                f(p.wk), r(p.wk), f(p.bk), r(p.bk), f(p.w[0]), r(p.w[0]), f(p.w[1]), r(p.w[1]),
                f(p.w[2]), r(p.w[2]), f(p.b[0]), r(p.b[0]), f(p.b[1]), r(p.b[1]), f(p.b[2]),
                r(p.b[2]), p.ep, p.white_to_move ? "wtm" : "btm",
                static_cast<unsigned long long>(index));
  return text;
}

// The class of a position among those the walk meets, where K1 stands where
// the normalisation puts it: two of them are images of one another only when
// K1 is on the a1-h8 diagonal of a pawnless table and one is the other
// reflected in that diagonal. Cheaper than table_walk::ClassOf, same answer
// for these positions.
inline uint64_t ClassInWalk(const table_walk::Material& m, const table_walk::Placement& p) {
  const uint64_t code = table_walk::Encode(m, p, 0);
  const int k1 = p.white_to_move ? p.wk : p.bk;
  if (m.pawns() || (k1 & 7) != (k1 >> 3)) return code;
  return std::min(code, table_walk::Encode(m, p, 4));
}

// side 0 White to move, 1 Black to move; K1 squares are shared out over
// `threads` threads.
inline Result Check(int id, int side, int threads = 1) {
  VInitEnumerations();
  const IndexTable& table = kIndexTables[id];
  const table_walk::Material m = table_walk::MaterialOf(table.name);
  const uint64_t count = table.entry_count[side];
  std::vector<uint32_t> seen(count, 0);
  const uint64_t k1_squares = table_walk::NormalKingSquares(m);
  std::vector<Result> partial(static_cast<size_t>(threads));
  std::atomic<int> next_square{0};
  auto work = [&](Result& r) {
    for (int k1; (k1 = next_square++) < 64;) {
      if (!(k1_squares >> k1 & 1)) continue;
      table_walk::ForEachPosition(m, side == 0, 1ull << k1, [&](const table_walk::Placement& p) {
        PieceSquareList white, black;
        table_walk::ToLists(m, p, white, black);
        const uint64_t index = table.index_function[side](white, black, p.ep, 0);
        r.positions++;
        if (index + 1 > r.end) r.end = index + 1;
        if (index >= count) {
          if (r.out_of_range++ == 0) r.first_problem = "beyond the count: " + Describe(p, index);
          return;
        }
        const uint32_t fp = Fingerprint(ClassInWalk(m, p));
        uint32_t expected = 0;
        std::atomic_ref<uint32_t> slot(seen[index]);
        if (!slot.compare_exchange_strong(expected, fp, std::memory_order_relaxed) &&
            expected != fp) {
          if (r.collisions++ == 0) r.first_problem = "shared index: " + Describe(p, index);
        }
      });
    }
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < threads; t++)
    pool.emplace_back(work, std::ref(partial[static_cast<size_t>(t)]));
  work(partial[0]);
  for (auto& t : pool) t.join();
  Result total;
  for (const Result& r : partial) {
    total.positions += r.positions;
    total.end = std::max(total.end, r.end);
    total.out_of_range += r.out_of_range;
    total.collisions += r.collisions;
    if (total.first_problem.empty()) total.first_problem = r.first_problem;
  }
  return total;
}

}  // namespace index_check
