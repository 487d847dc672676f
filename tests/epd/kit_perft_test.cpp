// The kit's generator against published perft counts and against the
// engine's own perft on the same positions (the engine board is only an
// oracle here).
#include <gtest/gtest.h>

#include "board/board.h"
#include "kit_support.h"
#include "support/engine_fixture.h"
#include "tools/perft.h"

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr uint64_t kLeafBudget = 5000000;
#else
constexpr uint64_t kLeafBudget = 500000;
#endif

struct PerftCase {
  const char* name;
  const char* epd;
  uint64_t counts[5];  // depth 1 to 5; 0 where not listed
};

const PerftCase kPublished[] = {
    {"start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     {20, 400, 8902, 197281, 4865609}},
    {"kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     {48, 2039, 97862, 4085603, 0}},
    {"en_passant_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238, 674624}},
    {"promotions",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
     {6, 264, 9467, 422333, 0}},
    {"underpromotions", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", {24, 496, 9483, 182838, 3605103}},
    {"discovered",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
     {44, 1486, 62379, 2103487, 0}},
    {"middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
     {46, 2079, 89890, 3894594, 0}},
    {"most_moves", "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -", {218, 0, 0, 0, 0}},
};

TEST(KitPerftTest, PublishedCounts) {
  for (const PerftCase& c : kPublished) {
    ASSERT_TRUE(SetKitPosition(c.epd)) << c.name;
    for (int depth = 1; depth <= 5 && c.counts[depth - 1] && c.counts[depth - 1] <= kLeafBudget;
         depth++) {
      EXPECT_EQ(EPDEnumerate(static_cast<int16_t>(depth)), c.counts[depth - 1])
          << c.name << " depth " << depth;
      EXPECT_EQ(ply, 0);
    }
    EXPECT_EQ(EPDLimitFaultText(), nullptr);
  }
  ASSERT_TRUE(SetKitPosition(kPublished[0].epd));
  EXPECT_EQ(EPDEnumerate(0), 1u);
}

class KitPerftOracleTest : public EngineFixture {};

// Engine and kit agree on positions rich in special moves: en passant with
// pins, promotions with capture, castling through and out of check.
TEST_F(KitPerftOracleTest, MatchesTheEnginesPerft) {
  const char* positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3",
      "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3",
      "8/5k2/8/2Pp4/2B5/1K6/8/8 w - d6",
      "3k4/3p4/8/K1P4r/8/8/8/8 b - -",
      "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq -",
      "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq -",
      "2K2r2/4P3/8/8/8/8/8/3k4 w - -",
      "4k3/1P6/8/8/8/8/K7/8 w - -",
      "8/P1k5/K7/8/8/8/8/8 w - -",
      "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -",
      "rnbqkb1r/pp1p1ppp/2p5/4P3/2B5/8/PPP1NnPP/RNBQK2R w KQkq -",
      "r1bqkbnr/pppppppp/n7/8/8/P7/1PPPPPPP/RNBQKBNR b KQkq -",
  };
  for (const char* fen : positions) {
    ASSERT_TRUE(SetKitPosition(fen)) << fen;
    ASSERT_TRUE(SetupFen(fen)) << fen;
    for (int depth = 1; depth <= 4; depth++) {
      tree->move_list_end[0] = tree->move_list;
      tree->status[1] = tree->status[0];
      total_moves = 0;
      OptionPerft(tree, 1, depth, wtm);
      const uint64_t engine = total_moves;
      if (engine > kLeafBudget) break;
      EXPECT_EQ(EPDEnumerate(static_cast<int16_t>(depth)), engine) << fen << " depth " << depth;
    }
  }
}

TEST(KitPerftTest, DepthOutOfRangeFailsAtOnce) {
  ASSERT_TRUE(SetKitPosition("k7/8/8/8/8/8/8/K7 w - -"));
  EXPECT_EQ(EPDEnumerate(-1), 0u);
  EXPECT_STREQ(EPDLimitFaultText(), "EPDEnumerate: depth out of range");
  EPDLimitFaultClear();
  // Deeper than the history stacks: refused before it starts (it could
  // only have ended in the history overflow).
  EXPECT_EQ(EPDEnumerate(600), 0u);
  EXPECT_STREQ(EPDLimitFaultText(), "EPDEnumerate: depth out of range");
  EXPECT_EQ(ply, 0);
  EPDLimitFaultClear();
}

// Long lines in queen-rich positions fill the move tree before the history
// stacks: the generation that meets the limit fails (it used to end the
// process) and the kit goes back to its root intact.
TEST(KitPerftTest, MoveTreeOverflowFailsTheGeneration) {
  const char* root = "qqqqk3/qqqq4/8/8/8/8/QQQQ4/QQQQK3 w - -";
  ASSERT_TRUE(SetKitPosition(root));
  // Play the first quiet, non-checking legal move ply after ply.
  while (!EPDLimitFaultText() && ply < kEPDPlyLimit - 1) {
    EPDGenClean();
    if (EPDLimitFaultText()) break;
    EPDMove* pick = nullptr;
    for (int16_t i = 0; i < tse.count && !pick; i++)
      if (tse.base[i].tocp == cp_v0 && !(tse.base[i].flags & mf_chk)) pick = &tse.base[i];
    ASSERT_NE(pick, nullptr) << "ply " << ply;
    tse.cursor = pick;
    ASSERT_TRUE(EPDExecute(pick));
  }
  EXPECT_STREQ(EPDLimitFaultText(), "EPDGeneratePL: move tree size safety limit exceeded");
  EXPECT_LT(ply, kEPDPlyLimit - 1);
  EXPECT_EQ(EPDFetchMoveCount(), 0);
  EPDLimitFaultClear();
  EPDRetractAll();
  char* fields = EPDGenBasicCurrent();
  EXPECT_STREQ(fields, root);
  EPDMemoryFree(fields);
  EPDGenMoves();
  EXPECT_GT(EPDFetchMoveCount(), 0);
}

}  // namespace
