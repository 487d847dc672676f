#include "board/attacks.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "board/masks.h"
#include "support/engine_fixture.h"

namespace {

constexpr int a1 = 0, b1 = 1, h1 = 7, a2 = 8, b3 = 17, c3 = 18, e3 = 20, d4 = 27, e4 = 28, c5 = 34,
              e5 = 36, e5sq = 36, a8 = 56, b8 = 57, c8 = 58, h8 = 63, e1 = 4, e8 = 60, g6 = 46,
              h7 = 55;

Bitboard Bits(std::initializer_list<int> squares) {
  Bitboard b = 0;
  for (int s : squares) b |= Bitboard{1} << s;
  return b;
}

class AttacksTest : public EngineFixture {};

TEST_F(AttacksTest, SliderEdgeCases) {
  EXPECT_EQ(RookAttacks(a1, 0), (file_mask[0] | rank_mask[0]) & ~Bits({a1}));
  EXPECT_EQ(RookAttacks(a1, Bits({b1, a2})), Bits({b1, a2}));
  EXPECT_EQ(BishopAttacks(d4, ~Bitboard{0}), Bits({c3, e3, c5, e5}));
  EXPECT_EQ(QueenAttacks(d4, ~Bitboard{0}), Bits({c3, e3, c5, e5, d4 - 8, d4 + 8, d4 - 1, d4 + 1}));
}

// Every slice gives the true attack set: all subsets of the mask on the four
// squares whose index is one bit short, many random occupancies elsewhere.
TEST_F(AttacksTest, MagicLookupsMatchRayWalks) {
  for (int sq : {a8, b8, c8, h8}) {
    const Bitboard mask = magic_rook_mask[sq];
    for (Bitboard subset = 0;; subset = (subset - mask) & mask) {
      ASSERT_EQ(RookAttacks(sq, subset), InitializeMagicRook(sq, subset)) << sq;
      if (subset == mask) break;
    }
  }
  uint64_t state = 0x243f6a8885a308d3ULL;
  for (int i = 0; i < 20000; i++) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const Bitboard occupancy = state & (state >> 7) & (state << 3);
    const int sq = static_cast<int>(state >> 58);
    ASSERT_EQ(RookAttacks(sq, occupancy), InitializeMagicRook(sq, occupancy));
    ASSERT_EQ(BishopAttacks(sq, occupancy), InitializeMagicBishop(sq, occupancy));
  }
}

// The slices of the shifts fill the tables exactly as sized.
TEST_F(AttacksTest, SliceSizes) {
  uint64_t bishop_total = 0, rook_total = 0;
  for (int sq = 0; sq < 64; sq++) {
    bishop_total += uint64_t{1} << (64 - magic_bishop_shift[sq]);
    rook_total += uint64_t{1} << (64 - magic_rook_shift[sq]);
    EXPECT_GE(PopCnt(magic_rook_mask[sq]), 64 - magic_rook_shift[sq]);
  }
  EXPECT_EQ(bishop_total, 5248u);
  EXPECT_EQ(rook_total, 96256u);
  EXPECT_EQ(magic_rook[a8], 0x00fffcddfced714aULL);
  EXPECT_EQ(magic_rook[h8], 0x0001fffaabfad1a2ULL);
  EXPECT_EQ(PopCnt(magic_rook_mask[a8]), 12);
  EXPECT_EQ(magic_rook_shift[a8], 53);
}

TEST_F(AttacksTest, LineTables) {
  EXPECT_EQ(directions[e1][e8], 8);
  EXPECT_EQ(directions[h8][a1], -9);
  EXPECT_EQ(directions[a1][b3], 0);
  EXPECT_EQ(directions[a1][a1], 0);
  EXPECT_EQ(directions[h1][a8], 7);
  EXPECT_EQ(directions[h1][a1], -1);
  EXPECT_EQ(obstructed[a1][h8], Bits({9, 18, 27, 36, 45, 54}));
  EXPECT_EQ(obstructed[a1][b3], ~Bitboard{0});
  EXPECT_EQ(obstructed[e4][e5sq], 0u);
  EXPECT_EQ(obstructed[e4][e4], ~Bitboard{0});
  // No ray wraps around the edge.
  EXPECT_EQ(plus1dir[h1], 0u);
  EXPECT_EQ(plus9dir[h1], 0u);
  EXPECT_EQ(minus7dir[h8], 0u);
  EXPECT_EQ(plus7dir[a1], 0u);
  EXPECT_EQ(plus8dir[64], 0u);
  EXPECT_EQ(InterposeSquares(8, e1, e4), Bits({e1, 12, 20, e4}));
  EXPECT_EQ(InterposeSquares(3, e1, e4), 0u);
}

TEST_F(AttacksTest, StepTables) {
  EXPECT_EQ(pawn_attacks[1][a2], Bits({b3}));
  EXPECT_EQ(pawn_attacks[0][h7], Bits({g6}));
  EXPECT_EQ(pawn_attacks[1][h8], 0u);
  EXPECT_EQ(pawn_attacks[0][a1], 0u);
  EXPECT_EQ(knight_attacks[a1], Bits({10, 17}));
  EXPECT_EQ(PopCnt(knight_attacks[d4]), 8);
  EXPECT_EQ(king_attacks[h8], Bits({62, 54, 55}));
  EXPECT_EQ(PopCnt(king_attacks[e4]), 8);
}

TEST_F(AttacksTest, AttackQueries) {
  // White: king e1, rook e4, queen e2 behind it; Black: king h8, knight c3.
  ASSERT_TRUE(SetupFen("7k/8/8/8/4R3/2n5/4Q3/4K3 w - -"));
  EXPECT_EQ(Attacked(tree, 44, white), 1);                             // e6 by the rook
  EXPECT_EQ(Attacked(tree, 27, white), 1);                             // d4: rook along the rank
  EXPECT_EQ(AttacksTo(tree, 44) & Queens(tree->position, white), 0u);  // queen blocked by own rook
  EXPECT_EQ(Attacked(tree, 62, black), 1);                             // g8: king only
  EXPECT_EQ(Attacked(tree, 4, black), 0);                              // e1 not by the knight
  EXPECT_EQ(Attacked(tree, 20, black), 0);           // e3 is out of the knight's reach
  EXPECT_EQ(Attacked(tree, 12, black), 1);           // e2 is not
  EXPECT_EQ(Attacked(tree, 3, black), 1);            // d1 by the knight
  EXPECT_EQ(AttacksTo(tree, 3), Bits({18, 4, 12}));  // knight, king, queen
}

TEST_F(AttacksTest, PinnedOnKing) {
  // White king e1; bishop e2 pinned by the rook e8; knight d2 not on a pinning
  // line (bishop a5 behind a pawn on b4 would pin it).
  ASSERT_TRUE(SetupFen("4r2k/8/8/b7/1p6/8/3NB3/4K3 w - -"));
  EXPECT_EQ(PinnedOnKing(tree, white, 12), 1);  // e2
  EXPECT_EQ(PinnedOnKing(tree, white, 11), 0);  // d2 shielded by b4
  EXPECT_EQ(PinnedOnKing(tree, white, 4), 0);   // the king's own square
  ASSERT_TRUE(SetupFen("4r2k/8/8/b7/8/8/3NB3/4K3 w - -"));
  EXPECT_EQ(PinnedOnKing(tree, white, 11), 1);  // d2 now pinned by a5
  ASSERT_TRUE(SetupFen("4r2k/8/8/4P3/8/8/4B3/4K3 w - -"));
  EXPECT_EQ(PinnedOnKing(tree, white, 12), 0);  // e5 stands between
  ASSERT_TRUE(SetupFen("7k/8/8/8/8/8/4B3/r3K3 w - -"));
  EXPECT_EQ(PinnedOnKing(tree, white, 12), 0);  // not on the rook's line
}

}  // namespace
