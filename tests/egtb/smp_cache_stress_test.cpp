// Many threads probing plain and compressed tables through a cache far too
// small for them, so blocks are evicted all the time: every answer must still
// be the byte the file holds. Run under ThreadSanitizer with the other Smp
// suites.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "egtb/cache.h"
#include "support/watchdog.h"
#include "tb_fixture.h"

namespace {

using namespace tb_test;

struct Side {
  int id, side;
  std::vector<uint8_t> bytes;
};

class SmpEgtbCache : public TablesFixture {
 protected:
  // kpk plain, kqk compressed, krk plain White to move and compressed Black.
  void SetUpTables() {
    sides_ = {{kKpk, 0, TableBytes(81664, 11)}, {kKpk, 1, TableBytes(84012, 12)},
              {kKqk, 0, TableBytes(25629, 13)}, {kKqk, 1, TableBytes(28644, 14)},
              {kKrk, 0, TableBytes(27030, 15)}, {kKrk, 1, TableBytes(28644, 16)}};
    dir_.Write("kpk.nbw", sides_[0].bytes);
    dir_.Write("kpk.nbb", sides_[1].bytes);
    dir_.Write("kqk.nbw.emd", table_encoder::Encode(sides_[2].bytes));
    dir_.Write("kqk.nbb.emd", table_encoder::Encode(sides_[3].bytes));
    dir_.Write("krk.nbw", sides_[4].bytes);
    dir_.Write("krk.nbb.emd", table_encoder::Encode(sides_[5].bytes));
    ASSERT_EQ(Register(dir_.Dir()), 3);
  }

  // Each thread probes random entries; returns the number of wrong answers.
  int Hammer(int threads, int probes) {
    std::atomic<int> wrong{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++)
      pool.emplace_back([&, t] {
        uint32_t x = 2463534242u + static_cast<uint32_t>(t) * 7919u;
        for (int i = 0; i < probes; i++) {
          x ^= x << 13, x ^= x >> 17, x ^= x << 5;
          const Side& s = sides_[x % sides_.size()];
          const uint64_t index = (x >> 8) % s.bytes.size();
          if (L_TbtProbeTable(s.id, s.side, index) != ByteValue(s.bytes[index])) wrong++;
        }
      });
    for (auto& th : pool) th.join();
    return wrong;
  }

  ScratchDir dir_;
  std::vector<Side> sides_;
};

TEST_F(SmpEgtbCache, ManyThreadsReadTheRightBytesWhileBlocksAreEvicted) {
  Watchdog watchdog("SmpEgtbCache eviction stress");
  SetUpTables();
  InstallCache(12 * kTbBytesPerEntry);  // 12 entries for 43 blocks
  const uint64_t before = TbBlocksRead();
  EXPECT_EQ(Hammer(8, 4000), 0);
  EXPECT_GT(TbBlocksRead() - before, 1000u);  // it did evict
}

TEST_F(SmpEgtbCache, MoreThreadsThanDecodeBlocksAndEntries) {
  Watchdog watchdog("SmpEgtbCache many threads");
  SetUpTables();
  // Sixteen threads share eight decode blocks and four entries: some probes
  // find every entry busy and answer nothing, but none answers wrongly.
  InstallCache(4 * kTbBytesPerEntry);
  std::atomic<int> wrong{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < 16; t++)
    pool.emplace_back([&, t] {
      uint32_t x = 88172645u + static_cast<uint32_t>(t) * 104729u;
      for (int i = 0; i < 1500; i++) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        const Side& s = sides_[x % sides_.size()];
        const uint64_t index = (x >> 8) % s.bytes.size();
        const int v = L_TbtProbeTable(s.id, s.side, index);
        if (v != kTbNoValue && v != ByteValue(s.bytes[index])) wrong++;
      }
    });
  for (auto& th : pool) th.join();
  EXPECT_EQ(wrong, 0);
  // Quiet again, every probe answers.
  EXPECT_EQ(Hammer(1, 2000), 0);
}

TEST_F(SmpEgtbCache, WarmProbesFromManyThreads) {
  Watchdog watchdog("SmpEgtbCache warm");
  SetUpTables();
  InstallCache(1048576);  // every block fits
  EXPECT_EQ(Hammer(8, 20000), 0);
}

}  // namespace
