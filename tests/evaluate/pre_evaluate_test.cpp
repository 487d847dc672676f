// PreEvaluate: the trojan-horse patterns, the clearing of stored scores when
// the flag changes, and the fifty-move clearing.
#include <string>

#include "board/masks.h"
#include "support/eval_test_util.h"

namespace {

using eval_test::EvalTest;

// White king g1 behind h3 against a Black knight on g4 and pawn h5.
constexpr const char* kTrojan = "r2q2k1/ppp2ppp/8/7p/6n1/7P/PPP2PP1/R2Q1RK1 w - -";
constexpr const char* kTrojanNoRook = "3q2k1/ppp2ppp/8/7p/6n1/7P/PPP2PP1/R2Q1RK1 w - -";
constexpr const char* kQuiet = "r2q2k1/ppp2ppp/8/8/8/8/PPP2PPP/R2Q1RK1 w - -";

class PreEvaluateTest : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    // The messages are read at the default levels, whatever other suites
    // of this process left behind.
    shared->display_options = 0xcff;
    saved_ref_ = trans_ref;
    saved_size_ = hash_table_size;
    trans_ref = buckets_;
    hash_table_size = 2;
    // Start every test with the flag off and remembered as off.
    Load(kQuiet);
    Run();
  }
  void TearDown() override {
    Load(kQuiet);
    Run();
    trans_ref = saved_ref_;
    hash_table_size = saved_size_;
  }

  std::string Run() {
    testing::internal::CaptureStdout();
    PreEvaluate(tree);
    return testing::internal::GetCapturedStdout();
  }

  HashBucket buckets_[2];
  HashBucket* saved_ref_ = nullptr;
  uint64_t saved_size_ = 0;
};

TEST_F(PreEvaluateTest, PatternSetsTheFlagAndClearsOnce) {
  for (HashBucket& b : buckets_)
    for (HashEntry& e : b.entries) e.contents = 0x1234567876543210ull, e.key = 99 ^ e.contents;
  pawn_hash_table[5].key = 77;
  Load(kTrojan);
  EXPECT_EQ(Run(), "              trojan check enabled\n              clearing hash tables\n");
  EXPECT_EQ(shared->trojan_check, 1);
  for (const HashBucket& b : buckets_)
    for (const HashEntry& e : b.entries) {
      EXPECT_EQ(e.contents, (0x1234567876543210ull & mask_clear_entry) | 0x10000);
      EXPECT_EQ(e.key ^ e.contents, 99u);  // the entry still matches its position
    }
  EXPECT_EQ(pawn_hash_table[5].key, 0u);
  EXPECT_EQ(Run(), "");  // unchanged flag: nothing to clear
  Load(kQuiet);
  EXPECT_EQ(Run(), "              clearing hash tables\n");
  EXPECT_EQ(shared->trojan_check, 0);
}

TEST_F(PreEvaluateTest, NoRookNoFlag) {
  Load(kTrojanNoRook);
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(shared->trojan_check, 0);
}

TEST_F(PreEvaluateTest, MirroredPatternsCountToo) {
  for (const char* fen : {"1kr5/1pp5/p7/1N6/P7/8/5PPP/3QR1K1 w - -",       // Black king b8, a6 / a4
                          "r2q2k1/5ppp/8/p7/1n6/P7/1PP5/1KR1Q3 b - -"}) {  // White king b1, a3 / a5
    Load(fen);
    Run();
    EXPECT_EQ(shared->trojan_check, 1) << fen;
    Load(kQuiet);
    Run();
  }
}

TEST_F(PreEvaluateTest, FiftyMoveFixClearsScoresEveryTime) {
  Load(kQuiet);
  tree->status[0].reversible = 81;
  tree->pawn_entry.key = 5;
  EXPECT_EQ(Run(), "              clearing hash tables (50 moves fix)\n");
  EXPECT_EQ(tree->pawn_entry.key, 0u);
  EXPECT_EQ(Run(), "              clearing hash tables (50 moves fix)\n");
  tree->status[0].reversible = 80;
  EXPECT_EQ(Run(), "");
}

TEST_F(PreEvaluateTest, TrojanPenaltyHitsOnlyTheRootSide) {
  // The flag is global; the penalty needs the root side's king on e-h with
  // the h-file empty and enemy queen and rook with attack material.
  Load("r2q2k1/ppp2pp1/2n5/8/8/8/PPP2PP1/1K1Q1RB1 b - -");
  shared->trojan_check = 1;
  shared->root_side = black;
  Score();
  tree->tropism[white] = 0;
  const int hit = EvaluateKings(tree, 1, black);
  shared->root_side = white;
  Score();
  tree->tropism[white] = 0;
  const int spared = EvaluateKings(tree, 1, black);
  EXPECT_EQ(spared - hit, 600);
  shared->trojan_check = 0;
}

}  // namespace
