// Memory-node discovery: the kernel's list format, a sysfs-style node tree,
// and the discovery's report and node choices on made-up systems.
#include "platform/numa.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

CpuSet Cpus(std::initializer_list<int> cpus) {
  // The braces matter: Add puts processors into an existing set, so the words have to start at
  // zero for the comparisons to mean anything.
  CpuSet set{};
  for (int cpu : cpus) set.Add(cpu);
  return set;
}

CpuSet Range(int first, int last) {
  CpuSet set{};
  for (int cpu = first; cpu <= last; cpu++) set.Add(cpu);
  return set;
}

// Compares every word rather than just the first, so a difference at processor 64 or above counts
// too.
bool SameSet(const CpuSet& a, const CpuSet& b) {
  for (int w = 0; w < CpuSet::kWords; w++)
    if (a.words[w] != b.words[w]) return false;
  return true;
}

TEST(SmpNuma, ParsesKernelLists) {
  struct Case {
    const char* text;
    CpuSet set;
    int64_t highest;
  };
  // Each row pairs a list with the exact set and highest number. "60-70" crosses a word boundary:
  // 60 to 63 fall in word 0 and 64 to 70 in word 1. An empty list is valid and gives an empty set
  // with -1 as its highest number.
  const Case cases[] = {
      {"0\n", Cpus({0}), 0},
      {"0-3\n", Range(0, 3), 3},
      {"0-3,8-11\n", Cpus({0, 1, 2, 3, 8, 9, 10, 11}), 11},
      {"1,5,7", Cpus({1, 5, 7}), 7},
      {"0-63\n", Range(0, 63), 63},
      {"60-70\n", Range(60, 70), 70},
      {"\n", CpuSet{}, -1},
      {"", CpuSet{}, -1},
      // Numbers beyond the set still count for the highest.
      {"0,2000\n", Cpus({0}), 2000},
  };
  for (const auto& c : cases) {
    CpuSet set;
    // Starts at a value no row expects, so a parser that returns 1 without writing the highest
    // number fails, even for the empty lists.
    int64_t highest = 99;
    ASSERT_EQ(ParseCpuList(c.text, &set, &highest), 1) << c.text;
    EXPECT_TRUE(SameSet(set, c.set)) << c.text;
    EXPECT_EQ(highest, c.highest) << c.text;
  }
}

TEST(SmpNuma, RefusesMalformedLists) {
  // Covers a missing end, a reversed range, empty items, stray characters and blanks. 2000 parses
  // in the test above although it lies beyond the set, but 12345678 is refused, so the size of a
  // number is limited as well. The outputs are not checked after a refusal.
  for (const char* text :
       {"a", "1-", "-1", "3-1", "1,,2", "1,", "1 2", "0-3;4", "12345678", " 1"}) {
    CpuSet set;
    int64_t highest;
    EXPECT_EQ(ParseCpuList(text, &set, &highest), 0) << text;
  }
}

// Owns a directory under the system's temporary path that stands in for the node tree. It is
// emptied before use and removed with the object, so each test sees just the entries it wrote.
class FakeNodeTree {
 public:
  FakeNodeTree() {
    // Two trees alive at once in a process have different addresses and so different directories.
    root_ = std::filesystem::temp_directory_path() /
            ("bramik-numa-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~FakeNodeTree() { std::filesystem::remove_all(root_); }
  // Parent directories are made on demand, so a name such as "node0/cpulist" needs no preparation.
  void Write(const std::string& name, const std::string& text) {
    const auto path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the text is in the file before a
    // reader opens it.
    std::ofstream(path) << text;
  }
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

TEST(SmpNuma, ReadsTheNodesAndTheirProcessorsFromANodeTree) {
  FakeNodeTree tree;
  tree.Write("online", "0-1,3\n");
  tree.Write("node0/cpulist", "0-3,8-11\n");
  tree.Write("node1/cpulist", "4-7,12-15\n");
  tree.Write("node2/cpulist", "16-19\n");  // not online: ignored
  tree.Write("node3/cpulist", "64-65\n");
  auto query = std::make_unique<NumaQuery>();
  ReadNumaQuery(tree.root(), nullptr, query.get());
  EXPECT_EQ(query->nodes_known, 1);
  EXPECT_EQ(query->highest_node, 3);
  // Processors 0-3 give 0x000f and 8-11 give 0x0f00, together 0x0f0f.
  EXPECT_EQ(query->node_mask[0], 0x0f0fu);
  EXPECT_EQ(query->node_mask[1], 0xf0f0u);
  EXPECT_EQ(query->node_mask[2], 0u);
  EXPECT_EQ(query->node_mask[3], 0u);  // beyond the 64-bit mask, but still processors
  EXPECT_TRUE(SameSet(query->node_cpus[3], Cpus({64, 65})));

  // Only the processors this process may use are kept.
  const CpuSet allowed = Range(0, 5);
  // The same query is filled again, so results of the first read must not linger. Allowing 0 to 5
  // leaves node 0 with 0-3 (0x0f), node 1 with 4 and 5 (0x30) and node 3 with nothing.
  ReadNumaQuery(tree.root(), &allowed, query.get());
  EXPECT_EQ(query->node_mask[0], 0x0fu);
  EXPECT_EQ(query->node_mask[1], 0x30u);
  EXPECT_TRUE(query->node_cpus[3].Empty());
}

TEST(SmpNuma, WithoutAUsableNodeListTheNodesAreUnknown) {
  // A null pointer means that no "online" entry is written; "zero" is an entry that does not
  // parse. The cast gives both list elements one type, without which the loop would not compile.
  for (const char* online : {static_cast<const char*>(nullptr), "zero\n"}) {
    FakeNodeTree tree;
    if (online) tree.Write("online", online);
    auto query = std::make_unique<NumaQuery>();
    ReadNumaQuery(tree.root(), nullptr, query.get());
    EXPECT_EQ(query->nodes_known, 0);
    EXPECT_EQ(query->highest_node, -1);
  }
}

struct Discovery {
  std::unique_ptr<NumaState> state = std::make_unique<NumaState>();
  std::string report;
};

Discovery Discover(const NumaQuery& query) {
  Discovery d;
  NumaDiscover(query, d.state.get(), &d.report);
  return d;
}

// Fills both forms of each node's processors, the 64-bit mask and the first word of the full set,
// so that they agree as they do after a real read.
std::unique_ptr<NumaQuery> TwoNodes(uint64_t mask0, uint64_t mask1) {
  auto query = std::make_unique<NumaQuery>();
  query->nodes_known = 1;
  query->highest_node = 1;
  query->node_mask[0] = mask0;
  query->node_mask[1] = mask1;
  query->node_cpus[0].words[0] = mask0;
  query->node_cpus[1].words[0] = mask1;
  return query;
}

// One query is built up step by step: nothing known, then known nodes with a highest number of -1,
// then a single node 0. All three must give the same report.
TEST(SmpNuma, OneNodeOrNoNodeInformationIsSmp) {
  auto query = std::make_unique<NumaQuery>();
  query->highest_node = -1;
  EXPECT_EQ(Discover(*query).report, "System is SMP, not NUMA.\n");  // nothing known
  query->nodes_known = 1;
  EXPECT_EQ(Discover(*query).report, "System is SMP, not NUMA.\n");  // the query failed
  query->highest_node = 0;
  query->node_cpus[0] = Range(0, 14);
  query->ideal_known = 1;
  const Discovery d = Discover(*query);
  EXPECT_EQ(d.report, "System is SMP, not NUMA.\n");
  EXPECT_EQ(d.state->fSystemIsNUMA, 0);
  EXPECT_EQ(NumaNodeOfThread(*d.state, 5), 0u);
}

// Processor 5 is bit 5 of 0xf0, so it belongs to node 1 and the two nodes trade places. The
// listing is printed before the exchange and shows the old numbering; the mask and the full set
// must both move.
TEST(SmpNuma, ListsTheNodesAndMovesTheMainThreadsNodeToZero) {
  auto query = TwoNodes(0x0f, 0xf0);
  query->ideal_known = 1;
  query->ideal = 5;
  const Discovery d = Discover(*query);
  EXPECT_EQ(d.report,
            "System is NUMA. 2 nodes reported by Windows\n"
            "Node 0 CPUs: 0 1 2 3 \n"
            "Node 1 CPUs: 4 5 6 7 \n"
            "Current ideal CPU is 5\n"
            "Exchanging nodes 0 and 1\n");
  EXPECT_EQ(d.state->fSystemIsNUMA, 1);
  EXPECT_EQ(d.state->ullProcessorMask[0], 0xf0u);
  EXPECT_EQ(d.state->ullProcessorMask[1], 0x0fu);
  EXPECT_TRUE(d.state->node_cpus[0].Has(5));
}

TEST(SmpNuma, FindsTheIdealProcessorAnywhereInTheMask) {
  auto query = TwoNodes(0x00000000ffffffffull, 0xffffffff00000000ull);
  query->ideal_known = 1;
  // Bit 40 lies in the upper half of the mask, where a test made with a 32-bit shift would miss
  // it.
  query->ideal = 40;
  const Discovery d = Discover(*query);
  EXPECT_NE(d.report.find("Exchanging nodes 0 and 1\n"), std::string::npos) << d.report;
  EXPECT_EQ(d.state->ullProcessorMask[0], 0xffffffff00000000ull);
}

TEST(SmpNuma, LeavesTheNodesAloneWhenTheIdealProcessorSaysNothing) {
  struct Case {
    int ideal_known;
    uint32_t ideal;
    const char* ending;
  };
  const Case cases[] = {
      {1, 64, "Current ideal CPU is 64\n"}, {1, 0xffffffffu, "Current ideal CPU is 4294967295\n"},
      {1, 2, "Current ideal CPU is 2\n"},    // already on node 0
      {1, 20, "Current ideal CPU is 20\n"},  // on no node
      {0, 5, "Node 1 CPUs: 4 5 6 7 \n"},     // cannot be asked
  };
  for (const auto& c : cases) {
    auto query = TwoNodes(0x0f, 0xf0);
    query->ideal_known = c.ideal_known;
    query->ideal = c.ideal;
    const Discovery d = Discover(*query);
    const std::string ending = c.ending;
    // Keeps the subtraction below from wrapping around, which would make substr throw instead of
    // reporting a failed check.
    ASSERT_GE(d.report.size(), ending.size());
    // Comparing the end of the report also proves that no "Exchanging nodes" line follows.
    EXPECT_EQ(d.report.substr(d.report.size() - ending.size()), ending) << d.report;
    EXPECT_EQ(d.state->ullProcessorMask[0], 0x0fu) << c.ideal;
  }
}

TEST(SmpNuma, CapsTheNodeCountAt256) {
  auto query = std::make_unique<NumaQuery>();
  query->nodes_known = 1;
  query->highest_node = 300;
  // Node n gets processor n in its full set while the 64-bit masks are left unset, so the nodes
  // from 64 up can be listed correctly from the full sets alone.
  for (int n = 0; n < kNumaMaxNodes; n++) query->node_cpus[n].Add(n);
  const Discovery d = Discover(*query);
  EXPECT_EQ(d.report.rfind("System is NUMA. 256 nodes reported by Windows\n", 0), 0u);
  EXPECT_NE(d.report.find("Node 255 CPUs: 255 \n"), std::string::npos);
  EXPECT_EQ(d.report.find("Node 256"), std::string::npos);
  // The field holds the highest node number, not the count: 256 nodes give 255.
  EXPECT_EQ(d.state->ulNumaNodes, 255u);
  EXPECT_EQ(d.state->fSystemIsNUMA, 1);
}

// The report still calls the system NUMA and lists the empty node, but the flag that turns
// placement on must end up 0.
TEST(SmpNuma, ANodeWithoutProcessorsSwitchesNodePlacementOff) {
  auto query = TwoNodes(0x0f, 0);
  query->ideal_known = 1;
  query->ideal = 1;
  const Discovery d = Discover(*query);
  EXPECT_EQ(d.report,
            "System is NUMA. 2 nodes reported by Windows\n"
            "Node 0 CPUs: 0 1 2 3 \n"
            "Node 1 CPUs: \n"
            "Current ideal CPU is 1\n");
  EXPECT_EQ(d.state->fSystemIsNUMA, 0);
}

// With highest node numbers 1 and 2 there are two and three nodes: 5 modulo 2 is 1 and 5 modulo 3
// is 2. NumaNextNode advances before it returns, so a fresh state gives node 1 first and wraps to
// 0 after 2.
TEST(SmpNuma, ThreadsGetTheirNodeByNumberAndStartOnTheNodesInTurn) {
  NumaState two{};
  two.ulNumaNodes = 1;
  NumaState three{};
  three.ulNumaNodes = 2;
  EXPECT_EQ(NumaNodeOfThread(two, 5), 1u);
  EXPECT_EQ(NumaNodeOfThread(three, 5), 2u);
  EXPECT_EQ(NumaNodeOfThread(three, 0), 0u);
  uint32_t order[5];
  for (auto& node : order) node = NumaNextNode(&three);
  EXPECT_EQ(std::vector<uint32_t>(order, order + 5), (std::vector<uint32_t>{1, 2, 0, 1, 2}));
}

TEST(SmpNuma, AllocatesZeroedAlignedMemory) {
  for (int tid : {0, 3}) {
    auto* bytes = static_cast<unsigned char*>(WinMalloc(100000, tid));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 128, 0u);
    bool zero = true;
    for (int i = 0; i < 100000; i++) zero = zero && bytes[i] == 0;
    EXPECT_TRUE(zero);
    // Writing the last byte checks that the whole requested size is usable, not just readable.
    bytes[99999] = 1;
    WinFree(bytes);
  }
}

}  // namespace

namespace {

// Node placement on a made-up system of two one-processor nodes, with real
// processors of this machine: the binding really happens.
class SmpNumaPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before anything can skip the test, because TearDown runs after a skip too and puts
    // this set back.
    ASSERT_TRUE(PlatformGetAffinity(&original_));
    int found = 0;
    // Takes the first two processors this process may use, since binding to one outside its
    // allowed set could be refused.
    for (int cpu = 0; cpu < 64 * CpuSet::kWords && found < 2; cpu++)
      if (original_.Has(cpu)) cpus_[found++] = cpu;
    if (found < 2) GTEST_SKIP() << "needs two processors";
    state_ = std::make_unique<NumaState>();
    state_->fSystemIsNUMA = 1;
    state_->ulNumaNodes = 1;
    for (int n = 0; n < 2; n++) {
      state_->node_cpus[n].Add(cpus_[n]);
      state_->ullProcessorMask[n] = state_->node_cpus[n].words[0];
    }
  }
  // NumaStart leaves the calling thread bound to node 0; without this the binding would carry over
  // into later tests.
  void TearDown() override { PlatformSetAffinity(original_); }

  CpuSet original_{};
  int cpus_[2] = {0, 0};
  std::unique_ptr<NumaState> state_;
};

// Written by the started thread and read by the test after joining it, so the plain set needs no
// lock.
CpuSet started_on{};
std::atomic<int> started_done{0};
void RecordAffinity(int) {
  PlatformGetAffinity(&started_on);
  started_done.store(1);
}

TEST_F(SmpNumaPlacement, AllocatesFreshZeroedPagesAndRestoresTheCallersProcessors) {
  // Five bytes more than three 4096-byte pages, so the size is no whole number of pages and the
  // last byte, written below, falls on a fourth.
  auto* bytes = static_cast<unsigned char*>(NumaAllocate(*state_, 3 * 4096 + 5, 1));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % 128, 0u);
  bool zero = true;
  for (int i = 0; i < 3 * 4096 + 5; i++) zero = zero && bytes[i] == 0;
  EXPECT_TRUE(zero);
  bytes[3 * 4096 + 4] = 7;
  CpuSet now;
  ASSERT_TRUE(PlatformGetAffinity(&now));
  EXPECT_TRUE(SameSet(now, original_));
  NumaFree(*state_, bytes);
}

TEST_F(SmpNumaPlacement, StartsThreadsOnTheNextNodeAndReturnsTheCallerToNodeZero) {
  started_done = 0;
  // The state starts at node 0 and the node number advances first, so this thread runs on node 1.
  // Unlike NumaAllocate, the call does not restore the caller's earlier processors but binds the
  // caller to node 0.
  PlatformThread* thread = NumaStart(state_.get(), RecordAffinity, 0);
  ASSERT_NE(thread, nullptr);
  PlatformJoinThread(thread);
  EXPECT_EQ(started_done.load(), 1);
  EXPECT_EQ(state_->ulNumaNode, 1u);
  EXPECT_TRUE(SameSet(started_on, state_->node_cpus[1]));
  CpuSet now;
  ASSERT_TRUE(PlatformGetAffinity(&now));
  EXPECT_TRUE(SameSet(now, state_->node_cpus[0]));
  // The next thread goes to node 0 again.
  thread = NumaStart(state_.get(), RecordAffinity, 0);
  PlatformJoinThread(thread);
  EXPECT_TRUE(SameSet(started_on, state_->node_cpus[0]));
}

}  // namespace
