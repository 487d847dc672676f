// Six-men table files through the whole access path: real six-men tables
// cannot be built here, so the files are sparse (only the planted blocks take
// disk space) and of the exact sizes the counts ask for: unsplit and split
// sides, one- and two-byte entries, symmetric tables with one file. Values
// planted at the worked positions' indices come back from the probe as the
// scores they stand for, also with the colours exchanged; indices past a
// table or past a short file are never read.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "egtb/cache.h"
#include "egtb/descriptors.h"
#include "egtb/index/six_men_tables.h"
#include "egtb/probe.h"
#include "support/engine_setup.h"
#include "support/index_examples.h"
#include "support/sparse_file.h"
#include "tb_fixture.h"

namespace {

using namespace tb_test;
using index_examples::Example;
using index_examples::Sq;

uint64_t AllocatedBytesIn(const ScratchDir& dir) {
  uint64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    total += test_support::AllocatedBytes(entry.path().string());
  return total;
}

int IdOf(const char* name) {
  const SixMenTable* t = FindSixMenTable(name);
  return t ? t->id : 0;
}

// The table value planted at an index: wins and losses of a few dozen moves,
// different for neighbouring indices, all inside the ranges a score takes.
int PlantedValue(int id, uint64_t index) {
  const int moves = 1 + static_cast<int>(index % 97);
  if (rgtbdDesc[id].flags & kTbTwoByteEntries) return index % 2 ? moves - 32766 : 32767 - moves;
  return index % 2 ? -(static_cast<int>(index % 113) + 1) : static_cast<int>(index % 113) + 1;
}

// The value a one-byte entry holds, or a two-byte entry's value itself.
int TableValue(int id, int planted) {
  return (rgtbdDesc[id].flags & kTbTwoByteEntries) ? planted
                                                   : ByteValue(static_cast<uint8_t>(planted));
}

// The engine score of a win or loss value: mates in n score 32768 - 2n, being
// mated after n moves 2n - 32768.
int ScoreOf(int value) { return value > 0 ? 2 * value - 32766 : 2 * value + 32764; }

// Every extent of one side of a table at its full size, holding only the
// planted entries (index -> value).
void WriteSide(const ScratchDir& dir, int id, int side, const std::map<uint64_t, int>& planted) {
  const CTbDesc& d = rgtbdDesc[id];
  const uint64_t bytes_per_entry = (d.flags & kTbTwoByteEntries) ? 2 : 1;
  const bool split = d.flags & kTbSplit;
  const uint64_t count = d.entry_count[side];
  const uint64_t extent_size = split ? TbExtentSize(id) : count;
  const int extents = TbExtentCount(id, side);
  for (int e = 0; e < extents; e++) {
    std::string name = d.name;
    if (split) name += std::string(".") + "0123456789abcdefgh"[e];
    name += side ? ".nbb" : ".nbw";
    const uint64_t first = static_cast<uint64_t>(e) * extent_size;
    const uint64_t entries = e + 1 < extents ? extent_size : count - first;
    const std::string path = dir.Path(name);
    {
      std::ofstream out(path, std::ios::binary);
      for (auto it = planted.lower_bound(first); it != planted.end() && it->first < first + entries;
           ++it) {
        out.seekp(static_cast<std::streamoff>((it->first - first) * bytes_per_entry));
        const char low = static_cast<char>(it->second & 255);
        const char high = static_cast<char>((it->second >> 8) & 255);
        out.put(low);
        if (bytes_per_entry == 2) out.put(high);
      }
    }
    ASSERT_TRUE(test_support::ResizeSparse(path, entries * bytes_per_entry)) << path;
  }
}

// A position of an example as a FEN, or its colour image: colours exchanged,
// ranks mirrored, the other side to move.
std::string FenOf(const Example& e, bool image) {
  char board[64];
  std::memset(board, 0, sizeof board);
  const char* second_king = std::strchr(e.table + 1, 'k');
  auto place = [&](const std::vector<const char*>& squares, const char* letters, bool upper) {
    for (size_t i = 0; i < squares.size(); i++) {
      const char letter = i == 0 ? 'k' : letters[i - 1];
      const int sq = Sq(squares[i]) ^ (image ? 56 : 0);
      board[sq] = upper ? static_cast<char>(letter - 'a' + 'A') : letter;
    }
  };
  place(e.white, e.table + 1, !image);
  place(e.black, second_king + 1, image);
  std::string fen = FenPlacement(board);
  const bool white_to_move = (e.side == index_examples::W) != image;
  fen += white_to_move ? " w - " : " b - ";
  if (e.ep) {
    const int ep = Sq(e.ep) ^ (image ? 56 : 0);
    fen += static_cast<char>('a' + (ep & 7));
    fen += static_cast<char>('1' + (ep >> 3));
  } else {
    fen += '-';
  }
  return fen;
}

class SixMenFiles : public TablesFixture {
 protected:
  void SetUp() override {
    InitializeEngineOnce();
    IInitializeTb(nullptr);  // the descriptors
    if (!test_support::SparseFilesWork(dir_.Dir())) GTEST_SKIP() << test_support::kNotSparseMessage;
  }
  // The file of a side: symmetric tables have the White-to-move one alone.
  static int FileSide(int id, int side) { return (rgtbdDesc[id].flags & kTbSymmetric) ? 0 : side; }
  ScratchDir dir_;
};

TEST_F(SixMenFiles, PlantedValuesComeBackAtTheWorkedPositions) {
  std::map<std::pair<int, int>, std::map<uint64_t, int>> planted;  // (id, file side)
  std::set<int> ids;
  for (const Example& e : index_examples::SixMenExamples()) {
    const int id = IdOf(e.table);
    ASSERT_NE(id, 0) << e.table;
    planted[{id, FileSide(id, e.side)}][e.index] = PlantedValue(id, e.index);
    ids.insert(id);
  }
  for (int id : ids)
    for (int side = 0; side < 2; side++)
      if (side == FileSide(id, side)) WriteSide(dir_, id, side, planted[{id, side}]);
  // The files are as large as the tables but take almost no disk.
  EXPECT_LT(AllocatedBytesIn(dir_), uint64_t{32} << 20);

  InstallCache(1048576);
  ASSERT_EQ(Register(dir_.Dir()), 6);
  InstallCache(1048576);
  for (int id : ids)
    for (int side = 0; side < 2; side++) {
      EXPECT_TRUE(FRegisteredFun(id, side)) << rgtbdDesc[id].name << side;
      const int extents = TbExtentCount(id, FileSide(id, side));
      for (int e = 0; e < extents; e++)
        EXPECT_TRUE(FRegisteredExtent(id, side, e)) << rgtbdDesc[id].name << side << " " << e;
    }
  // The split sides reach later extents, up to the seventeenth file.
  EXPECT_EQ(TbExtentCount(IdOf("krbknp"), 0), 17);
  EXPECT_EQ(TbExtentCount(IdOf("kbpknp"), 0), 13);  // two-byte entries: 2^30 per file

  shared->draw_scores[0] = shared->draw_scores[1] = 0;
  for (const Example& e : index_examples::SixMenExamples())
    for (const bool image : {false, true}) {
      const std::string fen = FenOf(e, image);
      SCOPED_TRACE(std::string(e.table) + " " + fen);
      ASSERT_TRUE(SetupFen(fen.c_str()));
      const int id = IdOf(e.table);
      const int value = TableValue(id, PlantedValue(id, e.index));
      int score = 0;
      ASSERT_EQ(EGTBProbe(shared->blocks[0], 0, wtm, &score), 1);
      EXPECT_EQ(score, ScoreOf(value)) << "index " << e.index;
    }
}

TEST_F(SixMenFiles, NothingPastATableOrPastAShortFileIsRead) {
  const int krbknp = IdOf("krbknp"), krbkrb = IdOf("krbkrb"), knnkpp = IdOf("knnkpp");
  WriteSide(dir_, krbknp, 0, {{17652988799u, 32764}});  // two-byte entries: mates in 3
  WriteSide(dir_, krbkrb, 0, {});
  // Two-byte files are taken at any size: this one holds a single block.
  const uint64_t short_entries = 4096;
  {
    std::ofstream out(dir_.Path("knnkpp.nbw"), std::ios::binary);
    out.put(static_cast<char>(0xF0)).put(0x7F);  // 32752: mates in 15
  }
  ASSERT_TRUE(test_support::ResizeSparse(dir_.Path("knnkpp.nbw"), short_entries * 2));
  InstallCache(1048576);
  ASSERT_EQ(Register(dir_.Dir()), 6);
  InstallCache(1048576);
  ASSERT_TRUE(FRegisteredFun(knnkpp, 0));

  EXPECT_EQ(L_TbtProbeTable(krbknp, 0, 17652988799u), 32764);
  EXPECT_EQ(L_TbtProbeTable(knnkpp, 0, 0), 32752);
  const uint64_t before = TbBlocksRead();
  // Past the count: an index no legal position has, or an index function's
  // answer for input outside its domain.
  EXPECT_EQ(L_TbtProbeTable(krbknp, 0, 17652988800u), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(krbknp, 0, (uint64_t{17} << 31) + 5), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(krbknp, 0, ~uint64_t{0}), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(knnkpp, 0, rgtbdDesc[knnkpp].entry_count[0]), kTbNoValue);
  EXPECT_EQ(TbBlocksRead(), before);
  // A position outside the domain: the kings touch.
  int score = 0;
  ASSERT_TRUE(SetupFen("3brRB1/8/8/8/8/8/8/6Kk w - -"));
  EXPECT_EQ(EGTBProbe(shared->blocks[0], 0, 1, &score), 0);
  EXPECT_EQ(TbBlocksRead(), before);
  // Inside the count but past the end of a file taken on trust: no value.
  EXPECT_EQ(L_TbtProbeTable(knnkpp, 0, short_entries - 1), 0);
  EXPECT_EQ(L_TbtProbeTable(knnkpp, 0, short_entries), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(knnkpp, 0, 1000000), kTbNoValue);
}

TEST_F(SixMenFiles, WrongSizesAndShortNamesAreLeftOut) {
  // An unsplit one-byte side below 2^31 entries is checked to the entry.
  const int knnknn = IdOf("knnknn");
  const uint64_t count = rgtbdDesc[knnknn].entry_count[0];
  ASSERT_TRUE(test_support::ResizeSparse(dir_.Path("knnknn.nbw"), count - 1));
  // The short name form is tried for tables of up to five men only.
  dir_.Write("krbkrbnbw.emd", table_encoder::Encode(TableBytes(100, 1)));
  EXPECT_EQ(Register(dir_.Dir()), 0);
  EXPECT_FALSE(FRegisteredFun(knnknn, 0));
  ASSERT_TRUE(test_support::ResizeSparse(dir_.Path("knnknn.nbw"), count));
  EXPECT_EQ(Register(dir_.Dir()), 6);
  EXPECT_TRUE(FRegisteredFun(knnknn, 1));  // one file for both sides
  EXPECT_EQ(cOpenFilesSuceed, 1);
}

}  // namespace
