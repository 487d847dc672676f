#include "board/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/engine_fixture.h"

namespace {

class RandomTest : public EngineFixture {};

// The key tables fix the contents of every book file: these values must never
// change.
TEST_F(RandomTest, KeyTablesMatchTheFixedSequence) {
  EXPECT_EQ(randoms[1][1][0], 0x4890d6a4039b11bfULL);
  EXPECT_EQ(randoms[0][1][0], 0xa7e3a10437539b8aULL);
  EXPECT_EQ(castle_random[1][0], 0x557723689550b69bULL);
  EXPECT_EQ(castle_random[0][0], 0xc7bedab779d5361bULL);
  EXPECT_EQ(castle_random[1][1], 0xa92c541efa336c6cULL);
  EXPECT_EQ(castle_random[0][1], 0x3bb70e80435e60b7ULL);
  EXPECT_EQ(enpassant_random[1], 0xf2c1412f44c13c98ULL);
  EXPECT_EQ(wtm_random[0], 0xf09e5efd02768135ULL);
  EXPECT_EQ(wtm_random[1], 0x8fdc91ee2d536ce9ULL);
}

TEST_F(RandomTest, EmptyEntriesAreZeroAndTheRestDistinct) {
  EXPECT_EQ(enpassant_random[0], 0u);
  for (int side = 0; side < 2; side++)
    for (int sq = 0; sq < 64; sq++) EXPECT_EQ(randoms[side][0][sq], 0u);
  std::vector<uint64_t> all;
  for (int side = 0; side < 2; side++)
    for (int type = 1; type <= 6; type++)
      for (int sq = 0; sq < 64; sq++) all.push_back(randoms[side][type][sq]);
  for (int e = 1; e <= 64; e++) all.push_back(enpassant_random[e]);
  for (int side = 0; side < 2; side++)
    for (int right = 0; right < 2; right++) all.push_back(castle_random[side][right]);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

// The generator recomputed from its definition: the fill draws 1,676 values,
// then the sequence continues (including the index wrap at 24 and 55 draws).
TEST_F(RandomTest, SequenceContinuesAfterTheFill) {
  const uint32_t seed[55] = {
      0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a,
      0x171fa3b3, 0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1,
      0x0d6332fa, 0x56ba8fbe, 0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978,
      0x0700c5bd, 0x31a43513, 0x74eba4aa, 0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204,
      0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435, 0xd03e7513, 0xdae66bc2, 0x01c20be1,
      0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270, 0xb04f4481, 0xf31b8ad7,
      0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8, 0x2ff5717c,
      0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15};
  uint32_t y[55];
  for (int i = 0; i < 55; i++) y[i] = seed[i];
  int j = 23, k = 54;
  std::vector<uint32_t> draws;
  for (int n = 0; n < 1676 + 100; n++) {
    if (n == 23) {
      EXPECT_EQ(j, 0);
      EXPECT_EQ(k, 31);
    }
    if (n == 24) {
      EXPECT_EQ(j, 54);
      EXPECT_EQ(k, 30);
    }
    const uint32_t r = y[j] + y[k];
    y[k] = r;
    j = j ? j - 1 : 54;
    k = k ? k - 1 : 54;
    draws.push_back(r);
  }
  const uint32_t first[5] = {0x039b11bf, 0x4890d6a4, 0x37539b8a, 0xa7e3a104, 0x8b263019};
  for (int i = 0; i < 5; i++) EXPECT_EQ(draws[i], first[i]);
  EXPECT_EQ(wtm_random[1], (uint64_t{draws[1675]} << 32) | draws[1674]);
  // The engine's generator continues the same sequence after the fill (other
  // tests in this process may have drawn from it already).
  for (int n = 0; n < 20000; n++) {
    const uint32_t r = y[j] + y[k];
    y[k] = r;
    j = j ? j - 1 : 54;
    k = k ? k - 1 : 54;
    draws.push_back(r);
  }
  const uint32_t next = Random32();
  const uint64_t next64 = Random64();
  auto at = std::find(draws.begin() + 1676, draws.end() - 2, next);
  ASSERT_NE(at, draws.end() - 2);
  EXPECT_EQ(next64, (uint64_t{at[2]} << 32) | at[1]);
}

// A second fill in the same process gives the same tables, so keys (and book
// files) never depend on how often the tables were built.
TEST_F(RandomTest, RebuildingGivesTheSameTables) {
  const uint64_t first = randoms[0][6][63];
  const uint64_t ep = enpassant_random[64];
  Random32();
  InitializeRandomHash();
  EXPECT_EQ(randoms[1][1][0], 0x4890d6a4039b11bfULL);
  EXPECT_EQ(randoms[0][6][63], first);
  EXPECT_EQ(enpassant_random[64], ep);
  EXPECT_EQ(wtm_random[1], 0x8fdc91ee2d536ce9ULL);
}

}  // namespace
