// Every table of three and four men, both sides to move, enumerated in full:
// the largest index plus one is the stored entry count, no index falls beyond
// it and no two positions that are not images of one another share an index.
// Five-men tables get a sampled form of the same check (full enumeration:
// the index_full_check program); all tables get the symmetry, invert and
// slot-order checks on random positions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>

#include "../support/index_check.h"
#include "../support/table_walk.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/tables.h"

namespace {

struct TableSide {
  int id, side;
};

std::string Name(const ::testing::TestParamInfo<TableSide>& info) {
  return std::string(kIndexTables[info.param.id].name) + (info.param.side ? "_btm" : "_wtm");
}

std::vector<TableSide> Sides(int first, int last) {
  std::vector<TableSide> sides;
  for (int id = first; id <= last; id++) sides.push_back({id, 0}), sides.push_back({id, 1});
  return sides;
}

class FullEnumeration : public ::testing::TestWithParam<TableSide> {};

TEST_P(FullEnumeration, DenseUpToCountAndNoSharedIndex) {
  const auto [id, side] = GetParam();
  const index_check::Result r = index_check::Check(id, side);
  EXPECT_EQ(r.out_of_range, 0u) << r.first_problem;
  EXPECT_EQ(r.collisions, 0u) << r.first_problem;
  EXPECT_EQ(r.end, kIndexTables[id].entry_count[side]);
}

INSTANTIATE_TEST_SUITE_P(ThreeAndFourMen, FullEnumeration,
                         ::testing::ValuesIn(Sides(1, kFirstFiveMenId - 1)), Name);

uint64_t IndexOf(int id, int side, const table_walk::Material& m, const table_walk::Placement& p,
                 int invert = 0) {
  PieceSquareList white, black;
  table_walk::ToLists(m, p, white, black);
  return kIndexTables[id].index_function[side](white, black, p.ep, invert);
}

class RandomPositions : public ::testing::TestWithParam<TableSide> {};

// Mirror images share the index; a table with pawns indexes with the invert
// flag set as the position flipped top to bottom without it, a pawnless table
// ignores the flag; the order of like men in their slots does not matter.
TEST_P(RandomPositions, SymmetriesInvertFlagAndSlotOrder) {
  VInitEnumerations();
  const auto [id, side] = GetParam();
  const table_walk::Material m = table_walk::MaterialOf(kIndexTables[id].name);
  std::mt19937_64 rng(static_cast<uint64_t>(id * 2 + side));
  for (int trial = 0; trial < 3000; trial++) {
    const table_walk::Placement p = table_walk::RandomPosition(m, side == 0, rng);
    const uint64_t index = IndexOf(id, side, m, p);
    ASSERT_LT(index, kIndexTables[id].entry_count[side]) << index_check::Describe(p, index);
    const int symmetries = m.pawns() ? 2 : 8;
    for (int sym = 1; sym < symmetries; sym++) {
      if ((sym & 4) && table_walk::KingsOnOneLongDiagonal(p)) continue;
      ASSERT_EQ(IndexOf(id, side, m, table_walk::Mapped(p, sym)), index)
          << index_check::Describe(p, index);
    }
    if (m.pawns()) {
      ASSERT_EQ(IndexOf(id, side, m, table_walk::Mapped(p, 2), 1), index)
          << index_check::Describe(p, index);
    } else {
      ASSERT_EQ(IndexOf(id, side, m, p, 1), index);
    }
    // Like men in the other order: reverse the men of each side.
    PieceSquareList white, black;
    table_walk::ToListsReversed(m, p, white, black);
    ASSERT_EQ(kIndexTables[id].index_function[side](white, black, p.ep, 0), index)
        << index_check::Describe(p, index);
  }
}

INSTANTIATE_TEST_SUITE_P(AllTables, RandomPositions,
                         ::testing::ValuesIn(Sides(1, kIndexTableCount - 1)), Name);

class FiveMenKingPairs : public ::testing::TestWithParam<TableSide> {};

// Every position of two king pairs per table side (chosen at random, K1 where
// the normalisation puts it), with no index beyond the count or shared by two
// different positions.
TEST_P(FiveMenKingPairs, NoSharedIndexWithinKingPairs) {
  VInitEnumerations();
  const auto [id, side] = GetParam();
  const IndexTable& table = kIndexTables[id];
  const table_walk::Material m = table_walk::MaterialOf(table.name);
  std::mt19937_64 rng(static_cast<uint64_t>(1000 + id * 2 + side));
  const uint64_t normal = table_walk::NormalKingSquares(m);
  std::unordered_map<uint64_t, uint64_t> class_of_index;
  uint64_t positions = 0;
  for (int pair = 0; pair < 2; pair++) {
    int k1, k2;
    do {
      k1 = static_cast<int>(rng() % 64);
      k2 = static_cast<int>(rng() % 64);
    } while (!(normal >> k1 & 1) || std::abs(k1 % 8 - k2 % 8) + std::abs(k1 / 8 - k2 / 8) < 2 ||
             (std::abs(k1 % 8 - k2 % 8) == 1 && std::abs(k1 / 8 - k2 / 8) == 1));
    table_walk::ForEachPosition(
        m, side == 0, 1ull << k1,
        [&](const table_walk::Placement& p) {
          positions++;
          const uint64_t index = IndexOf(id, side, m, p);
          ASSERT_LT(index, table.entry_count[side]) << index_check::Describe(p, index);
          const uint64_t cls = table_walk::ClassOf(m, p);
          const auto [it, fresh] = class_of_index.emplace(index, cls);
          ASSERT_TRUE(fresh || it->second == cls) << index_check::Describe(p, index);
        },
        1ull << k2);
  }
  EXPECT_GT(positions, 0u);
}

INSTANTIATE_TEST_SUITE_P(FiveMen, FiveMenKingPairs,
                         ::testing::ValuesIn(Sides(kFirstFiveMenId, kIndexTableCount - 1)), Name);

}  // namespace
