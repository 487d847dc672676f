// The spin locks of the parallel search: one holder at a time, and what one
// holder wrote is seen by the next (run it under ThreadSanitizer too).
#include "search/smp/locks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(SmpLock, ExcludesOtherHoldersUnderContention) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  int32_t lock = 0;
  int64_t counter = 0;       // plain: only the lock protects it
  int64_t last_writer = -1;  // plain as well
  std::atomic<int> inside{0};
  std::atomic<int> overlaps{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; i++) {
        Lock(lock);
        if (inside.fetch_add(1, std::memory_order_relaxed) != 0) overlaps.fetch_add(1);
        // A read-modify-write in two steps loses counts unless the lock excludes.
        const int64_t seen = counter;
        last_writer = t;
        counter = seen + 1;
        inside.fetch_sub(1, std::memory_order_relaxed);
        Unlock(lock);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(counter, int64_t{kThreads} * kRounds);
  EXPECT_GE(last_writer, 0);
  EXPECT_EQ(lock, 0);
}

TEST(SmpLock, LockWordIsOneWhileHeldAndZeroAfter) {
  int32_t lock = 0;
  Lock(lock);
  EXPECT_EQ(LoadRelaxed(lock), 1);
  Unlock(lock);
  EXPECT_EQ(LoadRelaxed(lock), 0);
  // A held lock keeps a second taker out until it is released.
  Lock(lock);
  std::atomic<bool> taken{false};
  std::thread other([&] {
    Lock(lock);
    taken = true;
    Unlock(lock);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(taken.load());
  Unlock(lock);
  other.join();
  EXPECT_TRUE(taken.load());
}

}  // namespace
