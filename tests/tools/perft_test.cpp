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

// Positions built around the moves whose legality the last ply decides by
// testing the king: en passant captures that uncover a slider on the rank or
// that give check, castling through or into check and castling that gives
// check, promotions out of and into check, pins and discovered checks, and
// stalemates. Published leaf counts, one depth each (all within a few
// million leaves, so every build runs them).
TEST_F(PerftTest, PinsChecksAndEnPassant) {
  struct Tricky {
    const char* name;
    const char* fen;
    int depth;
    uint64_t count;
  };
  const Tricky tricky[] = {
      {"en passant uncovers a rook", "3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
      {"en passant uncovers a bishop", "8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
      {"en passant gives check", "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 6, 1440467},
      {"short castling gives check", "5k2/8/8/8/8/8/8/4K2R w K - 0 1", 6, 661072},
      {"long castling gives check", "3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", 6, 803711},
      {"castling rights", "r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
      {"castling prevented", "r3k2r/8/3Q4/8/8/5q2/8/R3K2R b KQkq - 0 1", 4, 1720476},
      {"promotion out of check", "2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
      {"discovered check", "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1", 5, 1004658},
      {"promotion gives check", "4k3/1P6/8/8/8/8/K7/8 w - - 0 1", 6, 217342},
      {"under-promotion gives check", "8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
      {"self stalemate", "K1k5/8/P7/8/8/8/8/8 w - - 0 1", 6, 2217},
      {"stalemate and mate", "8/k1P5/8/1K6/8/8/8/8 w - - 0 1", 7, 567584},
      {"stalemate and mate, knight and queen", "8/8/2k5/5q2/5n2/8/5K2/8 b - - 0 1", 4, 23527},
  };
  for (const Tricky& t : tricky) {
    ASSERT_TRUE(SetupFen(t.fen)) << t.name;
    EXPECT_EQ(RunPerft(t.depth), t.count) << t.name;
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
