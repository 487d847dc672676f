// The worked examples of the index functions: single positions whose index is
// known, the kpk double cover, and the digits that the appended men form.
#include "../support/index_examples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../support/table_walk.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/tables.h"

namespace {

using index_examples::B;
using index_examples::Example;
using index_examples::Sq;
using index_examples::W;

// Index of a position given as squares: White's king then its men in the
// table name's order, the same for Black. With `swap_like` White's men are put
// into their slots in the reverse order.
uint64_t Index(const Example& e, bool swap_like = false) {
  std::vector<const char*> w = e.white, b = e.black;
  if (swap_like) std::reverse(w.begin() + 1, w.end());
  VInitEnumerations();
  const int id = FindIndexTable(e.table);
  table_walk::Material m = table_walk::MaterialOf(e.table);
  if (swap_like) std::reverse(m.white.begin(), m.white.end());
  table_walk::Placement p;
  p.wk = Sq(w[0]);
  p.bk = Sq(b[0]);
  for (size_t i = 1; i < w.size(); i++) p.w[i - 1] = Sq(w[i]);
  for (size_t i = 1; i < b.size(); i++) p.b[i - 1] = Sq(b[i]);
  PieceSquareList wl, bl;
  table_walk::ToLists(m, p, wl, bl);
  return kIndexTables[id].index_function[e.side](
      wl, bl, e.ep ? static_cast<unsigned>(Sq(e.ep)) : kNoEnPassant, 0);
}

uint64_t Index(const char* table, int side, std::vector<const char*> white,
               std::vector<const char*> black, const char* ep = nullptr) {
  return Index(Example{table, side, white, black, ep, 0});
}

TEST(IndexExamples, KnownIndices) {
  const Example examples[] = {
      // Black to move, Black's king a1, White's king c1 (king pair 0).
      {"knk", B, {"c1", "a2"}, {"a1"}, nullptr, 6},
      {"knk", B, {"f8", "h7"}, {"h8"}, nullptr, 6},  // the same, reflected
      // K1 on the diagonal and K2 above it: reflected in the diagonal.
      {"knk", B, {"a3", "a2"}, {"a1"}, nullptr, 0},
      {"kbnk", B, {"c1", "b1", "a2"}, {"a1"}, nullptr, 5},
      {"knnk", B, {"c1", "b1", "a2"}, {"a1"}, nullptr, 15},
      {"knnnk", B, {"c1", "b1", "a2", "b2"}, {"a1"}, nullptr, 50},
      {"kbbnk", B, {"c1", "b1", "a2", "b2"}, {"a1"}, nullptr, 937},
      {"kbnnk", B, {"c1", "b2", "b1", "a2"}, {"a1"}, nullptr, 12825},
      {"krbnk", B, {"c1", "b2", "b1", "a2"}, {"a1"}, nullptr, 25625},
      // En passant: 47 * 81664 + 14 * 59 + 3, and its mirror in the d/e line.
      {"kpkp", W, {"a1", "e5"}, {"h8", "d5"}, "d6", 3839037},
      {"kpkp", W, {"h1", "d5"}, {"a8", "e5"}, "e6", 3839037},
      // The white pawn has just come from e2; 2820 * 81664 + 812 * 1694 + 14 * 5 + 10.
      {"knpkp", B, {"e1", "g1", "e4"}, {"c8", "d4"}, "e3", 231668088},
  };
  for (const Example& e : examples) {
    EXPECT_EQ(Index(e), e.index) << e.table << " " << e.white[1];
    EXPECT_EQ(Index(e, true), e.index) << e.table << " like men in the other slots";
  }
}

TEST(IndexExamples, KnpkpWithoutEnPassantIsAnOrdinaryIndex) {
  EXPECT_LT(Index("knpkp", B, {"e1", "g1", "e4"}, {"c8", "d4"}), 2820ull * 81664);
}

TEST(IndexExamples, KppkpEnPassantIndicesFollowTheOrdinaryOnes) {
  const uint64_t white_base = 46ull * 1806671, black_base = 1081ull * 81664;
  const uint64_t w = Index("kppkp", W, {"e1", "c5", "h2"}, {"e8", "d5"}, "d6");
  EXPECT_GE(w, white_base);
  EXPECT_LT(w, 84219362u);
  const uint64_t b = Index("kppkp", B, {"e1", "d4", "h2"}, {"e8", "c4"}, "d3");
  EXPECT_GE(b, black_base);
  EXPECT_LT(b, 89391280u);
}

// Black to move: the pawn pair over ranks 2-7, not reduced by any man, is the
// low digit; moving the knight changes only the enumerated part.
TEST(IndexExamples, KppknPawnPairDigit) {
  struct {
    const char *p1, *p2;
    uint64_t digit;
  } pairs[] = {{"a2", "b2", 0}, {"a2", "c2", 1}, {"b2", "c2", 2}};
  for (const auto& pair : pairs) {
    const uint64_t i = Index("kppkn", B, {"h1", pair.p1, pair.p2}, {"b8", "d5"});
    EXPECT_EQ(i % 1128, pair.digit);
    EXPECT_EQ(Index("kppkn", B, {"h1", pair.p2, pair.p1}, {"b8", "d5"}), i);
    const uint64_t moved = Index("kppkn", B, {"h1", pair.p1, pair.p2}, {"b8", "f6"});
    EXPECT_EQ(moved % 1128, pair.digit);
    EXPECT_NE(moved, i);
  }
}

// The bishop (higher type) is reduced by the kings and the pawn only, the
// knight also by the bishop.
TEST(IndexExamples, KbnkpDigitsReduceOnlyTheLowerPiece) {
  EXPECT_EQ(Index("kbnkp", B, {"h1", "c1", "b1"}, {"a8", "a7"}) % 3660, 121u);
  EXPECT_EQ(Index("kbnkp", B, {"h1", "b1", "c1"}, {"a8", "a7"}) % 3660, 61u);
}

// White to move in kpk: the positions with the pawn on ranks 2-7, the kings
// apart and Black's king not attacked give every index 0-81663 exactly twice,
// a position and its mirror image.
TEST(IndexExamples, KpkCoversEveryIndexTwice) {
  VInitEnumerations();
  const table_walk::Material m = table_walk::MaterialOf("kpk");
  std::vector<int> hits(81664, 0);
  int positions = 0;
  table_walk::ForEachPosition(m, 1, ~0ull, [&](const table_walk::Placement& p) {
    PieceSquareList w, b;
    table_walk::ToLists(m, p, w, b);
    const uint64_t i = T21<1>::IndCalcW(w, b, kNoEnPassant, 0);
    ASSERT_LT(i, hits.size());
    hits[i]++;
    positions++;
  });
  EXPECT_EQ(positions, 163328);
  for (size_t i = 0; i < hits.size(); i++) ASSERT_EQ(hits[i], 2) << i;
}

// Outside the domain the index lands at or beyond the count: kings side by
// side, a man on a square its code excludes, a pawn on the last rank.
TEST(IndexExamples, OutOfDomainIsBeyondTheCount) {
  struct Case {
    const char* table;
    int side;
    std::vector<const char*> white, black;
  } cases[] = {
      {"kqk", W, {"d4", "a8"}, {"d5"}},         // kings touch
      {"kqk", B, {"d4", "a8"}, {"e5"}},         // kings touch, pawnless Black to move
      {"krk", W, {"a1", "h7"}, {"h8"}},         // the rook gives check next to the king
      {"knk", W, {"a1", "f7"}, {"h8"}},         // the knight gives check
      {"kpk", W, {"a1", "g7"}, {"h8"}},         // the pawn gives check
      {"kpkp", W, {"a1", "e8"}, {"h8", "d5"}},  // a pawn on the last rank
      {"kqkr", B, {"c3", "d4"}, {"b2", "a1"}},  // kings touch
  };
  for (const Case& c : cases) {
    const int id = FindIndexTable(c.table);
    Example e{c.table, c.side, c.white, c.black, nullptr, 0};
    EXPECT_GE(Index(e), kIndexTables[id].entry_count[c.side]) << c.table << " " << c.white[1];
  }
}

}  // namespace
