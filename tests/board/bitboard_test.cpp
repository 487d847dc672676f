/*
 * Checks the bit scans, the population count and the lookup tables indexed by a byte or a 16-bit
 * word. The word tables are compared with a slow loop over all their nonzero indexes. The
 * pawn-file tables take a byte with one bit per file and are pinned by small worked cases.
 */
#include "board/bitboard.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

class BitboardTest : public EngineFixture {};

TEST_F(BitboardTest, ScansKeepTheEmptySetResults) {
  // The empty set gives 16 from one scan and 64 from the other. Since 16 is also a real square, a
  // caller of MSB has to test for an empty set first.
  EXPECT_EQ(MSB(0), 16);
  EXPECT_EQ(LSB(0), 64);
  EXPECT_EQ(MSB(1), 0);
  EXPECT_EQ(LSB(1), 0);
  EXPECT_EQ(MSB(Bitboard{1} << 63), 63);
  EXPECT_EQ(LSB(Bitboard{1} << 63), 63);
  EXPECT_EQ(MSB(0x0000000100010000ULL), 32);
  EXPECT_EQ(LSB(0x0000000100010000ULL), 16);
  EXPECT_EQ(PopCnt(0), 0);
  EXPECT_EQ(PopCnt(~Bitboard{0}), 64);
  EXPECT_EQ(PopCnt(0x8000000000000001ULL), 2);
}

// The 16-bit tables agree with the chunk scans the engine's tables describe.
TEST_F(BitboardTest, SixteenBitTables) {
  EXPECT_EQ(lsb[0], 16);
  EXPECT_EQ(msb[0], 16);
  // Starts at 1 because neither inner loop would find a set bit in 0.
  for (int x = 1; x < 65536; x++) {
    int low = 0, high = 15;
    while (!(x & (1 << low))) low++;
    while (!(x & (1 << high))) high--;
    ASSERT_EQ(lsb[x], low) << x;
    ASSERT_EQ(msb[x], high) << x;
  }
  EXPECT_EQ(lsb_8bit[0], 8);
  EXPECT_EQ(msb_8bit[0], 8);
  EXPECT_EQ(pop_cnt_8bit[0xff], 8);
  EXPECT_EQ(lsb_8bit[0x90], 4);
  EXPECT_EQ(msb_8bit[0x90], 7);
}

TEST_F(BitboardTest, PawnFileTables) {
  struct Case {
    int files, connected, spread;
  };
  // With several pawns, `connected` is the higher file of an adjacent pair and `spread` the number
  // of files between the outermost pawns: 0x31 has files 0, 4 and 5, giving 5 and 5 - 0 - 1 = 4.
  const Case cases[] = {{0x00, 0, 0}, {0x06, 2, 0}, {0x05, 0, 1}, {0x81, 0, 6},
                        {0x10, 0, 0}, {0xc0, 7, 0}, {0x31, 5, 4}, {0x03, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(connected_passed[c.files], c.connected) << std::hex << c.files;
    EXPECT_EQ(file_spread[c.files], c.spread) << std::hex << c.files;
  }
}

TEST_F(BitboardTest, OutsidePassers) {
  struct Case {
    int mine, theirs, outside;
  };
  const Case cases[] = {{0x01, 0x3c, 1}, {0x81, 0x3c, 2}, {0x04, 0x3c, 0}, {0x01, 0x00, 1},
                        {0x81, 0x00, 2}, {0x00, 0x3c, 0}, {0x02, 0x04, 0}, {0x80, 0x0f, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(is_outside[c.mine][c.theirs], c.outside) << std::hex << c.mine << " " << c.theirs;
  // Candidates count as outside when within a file of the enemy's outermost.
  EXPECT_EQ(is_outside_c[0x08][0x3c], 1);  // d against c-f: d <= c + 1
  EXPECT_EQ(is_outside_c[0x01][0x00], 1);  // one pawn, no enemy pawns: capped
  EXPECT_EQ(is_outside_c[0x81][0x00], 2);
  EXPECT_EQ(is_outside_c[0x00][0x00], 0);
  // A single pawn can't count on both wings, not even against no enemy pawns, so one bit gives at
  // most 1.
  for (int j = 0; j < 256; j++)
    for (int i = 1; i < 256; i <<= 1) {
      ASSERT_LE(is_outside[i][j], 1);
      ASSERT_LE(is_outside_c[i][j], 1);
    }
}

}  // namespace
