// The block cache and table reads: values from plain and compressed files
// agree index by index, the byte and two-byte conversions, cache sizes and
// eviction, and the faults a probe must survive (short, vanished or broken
// files, indices past the table, every entry busy, duplicate inserts).
#include "egtb/cache.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "egtb/descriptors.h"
#include "egtb/registry.h"
#include "tb_fixture.h"

namespace {

using namespace tb_test;

class TableCache : public TablesFixture {};

TEST_F(TableCache, PlainAndCompressedFilesGiveTheSameValueForEveryIndex) {
  const uint64_t white = 81664, black = 84012;  // kpk
  const auto w = TableBytes(white, 1), b = TableBytes(black, 2);
  ScratchDir plain, packed;
  plain.Write("kpk.nbw", w);
  plain.Write("kpk.nbb", b);
  packed.Write("kpk.nbw.emd", table_encoder::Encode(w));
  packed.Write("kpknbb.emd", table_encoder::Encode(b));  // the short name form
  InstallCache(40 * kTbBytesPerEntry);  // fewer entries than blocks: evictions on the way
  ASSERT_EQ(Register(plain.Dir()), 3);
  std::vector<int> values[2];
  for (uint64_t i = 0; i < white; i++) values[0].push_back(L_TbtProbeTable(kKpk, 0, i));
  for (uint64_t i = 0; i < black; i++) values[1].push_back(L_TbtProbeTable(kKpk, 1, i));
  ASSERT_EQ(Register(packed.Dir()), 3);
  EXPECT_GT(cbEGTBCompBytes, 0u);
  InstallCache(40 * kTbBytesPerEntry);
  for (uint64_t i = 0; i < white; i++) {
    ASSERT_EQ(L_TbtProbeTable(kKpk, 0, i), values[0][i]) << i;
    ASSERT_EQ(values[0][i], ByteValue(w[i])) << i;
  }
  for (uint64_t i = 0; i < black; i++) ASSERT_EQ(L_TbtProbeTable(kKpk, 1, i), values[1][i]) << i;
}

TEST_F(TableCache, ConvertsEntryBytesToTableValues) {
  std::vector<uint8_t> bytes(81664, 0);
  const struct {
    int8_t byte;
    int value;
  } cases[] = {{0, 0},       {1, 32641},     {126, 32766},   {127, 32767},
               {-1, -32641}, {-126, -32766}, {-127, -32640}, {-128, 32640}};
  for (size_t i = 0; i < std::size(cases); i++)
    bytes[i * 9000] = static_cast<uint8_t>(cases[i].byte);
  ScratchDir dir;
  dir.Write("kpk.nbw", bytes);
  InstallCache(1048576);
  ASSERT_EQ(Register(dir.Dir()), 3);
  for (size_t i = 0; i < std::size(cases); i++)
    EXPECT_EQ(L_TbtProbeTable(kKpk, 0, i * 9000), cases[i].value) << int{cases[i].byte};
  // Past the entry count nothing is read, whatever the file holds.
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 81664), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, uint64_t{1} << 40), kTbNoValue);
  // The side without a file.
  EXPECT_EQ(L_TbtProbeTable(kKpk, 1, 0), kTbNoValue);
  EXPECT_FALSE(FRegisteredFun(kKpk, 1));
  EXPECT_TRUE(FRegisteredFun(kKpk, 0));
}

TEST_F(TableCache, SizesGiveTheEntryCountsAndTooSmallCachesAnswerNothing) {
  std::vector<uint8_t> memory(1048576);
  EXPECT_FALSE(FTbSetCacheSize(memory.data(), 55));
  EXPECT_EQ(TbCacheEntries(), 0);
  EXPECT_TRUE(FTbSetCacheSize(memory.data(), 56));
  EXPECT_EQ(TbCacheEntries(), 0);
  EXPECT_TRUE(FTbSetCacheSize(memory.data(), 8283));
  EXPECT_EQ(TbCacheEntries(), 0);
  ScratchDir dir;
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 5));
  ASSERT_EQ(Register(dir.Dir()), 3);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 0), kTbNoValue);
  EXPECT_TRUE(FTbSetCacheSize(memory.data(), 1048576));
  EXPECT_EQ(TbCacheEntries(), 126);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 0), 5 + 32640);
  FTbSetCacheSize(nullptr, 0);
}

TEST_F(TableCache, OneEntryReadsAlternatingBlocksEveryTimeAndKeepsARepeatedOne) {
  ScratchDir dir;
  dir.Write("kpk.nbw", TableBytes(81664, 3));
  InstallCache(kTbBytesPerEntry);
  ASSERT_EQ(TbCacheEntries(), 1);
  ASSERT_EQ(Register(dir.Dir()), 3);
  const uint64_t before = TbBlocksRead();
  for (int i = 0; i < 6; i++) L_TbtProbeTable(kKpk, 0, (i % 2) * 8192);
  EXPECT_EQ(TbBlocksRead() - before, 6u);
  for (int i = 0; i < 6; i++) L_TbtProbeTable(kKpk, 0, 2 * 8192 + i);
  EXPECT_EQ(TbBlocksRead() - before, 7u);
}

TEST_F(TableCache, EvictsTheBlockUsedLongestAgo) {
  ScratchDir dir;
  dir.Write("kpk.nbw", TableBytes(81664, 4));
  InstallCache(3 * kTbBytesPerEntry);
  ASSERT_EQ(Register(dir.Dir()), 3);
  auto probe_block = [](int b) { L_TbtProbeTable(kKpk, 0, uint64_t(b) * 8192); };
  probe_block(0), probe_block(1), probe_block(2);  // all three cached
  probe_block(0);                                  // 1 is now the oldest use
  const uint64_t before = TbBlocksRead();
  probe_block(3);  // evicts 1
  probe_block(0), probe_block(2), probe_block(3);
  EXPECT_EQ(TbBlocksRead() - before, 1u);
  probe_block(1);  // was evicted: read again (evicts 0, used before 2 and 3)
  EXPECT_EQ(TbBlocksRead() - before, 2u);
  probe_block(2), probe_block(3), probe_block(1);
  EXPECT_EQ(TbBlocksRead() - before, 2u);
}

TEST_F(TableCache, ShortPlainFileAnswersOnlyFromTheBytesItGave) {
  ScratchDir dir;
  auto bytes = std::vector<uint8_t>(81664, 3);
  dir.Write("kpk.nbw", bytes);
  InstallCache(1048576);
  ASSERT_EQ(Register(dir.Dir()), 3);
  // The file loses its tail after registration: the last block comes back short.
  std::filesystem::resize_file(dir.Path("kpk.nbw"), 81664 - 100);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 81664 - 101), 3 + 32640);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 81664 - 100), kTbNoValue);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 81664 - 1), kTbNoValue);
  EXPECT_TRUE(FRegisteredFun(kKpk, 0));
}

TEST_F(TableCache, FileThatVanishesDisablesItsSideUntilTheNextRun) {
  ScratchDir dir;
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 2));
  dir.Write("kqk.nbw", std::vector<uint8_t>(25629, 4));
  InstallCache(1048576);
  ASSERT_EQ(Register(dir.Dir()), 3);
  std::filesystem::remove(dir.Path("kpk.nbw"));
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 10), kTbNoValue);
  EXPECT_FALSE(FRegisteredFun(kKpk, 0));
  EXPECT_EQ(L_TbtProbeTable(kKqk, 0, 10), 4 + 32640);  // the others go on
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 2));
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 10), kTbNoValue);  // still off
  ASSERT_EQ(Register(dir.Dir()), 3);
  InstallCache(1048576);
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 10), 2 + 32640);
}

TEST_F(TableCache, BrokenCompressedBlockAnswersNothingButKeepsTheTable) {
  auto data = TableBytes(81664, 5);
  std::string file = table_encoder::Encode(data);
  // Spoil the coded bytes of block 1 only.
  ScratchDir probe_dir;
  probe_dir.Write("kpk.nbw.emd", file);
  InstallCache(1048576);
  ASSERT_EQ(Register(probe_dir.Dir()), 3);
  const decode_info* info = rgtbdDesc[kKpk].extent[0][0].decoder.get();
  ASSERT_NE(info, nullptr);
  const uint64_t start = calculate_offset(info, 1), end = calculate_offset(info, 2);
  ASSERT_LT(end - start, 8192u) << "block 1 should be coded";
  for (uint64_t at = start; at < end; at++) file[at] = static_cast<char>(0xFF);
  probe_dir.Write("kpk.nbw.emd", file);
  InstallCache(1048576);  // closes the files: the spoilt one is opened anew
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 8192 + 7), kTbNoValue);
  EXPECT_TRUE(FRegisteredFun(kKpk, 0));
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 7), ByteValue(data[7]));
  EXPECT_EQ(L_TbtProbeTable(kKpk, 0, 3 * 8192 + 7), ByteValue(data[3 * 8192 + 7]));
}

// The test holds a table side's lock, as a thread reading that side would:
// whoever needs the side's file waits until the test lets go.
class SideHold {
 public:
  SideHold(int id, int side) : lock_(rgtbdDesc[id].side_lock[side]) { lock_.store(1); }
  void Release() { lock_.store(0); }
  ~SideHold() { lock_.store(0); }

 private:
  std::atomic<int32_t>& lock_;
};

// Threads meet in the cache: also run under ThreadSanitizer.
class SmpEgtbCacheMeeting : public TablesFixture {};

TEST_F(SmpEgtbCacheMeeting, EveryEntryBusyFailsTheProbe) {
  ScratchDir dir;
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 6));
  dir.Write("kqk.nbw", std::vector<uint8_t>(25629, 4));
  InstallCache(kTbBytesPerEntry);  // one entry
  ASSERT_EQ(Register(dir.Dir()), 3);
  SideHold hold(kKpk, 0);
  const uint64_t before = TbBlocksRead();
  std::atomic<int> first{0};
  std::thread a([&] { first = L_TbtProbeTable(kKpk, 0, 5); });
  // Wait until `a` holds the only entry and waits for its side.
  while (TbBlocksRead() == before) std::this_thread::yield();
  EXPECT_EQ(L_TbtProbeTable(kKqk, 0, 5), kTbNoValue);  // nothing left to fill
  hold.Release();
  a.join();
  EXPECT_EQ(first, 6 + 32640);
  EXPECT_EQ(L_TbtProbeTable(kKqk, 0, 5), 4 + 32640);  // evicts kpk now
}

TEST_F(SmpEgtbCacheMeeting, TwoThreadsReadingOneBlockLeaveOneCopy) {
  ScratchDir dir;
  dir.Write("kpk.nbw", std::vector<uint8_t>(81664, 6));
  InstallCache(3 * kTbBytesPerEntry);
  ASSERT_EQ(Register(dir.Dir()), 3);
  SideHold hold(kKpk, 0);
  const uint64_t before = TbBlocksRead();
  std::atomic<int> first{0}, second{0};
  std::thread a([&] { first = L_TbtProbeTable(kKpk, 0, 5); });
  std::thread b([&] { second = L_TbtProbeTable(kKpk, 0, 6); });
  // Both have missed and wait for the side.
  while (TbBlocksRead() - before < 2) std::this_thread::yield();
  hold.Release();
  a.join();
  b.join();
  EXPECT_EQ(first, 6 + 32640);
  EXPECT_EQ(second, 6 + 32640);
  EXPECT_EQ(TbCacheCopies(kKpk, 0, 0), 1);
}

}  // namespace

namespace {

// The generated three-men tables, plain and compressed by the test encoder:
// every index of every side reads the same value through both.
TEST_F(TableCache, GeneratedTablesReadTheSameCompressed) {
  ScratchDir packed;
  const char* names[] = {"kpk", "knk", "kbk", "krk", "kqk"};
  for (const char* name : names)
    for (const char* ending : {".nbw", ".nbb"}) {
      std::ifstream in(std::string(BRAMIK_TB3_DIR) + "/" + name + ending, std::ios::binary);
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
      ASSERT_FALSE(bytes.empty()) << name << ending;
      packed.Write(std::string(name) + ending + ".emd", table_encoder::Encode(bytes));
    }
  InstallCache(1048576);
  ASSERT_EQ(Register(BRAMIK_TB3_DIR), 3);
  std::vector<int> plain[6][2];
  for (int id = 1; id <= 5; id++)
    for (int side = 0; side < 2; side++)
      for (uint64_t i = 0; i < rgtbdDesc[id].entry_count[side]; i++)
        plain[id][side].push_back(L_TbtProbeTable(id, side, i));
  ASSERT_EQ(Register(packed.Dir()), 3);
  InstallCache(1048576);
  int wins = 0;
  for (int id = 1; id <= 5; id++)
    for (int side = 0; side < 2; side++)
      for (uint64_t i = 0; i < rgtbdDesc[id].entry_count[side]; i++) {
        const int v = L_TbtProbeTable(id, side, i);
        ASSERT_EQ(v, plain[id][side][i]) << rgtbdDesc[id].name << " " << side << " " << i;
        wins += v > 0 && v != kTbNoValue;
      }
  EXPECT_GT(wins, 50000);
}

}  // namespace
