// Perft against the published leaf counts: a check of generation, make and
// unmake together. Depths shrink in builds with assertions or sanitizers,
// which run many times slower.
#include "tools/perft.h"

#include <gtest/gtest.h>

#include "board/board.h"
#include "support/engine_fixture.h"

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr uint64_t kLeafBudget = 6000000;
constexpr bool kFastBuild = true;
#else
constexpr uint64_t kLeafBudget = 1000000;
constexpr bool kFastBuild = false;
#endif

struct PerftCase {
  const char* name;
  const char* fen;
  uint64_t counts[6];  // depth 1 to 6; 0 where not listed
};

const PerftCase kCases[] = {
    {"start",
     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     {20, 400, 8902, 197281, 4865609, 119060324}},
    {"kiwipete",
     "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
     {48, 2039, 97862, 4085603, 193690690, 0}},
    {"rook_endgame",
     "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
     {14, 191, 2812, 43238, 674624, 11030083}},
    {"promotions",
     "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
     {6, 264, 9467, 422333, 15833292, 0}},
    {"discovered",
     "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
     {44, 1486, 62379, 2103487, 89941194, 0}},
    {"middlegame",
     "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594, 164075551, 0}},
};

uint64_t RunPerft(int depth) {
  SearchState* tree = shared->blocks[0];
  tree->move_list_end[0] = tree->move_list;
  tree->status[1] = tree->status[0];
  total_moves = 0;
  OptionPerft(tree, 1, depth, wtm);
  return total_moves;
}

class PerftTest : public EngineFixture {};

// Every depth whose count fits the build's budget.
TEST_F(PerftTest, PublishedCountsWithinBudget) {
  for (const PerftCase& c : kCases) {
    ASSERT_TRUE(SetupFen(c.fen)) << c.name;
    for (int depth = 1; depth <= 6 && c.counts[depth - 1] && c.counts[depth - 1] <= kLeafBudget;
         depth++)
      EXPECT_EQ(RunPerft(depth), c.counts[depth - 1]) << c.name << " depth " << depth;
  }
}

// The deeper counts, in optimised builds only (a few seconds there).
TEST_F(PerftTest, DeepCounts) {
  if (!kFastBuild) GTEST_SKIP() << "deep perft runs in optimised builds only";
  struct Deep {
    int index, depth;
  };
  const Deep deep[] = {{0, 6}, {2, 6}, {3, 5}};
  for (const Deep& d : deep) {
    const PerftCase& c = kCases[d.index];
    ASSERT_TRUE(SetupFen(c.fen));
    EXPECT_EQ(RunPerft(d.depth), c.counts[d.depth - 1]) << c.name << " depth " << d.depth;
  }
}

// The game position is unchanged afterwards, and ply 0's list end is where the
// caller set it.
TEST_F(PerftTest, LeavesPositionUnchanged) {
  ASSERT_TRUE(SetupFen(kCases[1].fen));
  const Position before = tree->position;
  const PlyStatus status = tree->status[0];
  EXPECT_EQ(RunPerft(3), kCases[1].counts[2]);
  EXPECT_TRUE(SamePosition(before, tree->position));
  EXPECT_EQ(std::memcmp(&status, &tree->status[0], sizeof(PlyStatus)), 0);  // four plain bytes
  EXPECT_EQ(tree->repetition_count[0], 0);
  EXPECT_EQ(tree->repetition_count[1], 0);
}

// A position where the side to move could take the king is not counted.
TEST_F(PerftTest, KingCaptureNotCounted) {
  // Black's king stands in check with White to move: the previous move was
  // illegal, so nothing below it counts.
  ASSERT_TRUE(SetupFen("4k3/8/8/8/8/8/8/4RK2 w - -"));
  EXPECT_EQ(RunPerft(1), 0u);
  EXPECT_EQ(RunPerft(2), 0u);
}

// A count never runs past the per-ply records: a huge depth in stalemate
// returns at once, and a call at the last record counts nothing.
TEST_F(PerftTest, DepthBeyondThePlyRecordsStops) {
  ASSERT_TRUE(SetupFen("8/8/8/8/8/k7/p7/K7 w - -"));  // White is stalemated
  EXPECT_EQ(RunPerft(200), 0u);
  ASSERT_TRUE(SetupFen("7k/8/8/8/8/8/8/K7 w - -"));
  tree->move_list_end[0] = tree->move_list;
  tree->status[1] = tree->status[0];
  total_moves = 0;
  OptionPerft(tree, MAXPLY, 3, wtm);  // called at the last record: counts nothing
  EXPECT_EQ(total_moves, 0u);
}

}  // namespace
