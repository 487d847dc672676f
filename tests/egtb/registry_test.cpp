// The descriptors, the count tree and the registration run: material lookup
// in both colour orientations, what a directory list registers and what it
// skips, and the probe's value ranges, orientation and draws.
#include "egtb/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

#include "egtb/cache.h"
#include "egtb/descriptors.h"
#include "egtb/index/six_men_tables.h"
#include "egtb/index/tables.h"
#include "egtb/probe.h"
#include "support/engine_setup.h"
#include "tb_fixture.h"

namespace {

using namespace tb_test;

int Find(const char* white, const char* black) {
  int counts[kTbCounters] = {};
  const char* letters = "pnbrq";
  for (const char* c = white; *c; c++) counts[std::strchr(letters, *c) - letters]++;
  for (const char* c = black; *c; c++) counts[5 + (std::strchr(letters, *c) - letters)]++;
  return IDescFindFromCounters(counts);
}

class Registry : public TablesFixture {
 protected:
  void SetUp() override { IInitializeTb(nullptr); }
};

TEST_F(Registry, DescriptorsMatchTheIndexTablesAndTheKnownRows) {
  for (int id = 1; id < kIndexTableCount; id++) {
    EXPECT_STREQ(rgtbdDesc[id].name, kIndexTables[id].name) << id;
    EXPECT_EQ(rgtbdDesc[id].entry_count[0], kIndexTables[id].entry_count[0]) << id;
    EXPECT_NE(rgtbdDesc[id].index_function[1], nullptr) << id;
  }
  EXPECT_STREQ(rgtbdDesc[228].name, "krbknp");
  EXPECT_EQ(rgtbdDesc[228].flags, 6);
  EXPECT_EQ(TbExtentCount(228, 0), 17);
  EXPECT_EQ(TbExtentCount(245, 0), 12);  // kqpkqp
  EXPECT_EQ(TbExtentCount(186, 1), 6);   // krnkbn
  EXPECT_EQ(TbExtentCount(190, 0), 3);   // kqnkrn
  EXPECT_EQ(rgtbdDesc[0].flags, kTbSymmetric);
  // Up to five men only the same pieces on both sides share a file; kpkp does not.
  for (int id = 1; id < kIndexTableCount; id++)
    EXPECT_EQ(rgtbdDesc[id].flags, id == 8 || id == 11 || id == 15 || id == 20 ? kTbSymmetric : 0)
        << rgtbdDesc[id].name;
  EXPECT_EQ(rgtbdDesc[440].table_id, 440);
}

// The six-men flags as the table list gives them, by value (every table not
// named has flags 0); the descriptors take theirs from the six-men rows.
TEST_F(Registry, SixMenDescriptorsFollowTheirRowsAndTheFlagList) {
  const struct {
    int flags;
    const char* names;
  } groups[] = {
      {1, "knnknn kbbkbb krrkrr kqqkqq kbnkbn krnkrn krbkrb kqnkqn kqbkqb kqrkqr"},
      {2, "krnknn krnkbb krbknn kqnkrr knnkpp krrkpp kpppkp kpppkq"},
      {3, "kppkpp"},
      {4,
       "krbkbn kqnkrn kqnkrb kqbkrn kqbkrb kbnkbp kbbkbp krnkrp krbkbp krbkrp krrkbp krrkrp "
       "kqpknp kqpknn kqpkbp kqpkbn kqpkbb kqpkrp kqpkrn kqnknp kqnkbp kqnkrp kqbkpp kqbknp "
       "kqbkbp kqbkrp kqrkpp kqrknp kqrkbp kqrkrp kqqknp kqqkbp kqqkrp kqqkqp kqbnkq knnpkp "
       "kbnnkp kbbnkp krnnkp krbnkp krbbkp krrnkp krrbkp kqnnkp kqbnkp kqbbkp kqrpkp kqrnkp "
       "kqrbkp kqrrkp kqqpkp kqqnkp kqqbkp kqqrkp knppkn knnpkn kbppkn kbnpkn kbbpkn krppkn "
       "krnpkn krbpkn krrpkn kqppkn kqnpkn kqbpkn kqrpkn kqqpkn knppkb knnpkb kbppkb kbnpkb "
       "kbbpkb krppkb krnpkb krbpkb krrpkb kqppkb kqnpkb kqbpkb kqrpkb kqqpkb knppkr knnpkr "
       "krppkr krnpkr krbpkr krrpkr kqppkr kqnpkr kqbpkr kqrpkr kqqpkr knnpkq kqqpkq"},
      {5, "knpknp kbpkbp krpkrp"},
      {6,
       "krnkbn knpkpp knnknp kbpkpp kbpknp kbpknn kbnkpp kbnknp kbbknp krpkpp krpknp krpknn "
       "krpkbp krpkbn krpkbb krnkpp krnknp krnkbp krbkpp krbknp krrknp kqpkpp kqpkrb kqpkrr "
       "kqnkpp kqnkqp kqbkqp kqrkqp knppkp kbppkp kbnpkp kbbpkp krppkp krnpkp krbpkp krrpkp "
       "kqppkp kqnpkp kqbpkp kbppkr kbnpkr kbbpkr knppkq kbppkq kbnpkq kbbpkq krppkq krnpkq "
       "krbpkq krrpkq kqppkq kqnpkq kqbpkq kqrpkq"},
      {7, "kqpkqp"},
  };
  int named[kTbCount] = {};
  for (const auto& g : groups) {
    std::istringstream words(g.names);
    for (std::string name; words >> name;) {
      const SixMenTable* row = FindSixMenTable(name.c_str());
      ASSERT_NE(row, nullptr) << name;
      EXPECT_EQ(rgtbdDesc[row->id].flags, g.flags) << name;
      named[row->id]++;
    }
  }
  for (const SixMenTable& row : kSixMenTables) {
    const CTbDesc& d = rgtbdDesc[row.id];
    EXPECT_LE(named[row.id], 1) << row.table.name;
    if (!named[row.id]) {
      EXPECT_EQ(d.flags, 0) << row.table.name;
    }
    EXPECT_STREQ(d.name, row.table.name);
    EXPECT_EQ(d.flags, row.flags) << d.name;
    for (int side = 0; side < 2; side++) {
      EXPECT_EQ(d.index_function[side], row.table.index_function[side]) << d.name;
      EXPECT_EQ(d.entry_count[side], row.table.entry_count[side]) << d.name;
    }
  }
}

TEST_F(Registry, CountTreeFindsEveryRegisteredMaterialInBothOrientations) {
  ScratchDir dir;
  dir.Write("knkn.nbw", std::vector<uint8_t>(1603202, 0));
  dir.Write("kpkp.nbw", std::vector<uint8_t>(3863492, 0));
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 0));
  ASSERT_EQ(Register(dir.Dir()), 4);
  EXPECT_EQ(Find("n", "n"), 8);   // knkn, symmetric: positive from either view
  EXPECT_EQ(Find("p", "p"), -6);  // kpkp: always probed with the colours exchanged
  EXPECT_EQ(Find("p", ""), 1);
  EXPECT_EQ(Find("", "p"), -1);
  EXPECT_EQ(Find("ppppp", ""), 0);  // beyond the tree
  EXPECT_EQ(Find("pppp", "p"), 0);
  EXPECT_TRUE(FRegistered(8, 1));  // a symmetric table answers side 1 from side 0
  EXPECT_FALSE(FRegistered(1, 1));
}

TEST_F(Registry, ListsTakeTablesFromTheFirstDirectoryThatHasThem) {
  ScratchDir first, second;
  first.Write("kpk.nbw", std::vector<uint8_t>(81664, 1));
  second.Write("kpk.nbw", std::vector<uint8_t>(81664, 2));
  second.Write("kpk.nbb", std::vector<uint8_t>(84012, 3));
  second.Write("kqk.nbw", std::vector<uint8_t>(25629, 4));
  InstallCache(1048576);
  EXPECT_EQ(Register(first.Dir() + ";" + second.Dir()), 3);
  InstallCache(1048576);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 0), 1 + 32640);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 1, 0), 3 + 32640);
  EXPECT_EQ(L_TbtProbeTable(kKqk, 0, 0), 4 + 32640);
  // A list with an empty name also looks in the working directory.
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(second.Dir());
  EXPECT_EQ(Register(first.Dir() + ","), 3);
  std::filesystem::current_path(here);
  EXPECT_TRUE(FRegisteredFun(kKqk, 0));
  EXPECT_STREQ(rgtbdDesc[kKqk].extent[0][0].path.get(), "kqk.nbw");
  EXPECT_EQ(Register(""), 0);  // nothing in the test's own directory
}

TEST_F(Registry, WhatARunReturnsAndSkips) {
  ScratchDir dir;
  EXPECT_EQ(Register(dir.Dir()), 0);
  EXPECT_EQ(IInitializeTb(nullptr), 0);
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 0));
  EXPECT_EQ(Register(dir.Dir()), 3);
  dir.Write("knkn.nbw", std::vector<uint8_t>(1603202, 0));
  EXPECT_EQ(Register(dir.Dir()), 4);
  // A directory name longer than 1023 characters is skipped, not cut.
  EXPECT_EQ(Register(std::string(2000, 'd') + ";" + dir.Dir()), 4);
  EXPECT_EQ(cOpenFilesSuceed, 2);
}

TEST_F(Registry, CompressedNamesAndBadFilesAreLeftOutWithTheRunGoingOn) {
  ScratchDir dir;
  const auto kpk = TableBytes(81664, 1);
  dir.Write("kpknbw.emd", table_encoder::Encode(kpk));  // short form, up to five men
  dir.Write("kqk_nbw_emd", table_encoder::Encode(TableBytes(25629, 2)));
  table_encoder::Options small;
  small.log_block = 12;
  dir.Write("krk.nbw.emd", table_encoder::Encode(TableBytes(27030, 3), small));
  dir.Write("kbk.nbw.emd", table_encoder::Encode(TableBytes(27243 + 1, 4)));  // one too many
  dir.Write("knk.nbw", std::vector<uint8_t>(26282 - 1, 0));                   // one too few
  InstallCache(1048576);
  EXPECT_EQ(Register(dir.Dir()), 3);
  EXPECT_TRUE(FRegisteredFun(kKpk, 0));
  EXPECT_TRUE(FRegisteredFun(kKqk, 0));
  EXPECT_FALSE(FRegisteredFun(kKrk, 0));  // blocks of 4096 bytes
  EXPECT_FALSE(FRegisteredFun(3, 0));     // kbk: size
  EXPECT_FALSE(FRegisteredFun(2, 0));     // knk: size
  InstallCache(1048576);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 12345), ByteValue(kpk[12345]));
}

TEST(TableValues, OnlyValuesInTheirRangesBecomeScores) {
  const struct {
    int value;
    bool taken;
    int score;
  } cases[] = {
      {0, true, 7},                      // draw: the draw score given
      {32766, true, 32766},              // mates in 1
      {32767 - 127, true, 32768 - 254},  // mates in 127
      {32767 - kTbLongestMate, true, 32768 - 2 * kTbLongestMate},
      {32767 - kTbLongestMate - 1, false, 0},  // would fall below the mate bound
      {1, false, 0},
      {-32766, true, -32768},  // mated now
      {-32766 + kTbLongestMate, true, 2 * kTbLongestMate - 32768},
      {-32766 + kTbLongestMate + 1, false, 0},
      {-1, false, 0},
      {-32767, false, 0},
      {32767, false, 0},
  };
  for (const auto& c : cases) {
    int score = 12345;
    EXPECT_EQ(TbValueToScore(c.value, 7, &score), c.taken) << c.value;
    if (c.taken) {
      EXPECT_EQ(score, c.score) << c.value;
    }
  }
}

class Probe : public TablesFixture {
 protected:
  void SetUp() override { InitializeEngineOnce(); }
};

TEST_F(Probe, ColoursExchangedTwoByteEntriesAndTheMendedKppkpIndices) {
  ScratchDir dir;
  // kpkp, filled with draws: every probe is of the exchanged colours.
  dir.Write("kpkp.nbw", std::vector<uint8_t>(3863492, 0));
  dir.Write("kpkp.nbb", std::vector<uint8_t>(3863492, 0));
  // kppkp: a sparse Black-to-move file (all draws) of the full size.
  {
    std::ofstream(dir.Path("kppkp.nbb"), std::ios::binary).put(0);
    std::filesystem::resize_file(dir.Path("kppkp.nbb"), 89391280);
    std::ofstream(dir.Path("kppkp.nbw"), std::ios::binary).put(0);
    std::filesystem::resize_file(dir.Path("kppkp.nbw"), 84219361);
  }
  InstallCache(1048576);
  ASSERT_EQ(Register(dir.Dir()), 5);
  InstallCache(1048576);
  shared->draw_scores[0] = -3, shared->draw_scores[1] = 3;
  int score = 0;
  ASSERT_TRUE(SetupFen("4k3/8/8/3p4/8/8/3P4/4K3 w - -"));
  EXPECT_EQ(EGTBProbe(shared->blocks[0], 0, 1, &score), 1);
  EXPECT_EQ(score, 3);  // the draw score of the side to move, not 0
  ASSERT_TRUE(SetupFen("4k3/8/8/3p4/8/8/3P4/4K3 b - -"));
  EXPECT_EQ(EGTBProbe(shared->blocks[0], 0, 0, &score), 1);
  EXPECT_EQ(score, -3);
  EXPECT_EQ(L_TbtProbeTable(kKppkp, 1, 56802428), -32639);
  EXPECT_EQ(L_TbtProbeTable(kKppkp, 1, 71071628), -32639);
  EXPECT_EQ(L_TbtProbeTable(kKppkp, 0, 56802428), 0);  // White to move reads the file
  EXPECT_EQ(L_TbtProbeTable(kKppkp, 1, 56802429), 0);
  shared->draw_scores[0] = shared->draw_scores[1] = 0;

  // Two-byte entries, borrowed by kpk for the test: bytes 0x01 0x80 are -32767.
  std::vector<uint8_t> pairs(2 * 81664, 0);
  pairs[2 * 100] = 0x01, pairs[2 * 100 + 1] = 0x80;
  pairs[2 * 4097] = 0xFE, pairs[2 * 4097 + 1] = 0x7F;  // 32766
  ScratchDir two;
  two.Write("kpk.nbw", pairs);
  rgtbdDesc[kKpk].flags |= kTbTwoByteEntries;
  Register(two.Dir());
  InstallCache(1048576);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 100), -32767);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 4097), 32766);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 4098), 0);
  rgtbdDesc[kKpk].flags &= static_cast<uint8_t>(~kTbTwoByteEntries);
}

TEST_F(Probe, SplitTableReadsItsSecondExtent) {
  // krk borrowed as a split table of 2^31 + 100 entries: the second extent
  // starts at block 2^18. (The descriptors are set up first.)
  IInitializeTb(nullptr);
  const uint64_t saved = rgtbdDesc[kKrk].entry_count[0];
  rgtbdDesc[kKrk].flags |= kTbSplit;
  rgtbdDesc[kKrk].entry_count[0] = (uint64_t{1} << 31) + 100;
  ScratchDir dir;
  std::ofstream(dir.Path("krk.0.nbw"), std::ios::binary).put(0);
  std::filesystem::resize_file(dir.Path("krk.0.nbw"), uint64_t{1} << 31);
  std::vector<uint8_t> tail(100, 0);
  tail[7] = 9;
  dir.Write("krk.1.nbw", tail);
  InstallCache(1048576);
  EXPECT_EQ(Register(dir.Dir()), 3);
  InstallCache(1048576);
  EXPECT_EQ(L_TbtProbeTable(kKrk, 0, (uint64_t{1} << 31) + 7), 9 + 32640);
  EXPECT_EQ(L_TbtProbeTable(kKrk, 0, 7), 0);
  EXPECT_EQ(L_TbtProbeTable(kKrk, 0, (uint64_t{1} << 31) + 100), kTbNoValue);
  rgtbdDesc[kKrk].flags &= static_cast<uint8_t>(~kTbSplit);
  rgtbdDesc[kKrk].entry_count[0] = saved;
}

}  // namespace
