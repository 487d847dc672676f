// The tablebase line on the generated three-men tables: its move numbers,
// marks and end, and the castling status that keeps it quiet.
#include <gtest/gtest.h>

#include <string>

#include "egtb/cache.h"
#include "egtb/probe.h"
#include "egtb/registry.h"
#include "support/engine_setup.h"
#include "tb_fixture.h"

namespace {

using namespace tb_test;

// Each test starts from registered tables, a new cache and known display settings; the shared
// engine state it changes outlives the fixture object, so TearDown has to put it back.
class TablebaseLine : public TablesFixture {
 protected:
  void SetUp() override {
    InitializeEngineOnce();
    ASSERT_EQ(Register(BRAMIK_TB3_DIR), 3);
    InstallCache(1048576);
    EGTB_setup = 1;
    saved_options_ = shared->display_options;
    // 0xcff includes bit 64, the one that the numbering test clears to get a line without move
    // numbers.
    shared->display_options = 0xcff;
    shared->move_number = 1;
  }
  void TearDown() override {
    EGTB_setup = 0;
    shared->display_options = saved_options_;
    TablesFixture::TearDown();
  }
  // The castling arguments are written after SetupFen, since setting up the position would
  // otherwise decide the status. The key is taken just before the call, so a move left unmade by
  // EGTBPV would show as a changed key.
  std::string Line(const char* fen, int white_castle = 0, int black_castle = 0) {
    EXPECT_TRUE(SetupFen(fen));
    SearchState* tree = shared->blocks[0];
    tree->status[0].castle[white] = static_cast<int8_t>(white_castle);
    tree->status[0].castle[black] = static_cast<int8_t>(black_castle);
    const uint64_t key = tree->position.hash_key;
    testing::internal::CaptureStdout();
    EGTBPV(tree, wtm);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tree->position.hash_key, key) << "the position is as before";
    return out;
  }
  int saved_options_ = 0;
};

TEST_F(TablebaseLine, NumbersMarksAndTheMateThatEndsIt) {
  const std::string white = Line("8/8/8/4k3/8/8/8/KQ6 w - -");
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(white.rfind("1. ", 0), 0u) << white;
  EXPECT_NE(white.find(" 2. "), std::string::npos);
  EXPECT_EQ(white.substr(white.size() - 2), "#\n");
  EXPECT_EQ(white.find("#!"), std::string::npos);  // a mate is never marked
  const std::string black = Line("8/8/8/4k3/8/8/8/KQ6 b - -");
  EXPECT_EQ(black.rfind("1. ... K", 0), 0u) << black;
  // The newline is not counted in next - at, so a row of 80 characters plus its newline still
  // passes.
  for (size_t at = 0, next; at < black.size(); at = next + 1) {
    next = black.find('\n', at);
    EXPECT_LE(next - at, 80u);
  }
  shared->display_options &= ~64;
  const std::string plain = Line("8/8/8/4k3/8/8/8/KQ6 w - -");
  EXPECT_EQ(plain[0], ' ') << plain;
  EXPECT_EQ(plain.find("1."), std::string::npos);
}

TEST_F(TablebaseLine, WhiteCastlingStatusSilencesItBlacksDoesNot) {
  EXPECT_EQ(Line("4k3/8/8/8/8/8/8/4K2Q w - -", 1, 0), "");
  // Same position as above, so only the castling status can account for the different result.
  EXPECT_NE(Line("4k3/8/8/8/8/8/8/4K2Q w - -", 0, 3), "");
  EXPECT_EQ(Line("4k3/8/8/8/8/8/8/4K3 w - -"), "");  // no table for two kings
  // This position printed a line in the test above; here the cleared flag alone silences it.
  EGTB_setup = 0;
  EXPECT_EQ(Line("8/8/8/4k3/8/8/8/KQ6 w - -"), "");
}

}  // namespace
