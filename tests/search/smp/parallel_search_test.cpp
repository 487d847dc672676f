// Parallel search with real worker threads: whole searches with up to eight
// threads (mates, material, the clock and outside stops, hundreds of short
// searches in a row), splits made by hand at a node (the best value and line
// merged, a cutoff's move kept, the group limit), the preparation of split
// blocks, and the two tables the threads share without locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/attacks.h"
#include "search/smp/locks.h"
#include "search/smp/split.h"
#include "search/smp/threads.h"
#include "support/mate_check.h"
#include "support/search_fixture.h"
#include "support/watchdog.h"

namespace {

// Sanitizers and unoptimised builds search many times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Thread 0's split blocks, made once as start-up makes them.
void MakeMainThreadBlocks() {
  for (int i = 1; i <= BLOCKS_PER_THREAD; i++) {
    if (shared->blocks[i]) continue;
    SearchState* block = engine_fixture_detail::AllocateZeroed<SearchState>();
    block->parent = FreeBlockMark();
    shared->blocks[i] = block;
  }
}

bool AllBlocksFree() {
  for (int i = 1; i <= MAX_THREADS * BLOCKS_PER_THREAD; i++)
    if (shared->blocks[i] && shared->blocks[i]->in_use) return false;
  return blocks_in_use == 0;
}

class SmpSearch : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    MakeMainThreadBlocks();
    shared->threads_ready = 1;  // thread 0, as after start-up
    ponder = 0;                 // with smp_nice the workers end after each search
  }
  void TearDown() override {
    {
      Watchdog guard("ending the workers after a test");
      EndThreadsFrom(1);
      while (RunningWorkerThreads() != 0) std::this_thread::yield();
    }
    for (auto& work : shared->thread_work) work = nullptr;
    shared->thread_limit = 0;
    shared->threads_started = 0;
    shared->idle_threads = 0;
    shared->threads_ready = 1;
    SearchFixture::TearDown();
  }
  // As the "mt" command sets it.
  void Threads(int limit) {
    StoreRelaxed(shared->thread_limit, limit);
    EndThreadsFrom(limit);
  }
  // The moves of the root list, the only ones a search may answer with.
  bool InRootList(Move move) const {
    for (int i = 0; i < shared->root_move_count; i++)
      if (shared->root_move_list[i].move == move) return true;
    return false;
  }
};

struct MateCase {
  const char* fen;
  int moves;
  const char* first;  // the only first move that mates so fast
};

const MateCase kMateCases[] = {
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2, "Ra6"},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 2, "Nf6+"},
    {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", 2, "Rg1+"},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -", 3, "Ra6+"},
    {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - -", 3, "Qg6+"},
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", 3, "Bc5+"},
};

class SmpMates : public SmpSearch, public ::testing::WithParamInterface<MateCase> {};

TEST_P(SmpMates, EightThreadsFindTheMateWithItsDistance) {
  const MateCase& c = GetParam();
  Threads(8);
  SetPosition(c.fen);
  Watchdog guard("a mate search");
  const int v = SearchTo(14);
  EXPECT_EQ(v, MATE - 2 * c.moves) << c.fen;
  EXPECT_EQ(MoveText(BestMove()), c.first) << c.fen;
  EXPECT_TRUE(mate_check::MoveMatesIn(tree, 1, wtm, BestMove(), c.moves)) << c.fen;
  EXPECT_TRUE(AllBlocksFree());
}

INSTANTIATE_TEST_SUITE_P(Smp, SmpMates, ::testing::ValuesIn(kMateCases));

TEST_F(SmpSearch, EightThreadsWinTheMaterialOneThreadWins) {
  struct Case {
    const char* fen;
    const char* first;
    int at_least;
  };
  const Case cases[] = {
      {"4k3/8/q7/3N4/8/8/4PP2/4K3 w - -", "Nc7+", 600},
      {"6k1/5ppp/8/8/3q4/8/5PPP/3R2K1 w - -", "Rxd4", 600},
      {"4k3/8/q7/3N4/8/8/4PP2/4K3 b - -", "Qa1+", 500},
      {"4k3/8/2p5/3p4/8/8/4P3/3QK3 w - -", "", 500},  // the poisoned pawn on d5 is left alone
  };
  for (const Case& c : cases) {
    Threads(8);
    SetPosition(c.fen);
    Watchdog guard("a material search");
    const int v = SearchTo(8);
    if (*c.first)
      EXPECT_EQ(MoveText(BestMove()), c.first) << c.fen;
    else
      EXPECT_NE(MoveText(BestMove()), "Qxd5") << c.fen;
    EXPECT_GE(v, c.at_least) << c.fen;
  }
}

TEST_F(SmpSearch, SplitsAreMadeAndEveryBlockComesBack) {
  Threads(4);
  SetPosition("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
  {
    Watchdog guard("a search with four threads");
    SearchTo(kSlowBuild ? 7 : 9);
  }
  EXPECT_GT(shared->split_count, 0);
  EXPECT_GT(shared->blocks_high_water, 0);
  EXPECT_TRUE(InRootList(BestMove()));
  EXPECT_TRUE(AllBlocksFree());
  // smp_nice with pondering off: the workers have ended, thread 0 is ready.
  EXPECT_EQ(RunningWorkerThreads(), 0);
  EXPECT_EQ(LoadAcquire(shared->threads_started), 0);
  EXPECT_EQ(LoadAcquire(shared->threads_ready), 1);
  EXPECT_EQ(LoadAcquire(shared->idle_threads), 0);
}

TEST_F(SmpSearch, WithOneThreadNothingSplits) {
  for (int limit : {0, 1}) {
    Threads(limit);
    SetPosition("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
    SearchTo(6);
    EXPECT_EQ(shared->split_count, 0) << limit;
    EXPECT_EQ(LoadAcquire(shared->idle_threads), 0) << limit;
    EXPECT_EQ(RunningWorkerThreads(), 0) << limit;
  }
}

TEST_F(SmpSearch, TheClockStopsEveryThreadPromptly) {
  Threads(8);
  SetPosition("rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -");
  shared->time_fixed = 30;  // 0.3 seconds
  shared->thinking = 1;
  const auto start = std::chrono::steady_clock::now();
  {
    Watchdog guard("a timed search");
    SearchTo(40);
  }
  const double seconds = SecondsSince(start);
  shared->thinking = 0;
  // Stopped inside an iteration, or at the end of one past the target.
  EXPECT_LT(seconds, 1.5);
  EXPECT_TRUE(InRootList(BestMove()));
  EXPECT_TRUE(AllBlocksFree());
  EXPECT_EQ(RunningWorkerThreads(), 0);
}

// With smp_nice off the workers stay between searches; after a stopped
// search every one of them must be back in its idle loop with no work.
TEST_F(SmpSearch, KeptWorkersComeBackIdleAfterAStoppedSearch) {
  Threads(8);
  shared->smp_nice = 0;
  SetPosition("2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -");
  shared->time_fixed = 30;
  shared->thinking = 1;
  {
    Watchdog guard("a stopped search");
    SearchTo(40);
  }
  shared->thinking = 0;
  EXPECT_TRUE(AllBlocksFree());
  EXPECT_EQ(RunningWorkerThreads(), 7);
  const auto start = std::chrono::steady_clock::now();
  while (LoadAcquire(shared->idle_threads) != 7 && SecondsSince(start) < 5)
    std::this_thread::yield();
  EXPECT_EQ(LoadAcquire(shared->idle_threads), 7);
  for (int t = 1; t < 8; t++) EXPECT_EQ(LoadRelaxed(shared->thread_work[t]), nullptr) << t;
}

// Workers started, kept, ended and started again, with the limit changing
// between searches: no search may hang, crash or come back without a move.
TEST_F(SmpSearch, HundredsOfShortSearchesInARow) {
  const char* const positions[] = {
      "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -",
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -",
      "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -",
      "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -",
      "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -",
      "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -",
      "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
  };
  const int count = sizeof positions / sizeof positions[0];
  const int searches = kSlowBuild ? 40 : 400;
  Watchdog guard("hundreds of searches", 300);
  const auto start = std::chrono::steady_clock::now();
  int64_t splits = 0;
  for (int i = 0; i < searches; i++) {
    Threads(2 + i % 3);
    shared->smp_nice = i % 4 != 0;
    SetPosition(positions[i % count]);
    InitializeHashTables();  // each search does its whole work again
    const int v = SearchTo(4 + i % 4);
    splits += shared->split_count;
    ASSERT_TRUE(InRootList(BestMove())) << i << " " << positions[i % count];
    ASSERT_GT(v, -MATE) << i;
    ASSERT_LT(v, MATE) << i;
    ASSERT_TRUE(AllBlocksFree()) << i;
  }
  std::printf("%d searches, %lld splits, %.2f s\n", searches, static_cast<long long>(splits),
              SecondsSince(start));
  EXPECT_GT(splits, searches);  // the searches did run in parallel
}

// A node split by hand: the position's root at ply 1, searched by thread 0
// (the test) and three workers. Without nested splits (split_min_percent far
// too high for any node) the blocks in use are exactly the participants.
class SmpSplit : public SmpSearch {
 protected:
  void SetUp() override {
    SmpSearch::SetUp();
    ResetSplitWarnings();
  }
  void StartWorkers(int limit, int group) {
    Threads(limit);
    StoreRelaxed(shared->split_group, group);
    StoreRelaxed(shared->split_min_percent, 1000);
    Watchdog guard("starting the workers");
    StartSearchThreads();
  }
  // The split fields and move selection of ply 1, as Search leaves them at
  // its split test.
  void PrepareNode(int alpha, int beta, int depth) {
    shared->depth_iteration = 2;  // also keeps the clock checks quiet
    tree->move_list_end[0] = tree->move_list;
    tree->in_check[1] =
        static_cast<uint8_t>(Attacked(tree, tree->position.king_square[wtm], wtm ^ 1));
    tree->hash_move[1] = 0;
    tree->next_status[1].phase = 1;
    tree->split_alpha = tree->split_value = alpha;
    tree->split_beta = beta;
    tree->split_side = wtm;
    tree->split_depth = depth;
    tree->split_ply = 1;
    tree->split_threat = 0;
    shared->split_count = shared->split_aborts = shared->blocks_high_water = 0;
    StoreRelaxed(shared->thread_work[0], tree);
  }
  int Split() {
    Watchdog guard("a split");
    return Thread(tree);
  }
};

TEST_F(SmpSplit, TheBestValueAndItsLineAreMerged) {
  StartWorkers(4, 4);
  SetPosition("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -");
  PrepareNode(-MATE, MATE, 4 * 6);
  ASSERT_EQ(Split(), 1);
  EXPECT_EQ(tree->split_best, MATE - 6);
  ASSERT_GE(tree->pv[1].pathl, 1);
  EXPECT_EQ(MoveText(tree->pv[1].path[1]), "Ra6+");
  EXPECT_TRUE(mate_check::MoveMatesIn(tree, 1, wtm, tree->pv[1].path[1], 3));
  EXPECT_EQ(shared->split_count, 1);
  EXPECT_EQ(shared->split_aborts, 0);
  EXPECT_GT(tree->nodes, 0u);
  EXPECT_TRUE(AllBlocksFree());
  EXPECT_EQ(LoadRelaxed(shared->thread_work[0]), tree);
}

// Only the capture of the queen reaches beta: its participant stops the
// others, and it (not the last move the selection handed out) is the node's
// move afterwards, which the node stores in the table and as a killer.
TEST_F(SmpSplit, ACutoffStopsTheOthersAndLeavesItsMoveAsTheNodesMove) {
  StartWorkers(4, 4);
  SetPosition("6k1/5ppp/8/8/3q4/8/5PPP/3R2K1 w - -");
  PrepareNode(300, 301, 4 * 4);
  ASSERT_EQ(Split(), 1);
  EXPECT_GE(tree->split_best, 301);
  EXPECT_EQ(shared->split_aborts, 1);
  EXPECT_EQ(MoveText(tree->current_move[1]), "Rxd4");
  EXPECT_TRUE(AllBlocksFree());
}

TEST_F(SmpSplit, AtMostSplitGroupThreadsTakePart) {
  for (int group : {2, 4}) {
    StartWorkers(4, group);
    SetPosition("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
    PrepareNode(-MATE, MATE, 4 * 3);
    ASSERT_EQ(Split(), 1) << group;
    // The count of blocks in use, taken before each one is handed out.
    EXPECT_EQ(shared->blocks_high_water, group - 1) << group;
    EXPECT_TRUE(AllBlocksFree()) << group;
  }
}

TEST_F(SmpSplit, NoSplitWithoutAnIdleThreadOrOnAStoppedNode) {
  Threads(4);
  SetPosition("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
  PrepareNode(-MATE, MATE, 12);
  for (int t = 1; t < 4; t++) shared->thread_work[t] = tree;  // all busy
  EXPECT_EQ(Split(), 0);
  for (int t = 1; t < 4; t++) shared->thread_work[t] = nullptr;
  tree->stop = 1;
  EXPECT_EQ(Split(), 0);
  tree->stop = 0;
  EXPECT_EQ(shared->split_count, 0);
  EXPECT_EQ(LoadRelaxed(shared->thread_work[0]), tree);
  EXPECT_TRUE(AllBlocksFree());
}

// The preparation of a block, without worker threads: thread 1's blocks are
// made here as its start would make them.
class SmpBlocks : public SmpSearch {
 protected:
  void SetUp() override {
    SmpSearch::SetUp();
    ResetSplitWarnings();
    for (int i = 1; i <= BLOCKS_PER_THREAD; i++) {
      SearchState*& slot = shared->blocks[BLOCKS_PER_THREAD + i];
      if (!slot) {
        slot = engine_fixture_detail::AllocateZeroed<SearchState>();
        slot->parent = FreeBlockMark();
      }
    }
    shared->thread_limit = 3;  // thread 2 never ran: its blocks do not exist
    shared->display_options = 128;
  }
  void TearDown() override {
    for (int i = 1; i <= MAX_THREADS * BLOCKS_PER_THREAD; i++)
      if (shared->blocks[i]) shared->blocks[i]->in_use = 0;
    blocks_in_use = 0;
    SmpSearch::TearDown();
  }
  void SetAllInUse(int first, int last, int value) {
    for (int i = first; i <= last; i++)
      if (shared->blocks[i]) shared->blocks[i]->in_use = value;
  }
};

TEST_F(SmpBlocks, AThreadGetsItsFirstFreeBlockAsACopyOfTheNode) {
  SetPosition("r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -");
  const int ply = 3;
  tree->split_ply = ply;
  tree->split_alpha = -20;
  tree->split_beta = 35;
  tree->split_value = -20;
  tree->split_side = 1;
  tree->split_depth = 17;
  tree->split_threat = 1;
  tree->pv[ply - 1].pathl = 5;
  tree->pv[ply - 1].path[4] = 1234;
  tree->pv[ply].path[5] = 4321;
  tree->killers[7][1] = 777;
  tree->killers[64][0] = 640;
  tree->repetition_count[0] = 3;
  tree->repetition_count[1] = 2;
  tree->repetition_list[0][2] = 0xabcdef;
  tree->repetition_list[1][1] = 0xfedcba;
  tree->status[2].reversible = 9;
  tree->status[3].enpassant = 20;
  tree->current_move[2] = 555;
  tree->in_check[3] = 1;
  tree->move_phase[2] = 8;
  tree->next_status[ply].phase = 6;
  tree->hash_move[ply] = 999;
  tree->pawn_entry.key = 0x5151;
  std::snprintf(tree->root_move_text, sizeof tree->root_move_text, "%s", "Bf5");
  SearchState* first = shared->blocks[BLOCKS_PER_THREAD + 1];
  first->in_use = 1;  // the first is taken: the second comes
  blocks_in_use = 1;
  SearchState* second = shared->blocks[BLOCKS_PER_THREAD + 2];
  second->nodes = 99;
  second->fail_highs = 5;
  second->stop = 1;
  second->split_best = 12;

  Lock(shared->lock_threads);
  SearchState* block = CopyToSMP(tree, 1);
  Unlock(shared->lock_threads);
  ASSERT_EQ(block, second);
  EXPECT_TRUE(SamePosition(block->position, tree->position));
  EXPECT_EQ(block->in_use, 1);
  EXPECT_EQ(block->stop, 0);
  EXPECT_EQ(block->nodes, 0u);
  EXPECT_EQ(block->fail_highs, 0);
  EXPECT_EQ(block->split_best, 0);
  EXPECT_EQ(block->pv[ply - 1].path[4], 1234u);
  EXPECT_EQ(block->pv[ply].path[5], 4321u);
  EXPECT_EQ(block->killers[7][1], 777u);
  EXPECT_EQ(block->killers[64][0], 640u);
  EXPECT_EQ(block->repetition_count[0], 3);
  EXPECT_EQ(block->repetition_list[0][2], 0xabcdefu);
  EXPECT_EQ(block->repetition_list[1][1], 0xfedcbau);
  EXPECT_EQ(block->status[2].reversible, 9);
  EXPECT_EQ(block->status[3].enpassant, 20);
  EXPECT_EQ(block->current_move[2], 555u);
  EXPECT_EQ(block->in_check[3], 1);
  EXPECT_EQ(block->move_phase[2], 8);
  EXPECT_EQ(block->next_status[ply].phase, 6);
  EXPECT_EQ(block->hash_move[ply], 999u);
  EXPECT_EQ(block->pawn_entry.key, 0x5151u);
  EXPECT_EQ(block->split_alpha, -20);
  EXPECT_EQ(block->split_beta, 35);
  EXPECT_EQ(block->split_side, 1);
  EXPECT_EQ(block->split_depth, 17);
  EXPECT_EQ(block->split_ply, ply);
  EXPECT_EQ(block->split_threat, 1);
  EXPECT_STREQ(block->root_move_text, "Bf5");
  EXPECT_EQ(block->move_list_end[ply], block->move_list);
  for (SearchState* worker : block->workers) EXPECT_EQ(worker, nullptr);
  // One block was already in use when this one was handed out.
  EXPECT_EQ(shared->blocks_high_water, 1);
}

TEST_F(SmpBlocks, ShortagesFallBackToOtherThreadsBlocksAndAreReportedFiveTimes) {
  tree->split_ply = 3;
  SetAllInUse(BLOCKS_PER_THREAD + 1, 2 * BLOCKS_PER_THREAD, 1);  // all of thread 1's
  StdoutCapture out;
  Lock(shared->lock_threads);
  SearchState* block = CopyToSMP(tree, 1);
  Unlock(shared->lock_threads);
  EXPECT_EQ(block, shared->blocks[1]);  // thread 0's first
  EXPECT_EQ(out.Take(), "WARNING.  optimal SMP block cannot be allocated, thread 1\n");

  // Nothing free anywhere (thread 2's missing blocks are skipped): no block.
  SetAllInUse(1, 3 * BLOCKS_PER_THREAD, 1);
  StdoutCapture none;
  for (int i = 0; i < 6; i++) {
    Lock(shared->lock_threads);
    EXPECT_EQ(CopyToSMP(tree, 2), nullptr);
    Unlock(shared->lock_threads);
  }
  std::string expected;
  for (int i = 2; i <= 7; i++) {
    if (i < 6) expected += "WARNING.  optimal SMP block cannot be allocated, thread 2\n";
    if (i <= 5) expected += "ERROR.  no SMP block can be allocated\n";
  }
  EXPECT_EQ(none.Take(), expected);
}

TEST_F(SmpBlocks, ARefutingBlocksMoveBecomesTheNodesMove) {
  SearchState* block = shared->blocks[BLOCKS_PER_THREAD + 1];
  tree->split_ply = 4;
  tree->split_beta = 50;
  tree->split_best = 10;
  tree->current_move[4] = 111;
  block->nodes = 10;
  block->stop = 0;
  block->current_move[4] = 222;
  CopyFromSMP(tree, block, 30);  // better, below beta: the node's move stays
  EXPECT_EQ(tree->split_best, 30);
  EXPECT_EQ(tree->current_move[4], 111u);
  block->current_move[4] = 333;
  CopyFromSMP(tree, block, 50);  // a refutation
  EXPECT_EQ(tree->split_best, 50);
  EXPECT_EQ(tree->current_move[4], 333u);
}

// The pawn hash table's entries are five words written one at a time; a
// copy that overlaps a write must never be taken for a whole entry.
PawnHashEntry PawnEntryFor(uint64_t key) {
  PawnHashEntry entry{};
  entry.key = key;
  entry.score = static_cast<int32_t>(key % 1000);
  for (int side = 0; side < 2; side++) {
    const uint8_t b = static_cast<uint8_t>(key >> (8 * side + 16));
    entry.shelter_kingside[side] = entry.shelter_efile[side] = entry.shelter_dfile[side] = b;
    entry.shelter_queenside[side] = entry.pawn_files[side] = entry.weak_count[side] = b;
    entry.passed_files[side] = entry.hidden_passed_files[side] = entry.candidate_files[side] = b;
  }
  entry.protected_passers = entry.outside_flags = entry.open_files = entry.protected_balance =
      static_cast<uint8_t>(key >> 40);
  return entry;
}

// Every field; padding is not compared.
bool SameEntry(const PawnHashEntry& a, const PawnHashEntry& b) {
  return a.key == b.key && a.score == b.score &&
         !std::memcmp(a.shelter_kingside, b.shelter_kingside,
                      offsetof(PawnHashEntry, protected_balance) + 1 -
                          offsetof(PawnHashEntry, shelter_kingside));
}

TEST(SmpTables, PawnEntriesAreStoredAndLoadedWhole) {
  PawnHashEntry slot{};
  const PawnHashEntry a = PawnEntryFor(0x1122334455667788ull);
  PawnHashEntry out = PawnEntryFor(7);
  EXPECT_FALSE(PawnHashLoad(&slot, a.key, &out));
  EXPECT_TRUE(SameEntry(out, PawnEntryFor(7)));  // untouched on a miss
  PawnHashStore(&slot, a);
  EXPECT_EQ(slot.key, a.key);  // stored keys stay plain
  ASSERT_TRUE(PawnHashLoad(&slot, a.key, &out));
  EXPECT_TRUE(SameEntry(out, a));
  // An entry being written (odd count in the last word's high half) is
  // neither read nor written by another thread.
  uint64_t last;
  std::memcpy(&last, reinterpret_cast<const char*>(&slot) + 32, sizeof last);
  last |= uint64_t{1} << 32;
  std::memcpy(reinterpret_cast<char*>(&slot) + 32, &last, sizeof last);
  EXPECT_FALSE(PawnHashLoad(&slot, a.key, &out));
  PawnHashStore(&slot, PawnEntryFor(99));
  EXPECT_EQ(slot.key, a.key);
  EXPECT_EQ(slot.score, a.score);
}

TEST(SmpTables, ConcurrentPawnEntriesAreNeverTakenTorn) {
  alignas(64) PawnHashEntry slot{};
  const PawnHashEntry entries[2] = {PawnEntryFor(0x0102030405060708ull),
                                    PawnEntryFor(0xa1b2c3d4e5f60718ull)};
  const int rounds = kSlowBuild ? 20000 : 2000000;
  std::atomic<int> ready{0};
  std::atomic<bool> stop{false};
  std::atomic<long> torn{0}, hits{0};
  auto start_together = [&ready] {
    ready++;
    while (ready.load() < 4) std::this_thread::yield();
  };
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; w++)
    threads.emplace_back([&, w] {
      start_together();
      for (int i = 0; i < rounds; i++) PawnHashStore(&slot, entries[(i + w) & 1]);
    });
  for (int r = 0; r < 2; r++)
    threads.emplace_back([&, r] {
      start_together();
      PawnHashEntry out;
      while (!stop.load(std::memory_order_relaxed)) {
        const PawnHashEntry& want = entries[r];
        if (PawnHashLoad(&slot, want.key, &out)) {
          hits++;
          if (!SameEntry(out, want)) torn++;
        }
      }
    });
  threads[0].join();
  threads[1].join();
  // The last entry written stays: its reader finds it at least then.
  const auto start = std::chrono::steady_clock::now();
  while (hits.load() == 0 && SecondsSince(start) < 10) std::this_thread::yield();
  stop = true;
  threads[2].join();
  threads[3].join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(hits.load(), 0);
}

// The transposition table: four positions share one bucket, each stores its
// own exact score, and every exact answer must be the prober's own.
TEST(SmpTables, ConcurrentTableEntriesAnswerOnlyTheirOwnPosition) {
  InitializeSearchTablesOnce();
  HashBucket* const saved_table = trans_ref;
  const int saved_mask = hash_mask, saved_log = log_hash;
  alignas(64) static HashBucket bucket;
  trans_ref = &bucket;
  hash_mask = 0;
  log_hash = 0;
  for (HashEntry& e : bucket.entries) e.contents = kEmptyHashContents, e.key = 0;
  const int rounds = kSlowBuild ? 20000 : 1000000;
  std::atomic<long> wrong{0}, exact{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      SearchState* tree = engine_fixture_detail::AllocateZeroed<SearchState>();
      tree->position.hash_key = (uint64_t{0x9e3779b97f4a7c15} * (t + 1)) << 1;
      tree->position.total_pieces[1] = 20;
      const int value = 100 * t + 7;
      for (int i = 0; i < rounds; i++) {
        HashStore(tree, 1, 20 + (i & 3), 1, kHashExactType, value, 0);
        int alpha = -MATE, threat = 0;
        if (HashProbe(tree, 1, 20, 1, &alpha, MATE, &threat) == kHashExact) {
          exact++;
          if (alpha != value) wrong++;
        }
      }
      ::operator delete(tree, std::align_val_t(128));
    });
  for (auto& thread : threads) thread.join();
  trans_ref = saved_table;
  hash_mask = saved_mask;
  log_hash = saved_log;
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(exact.load(), 0);
}

}  // namespace
