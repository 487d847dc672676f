/*
 * Compares the precomputed masks with square sets written out by hand or built from simple
 * geometry. Squares run from a1 = 0 to h8 = 63, eight to a rank, and side-indexed tables use 0 for
 * Black and 1 for White. Edge files and first ranks get their own cases, as a shifted mask could
 * wrap there.
 */
#include "board/masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "support/engine_fixture.h"

namespace {

Bitboard Bits(std::initializer_list<int> squares) {
  Bitboard b = 0;
  for (int s : squares) b |= Bitboard{1} << s;
  return b;
}

// Squares within distance d of a square.
Bitboard WithinDistance(int center, int d) {
  Bitboard b = 0;
  for (int sq = 0; sq < 64; sq++) {
    // The larger of the file and rank differences is the number of king moves between two squares
    // on an empty board.
    const int df = std::abs(File(sq) - File(center)), dr = std::abs(Rank(sq) - Rank(center));
    if (std::max(df, dr) <= d) b |= Bitboard{1} << sq;
  }
  return b;
}

class MasksTest : public EngineFixture {};

TEST_F(MasksTest, SingleSquaresRanksFiles) {
  EXPECT_EQ(set_mask[0], 1u);
  EXPECT_EQ(set_mask[63], Bitboard{1} << 63);
  // Index 64 lies past the board and both tables hold 0 there, so ANDing with `clear_mask[64]`
  // empties a set instead of leaving it unchanged.
  EXPECT_EQ(set_mask[64], 0u);
  EXPECT_EQ(clear_mask[5], ~(Bitboard{1} << 5));
  EXPECT_EQ(clear_mask[64], 0u);
  EXPECT_EQ(rank_mask[1], 0xff00u);
  EXPECT_EQ(file_mask[7], 0x8080808080808080ULL);
  EXPECT_EQ(mask_clear_entry, 0xe7fffffffffe0000ULL);
}

TEST_F(MasksTest, PawnStructureMasks) {
  const int e4 = 28, a5 = 32, c2 = 10, c4 = 26, e5 = 36;
  Bitboard passed = 0;
  // From e4 (rank index 3) the mask covers files d to f on every rank ahead, d5 to f8.
  for (int rank = 4; rank < 8; rank++)
    passed |= Bits({Square(3, rank), Square(4, rank), Square(5, rank)});
  EXPECT_EQ(mask_pawn_passed[white][e4], passed);
  EXPECT_EQ(mask_pawn_passed[black][a5], Bits({24, 16, 8, 0, 25, 17, 9, 1}));
  // Beside c2 only b2 and d2 count, since no pawn can stand on the first rank. From c4 the squares
  // diagonally behind, b3 and d3, join in.
  EXPECT_EQ(mask_pawn_protected[white][c2], Bits({9, 11}));
  EXPECT_EQ(mask_pawn_protected[white][c4], Bits({25, 27, 17, 19}));
  EXPECT_EQ(mask_pawn_protected[black][c4], Bits({25, 27, 33, 35}));
  EXPECT_EQ(mask_pawn_protected[white][4], 0u);  // first rank
  EXPECT_EQ(mask_no_pattacks[white][e5], Bits({3, 11, 19, 27, 5, 13, 21, 29}));
  EXPECT_EQ(mask_pawn_isolated[0], file_mask[1]);
  EXPECT_EQ(mask_pawn_isolated[e4], file_mask[3] | file_mask[5]);
  EXPECT_EQ(mask_pawn_duo[e4], Bits({27, 29}));
  EXPECT_EQ(mask_eptest[e4], Bits({27, 29}));
  // a5 has a neighbour on one side only, so h4 (31) must not appear.
  EXPECT_EQ(mask_eptest[32], Bits({33}));
  EXPECT_EQ(mask_eptest[20], 0u);  // third rank
  EXPECT_EQ(mask_hidden_left[white][0], 0u);
  EXPECT_EQ(mask_hidden_left[white][2], Bits({40, 48, 41, 49}));
  EXPECT_EQ(mask_hidden_right[black][6], Bits({15, 23}));
}

TEST_F(MasksTest, Islands) {
  // 0xa5 sets files 0, 2, 5 and 7, no two adjacent, hence four islands.
  EXPECT_EQ(islands[0xa5], 4);
  EXPECT_EQ(islands[0x0f], 1);
  EXPECT_EQ(islands[0], 0);
  EXPECT_EQ(islands[0xff], 1);
  EXPECT_EQ(islands[0x81], 2);
}

TEST_F(MasksTest, ColoursEdgesWings) {
  EXPECT_TRUE(dark_squares & set_mask[0]);
  EXPECT_TRUE(dark_squares & set_mask[63]);
  EXPECT_TRUE(light_squares & set_mask[7]);
  EXPECT_EQ(dark_squares | light_squares, ~Bitboard{0});
  EXPECT_EQ(PopCnt(dark_squares), 32);
  EXPECT_EQ(mask_not_edge, 0x007e7e7e7e7e7e00ULL);
  EXPECT_EQ(mask_left_edge & file_mask[0], 0u);
  EXPECT_EQ(mask_advance_2_w, rank_mask[2]);
  EXPECT_EQ(mask_advance_2_b, rank_mask[5]);
  EXPECT_EQ(not_rook_pawns, 0x7e7e7e7e7e7e7e7eULL);
  EXPECT_EQ(mask_abcd | mask_efgh, ~Bitboard{0});
  EXPECT_EQ(mask_abc & mask_fgh, 0u);
  EXPECT_EQ(virgin_center_pawns, Bits({11, 12, 51, 52}));
  EXPECT_EQ(mask_kr_trapped[white][0], Bits({15}));
  EXPECT_EQ(mask_kr_trapped[white][2], Bits({15, 7, 6}));
  EXPECT_EQ(mask_qr_trapped[black][2], Bits({48, 56, 57}));
}

TEST_F(MasksTest, PawnRace) {
  const int e2 = 12, e4 = 28, e8 = 60, e7 = 52, e1 = 4, a7 = 48, a8 = 56;
  // The second index is the side to move. With the pawn's side on move the radius is the number of
  // pawn moves to promotion, 4 from e4; otherwise it is one more. From e2 the double step saves a
  // move, giving 5 and 6.
  EXPECT_EQ(pawn_race[white][1][e4], WithinDistance(e8, 4));
  EXPECT_EQ(pawn_race[white][0][e2], WithinDistance(e8, 6));
  EXPECT_EQ(pawn_race[white][1][e2], WithinDistance(e8, 5));
  EXPECT_EQ(pawn_race[black][0][e7], WithinDistance(e1, 5));
  EXPECT_EQ(pawn_race[white][0][a7], WithinDistance(a8, 2));
  EXPECT_EQ(pawn_race[white][1][0], 0u);  // first rank: no entry
}

}  // namespace
