// Worker threads: start at the beginning of a search, the end after it, the
// end ordered by thread commands, reuse of split blocks, the splitter's wait,
// the merge of a finished block and the stop of a split tree.
#include "search/smp/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "search/smp/locks.h"
#include "search/smp/split.h"
#include "support/engine_fixture.h"
#include "support/watchdog.h"

namespace {

template <typename Condition>
bool WaitFor(Condition condition, int milliseconds = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

int Shared(int32_t& field) { return LoadAcquire(field); }

class SmpThreads : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(RunningWorkerThreads(), 0);
    saved_limit_ = shared->thread_limit;
    saved_ready_ = shared->threads_ready;
    for (auto& work : shared->thread_work) work = nullptr;
    shared->threads_started = 0;
    shared->idle_threads = 0;
    shared->threads_quit = 0;
    shared->stop_all = 0;
    shared->threads_ready = 1;  // thread 0 counts itself once its blocks exist
    shared->lock_threads = 0;
  }
  void TearDown() override {
    {
      Watchdog guard("ending the workers after a test", 20);
      EndThreadsFrom(1);
      ASSERT_TRUE(WaitFor([] { return RunningWorkerThreads() == 0; }));
    }
    for (auto& work : shared->thread_work) work = nullptr;
    shared->thread_limit = saved_limit_;
    shared->threads_ready = saved_ready_;
    shared->threads_started = 0;
    shared->idle_threads = 0;
  }

  void Start(int limit) {
    Watchdog guard("starting the workers", 20);
    StoreRelaxed(shared->thread_limit, limit);
    StartSearchThreads();
  }

  int saved_limit_ = 0;
  int saved_ready_ = 0;
};

TEST_F(SmpThreads, StartsTheMissingWorkersWithTheirBlocksAndEndsThemAfterTheSearch) {
  Start(4);
  EXPECT_EQ(Shared(shared->threads_started), 3);
  EXPECT_EQ(Shared(shared->threads_ready), 4);
  EXPECT_EQ(RunningWorkerThreads(), 3);
  EXPECT_TRUE(WaitFor([] { return Shared(shared->idle_threads) == 3; }));
  for (int t = 1; t < 4; t++) {
    for (int i = 1; i <= BLOCKS_PER_THREAD; i++) {
      SearchState* block = shared->blocks[t * BLOCKS_PER_THREAD + i];
      ASSERT_NE(block, nullptr) << t << " " << i;
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
      EXPECT_EQ(block->parent, FreeBlockMark());
      EXPECT_EQ(block->in_use, 0);
      EXPECT_EQ(block->lock, 0);
    }
  }
  // A second start with everyone running starts nothing.
  StartSearchThreads();
  EXPECT_EQ(Shared(shared->threads_started), 3);

  {
    Watchdog guard("smpnice end", 20);
    EndSearchThreads();
  }
  EXPECT_EQ(Shared(shared->threads_started), 0);
  EXPECT_EQ(Shared(shared->threads_ready), 1);
  EXPECT_EQ(Shared(shared->idle_threads), 0);
  EXPECT_EQ(Shared(shared->threads_quit), 0);
  EXPECT_TRUE(WaitFor([] { return RunningWorkerThreads() == 0; }));
}

TEST_F(SmpThreads, RestartedWorkersReuseAndClearTheirBlocks) {
  Start(3);
  std::vector<SearchState*> first(shared->blocks + BLOCKS_PER_THREAD + 1,
                                  shared->blocks + 3 * BLOCKS_PER_THREAD + 1);
  {
    Watchdog guard("smpnice end", 20);
    EndSearchThreads();
  }
  ASSERT_TRUE(WaitFor([] { return RunningWorkerThreads() == 0; }));
  first[5]->nodes = 12345;
  first[5]->in_use = 1;
  first[70]->parent = nullptr;
  Start(3);
  EXPECT_EQ(std::vector<SearchState*>(shared->blocks + BLOCKS_PER_THREAD + 1,
                                      shared->blocks + 3 * BLOCKS_PER_THREAD + 1),
            first);
  EXPECT_EQ(first[5]->nodes, 0u);
  EXPECT_EQ(first[5]->in_use, 0);
  EXPECT_EQ(first[70]->parent, FreeBlockMark());
}

TEST_F(SmpThreads, WithAtMostOneThreadNoWorkerStarts) {
  for (int limit : {0, 1}) {
    Start(limit);
    EXPECT_EQ(RunningWorkerThreads(), 0) << limit;
    EXPECT_EQ(Shared(shared->threads_started), 0) << limit;
    EXPECT_EQ(Shared(shared->idle_threads), 0) << limit;
  }
}

TEST_F(SmpThreads, LoweringTheLimitEndsOnlyTheWorkersAboveIt) {
  Start(4);
  StoreRelaxed(shared->thread_limit, 2);
  EndThreadsFrom(2);
  ASSERT_TRUE(WaitFor([] { return Shared(shared->threads_started) == 1; }));
  EXPECT_TRUE(WaitFor([] { return RunningWorkerThreads() == 1; }));
  EXPECT_TRUE(WaitFor([] { return Shared(shared->idle_threads) == 1; }));
  EXPECT_EQ(Shared(shared->threads_ready), 2);
  EXPECT_EQ(LoadRelaxed(shared->thread_work[1]), nullptr);
  // Raising it again starts the missing ones only.
  Start(4);
  EXPECT_EQ(Shared(shared->threads_started), 3);
  EXPECT_EQ(RunningWorkerThreads(), 3);
}

// "new" (or "mt") followed at once by a search: the workers told to end may
// not have left yet, and the next start must neither count them nor hang.
TEST_F(SmpThreads, AStartRightAfterAnOrderToEndWaitsForTheLeavingWorkers) {
  for (int round = 0; round < 20; round++) {
    Start(4);
    EndThreadsFrom(1);
    Start(4);
    ASSERT_EQ(Shared(shared->threads_started), 3) << round;
    ASSERT_EQ(Shared(shared->threads_ready), 4) << round;
  }
}

// A worker that has counted itself ready but not yet seen everyone ready (a
// command may raise the limit in that moment) must still end when told.
TEST_F(SmpThreads, AWorkerStillWaitingForTheOthersEndsWhenTold) {
  // Thread 0 not counted: the two workers cannot see everyone ready.
  shared->threads_ready = 0;
  StoreRelaxed(shared->thread_limit, 3);
  std::thread main_thread([] { StartSearchThreads(); });
  Watchdog guard("a worker waiting for the others", 20);
  ASSERT_TRUE(WaitFor([] { return Shared(shared->threads_ready) == 2; }));
  EXPECT_EQ(Shared(shared->idle_threads), 0);  // neither reached its idle loop
  EndThreadsFrom(1);
  EXPECT_TRUE(WaitFor([] { return RunningWorkerThreads() == 0; }));
  EXPECT_EQ(Shared(shared->threads_ready), 0);
  EXPECT_EQ(Shared(shared->threads_started), 0);
  StoreRelaxed(shared->thread_limit, 0);  // lets the starter's own wait end
  main_thread.join();
}

TEST_F(SmpThreads, ASplitterWaitsUntilItsWorkersAreDoneAndGetsItsRecordBack) {
  SearchState* node = shared->blocks[0];
  node->worker_count = 1;
  std::thread last_worker([node] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    StoreRelaxed(node->worker_count, 0);
  });
  {
    Watchdog guard("splitter wait", 20);
    EXPECT_EQ(ThreadWait(0, node), 0);
  }
  last_worker.join();
  EXPECT_EQ(LoadRelaxed(shared->thread_work[0]), node);
  EXPECT_EQ(Shared(shared->idle_threads), 0);
  shared->thread_work[0] = nullptr;
}

// A split takes the threads it hands blocks to off the idle count; a thread
// that was never counted (one that has not reached its idle loop yet) must
// not take another's place, nor may a thread be counted twice.
TEST_F(SmpThreads, TheIdleCountHoldsEachWaitingThreadOnce) {
  Lock(shared->lock_threads);
  CountIdle(2);
  CountIdle(2);
  CountIdle(5);
  EXPECT_EQ(shared->idle_threads, 2);
  TakeIdle(2);
  TakeIdle(2);
  TakeIdle(3);
  EXPECT_EQ(shared->idle_threads, 1);
  TakeIdle(5);
  EXPECT_EQ(shared->idle_threads, 0);
  Unlock(shared->lock_threads);
}

TEST_F(SmpThreads, AWorkerToldToEndLeavesItsIdleLoop) {
  shared->thread_work[3] = ThreadEndMark();
  Watchdog guard("idle loop end", 20);
  EXPECT_EQ(ThreadWait(3, nullptr), 0);
  EXPECT_EQ(Shared(shared->idle_threads), 0);
}

TEST_F(SmpThreads, EndThreadsFromNeverTellsThreadZero) {
  EndThreadsFrom(0);
  EXPECT_EQ(shared->thread_work[0], nullptr);
  for (int t = 1; t < MAX_THREADS; t++) EXPECT_EQ(shared->thread_work[t], ThreadEndMark()) << t;
  for (auto& work : shared->thread_work) work = nullptr;
  EndThreadsFrom(5);
  for (int t = 0; t < MAX_THREADS; t++)
    EXPECT_EQ(shared->thread_work[t], t >= 5 ? ThreadEndMark() : nullptr) << t;
}

// The merge of finished blocks into their split node.
class SmpMerge : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    parent_ = MakeBlock();
    block_ = MakeBlock();
    parent_->split_ply = 3;
    parent_->split_best = 10;
    parent_->nodes = 1000;
    parent_->evaluations = 7;
    parent_->pv[3].pathl = 4;
    parent_->pv[3].path[3] = 111;
    parent_->killers[5][0] = 222;
    block_->nodes = 50;
    block_->evaluations = 5;
    block_->fail_highs = 2;
    block_->reductions = 3;
    block_->pv[3].pathl = 6;
    block_->pv[3].path[3] = 333;
    block_->pv[3].path[6] = 444;
    block_->killers[5][0] = 555;
    block_->killers[64][1] = 666;
  }
  void TearDown() override {
    ::operator delete(parent_, std::align_val_t(128));
    ::operator delete(block_, std::align_val_t(128));
  }
  static SearchState* MakeBlock() { return engine_fixture_detail::AllocateZeroed<SearchState>(); }

  SearchState* parent_ = nullptr;
  SearchState* block_ = nullptr;
};

TEST_F(SmpMerge, TakesABetterValueWithItsLineAndKillersAndAlwaysAddsTheCounts) {
  struct Case {
    const char* what;
    int value;
    uint64_t nodes;
    int stop;
    bool taken;
  };
  const Case cases[] = {
      {"better", 20, 50, 0, true},
      {"equal", 10, 50, 0, false},
      {"worse", 5, 50, 0, false},
      {"stopped", 20, 50, 1, false},
      {"searched nothing", 20, 0, 0, false},
  };
  TearDown();  // each case starts from fresh blocks
  for (const auto& c : cases) {
    SetUp();
    block_->nodes = c.nodes;
    block_->stop = static_cast<uint8_t>(c.stop);
    CopyFromSMP(parent_, block_, c.value);
    EXPECT_EQ(parent_->split_best, c.taken ? c.value : 10) << c.what;
    EXPECT_EQ(parent_->pv[3].path[3], c.taken ? 333u : 111u) << c.what;
    EXPECT_EQ(parent_->pv[3].pathl, c.taken ? 6 : 4) << c.what;
    EXPECT_EQ(parent_->killers[5][0], c.taken ? 555u : 222u) << c.what;
    EXPECT_EQ(parent_->killers[64][1], c.taken ? 666u : 0u) << c.what;
    EXPECT_EQ(parent_->nodes, 1000 + c.nodes) << c.what;
    EXPECT_EQ(parent_->evaluations, 12) << c.what;
    EXPECT_EQ(parent_->fail_highs, 2) << c.what;
    EXPECT_EQ(parent_->reductions, 3) << c.what;
    TearDown();
  }
  SetUp();
}

TEST_F(SmpMerge, StopReachesEveryBlockBelowAndLeavesTheLocksFree) {
  SearchState* grandchild = MakeBlock();
  SearchState* sibling = MakeBlock();
  shared->thread_limit = 4;
  parent_->workers[1] = block_;
  parent_->workers[3] = sibling;
  block_->workers[2] = grandchild;
  ThreadStop(parent_);
  for (SearchState* b : {parent_, block_, sibling, grandchild}) {
    EXPECT_EQ(b->stop, 1);
    EXPECT_EQ(b->lock, 0);
  }
  // Stopping a worker's block leaves its parent and siblings running.
  for (SearchState* b : {parent_, block_, sibling, grandchild}) b->stop = 0;
  ThreadStop(block_);
  EXPECT_EQ(parent_->stop, 0);
  EXPECT_EQ(sibling->stop, 0);
  EXPECT_EQ(grandchild->stop, 1);
  shared->thread_limit = 0;
  ::operator delete(grandchild, std::align_val_t(128));
  ::operator delete(sibling, std::align_val_t(128));
}

}  // namespace
