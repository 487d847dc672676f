// Static exchange (Swap) and the quiescence search.
#include "evaluate/evaluate.h"
#include "support/search_fixture.h"

namespace {

// One exchange to be judged by Swap. The move is given as bare square numbers counted along the
// ranks from a1, so d1 is 3, e4 is 28 and d5 is 35.
struct SwapCase {
  const char* name;
  const char* fen;
  int from, to;  // squares, a1 = 0
  // Net material for the side that makes the first capture, in units where a pawn counts 100, a
  // minor piece 300, a rook 500 and a queen 900.
  int expected;
};

// Sums such as 100 - 500 show the trade: the rook wins a pawn and is then lost. With doubled rooks
// the balance runs 500 - 500 + 500 = 500; once the black king can recapture as well, another 500
// goes and the result is 0. In the last case the queen on g2 attacks d5 only after the bishop has
// left f3, so the balance is 300 - 300 + 100 = 100.
const SwapCase kSwapCases[] = {
    {"rook takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/8/3RK3 w - -", 3, 35, 100 - 500},
    {"queen takes pawn defended by pawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - -", 3, 35, 100 - 900},
    {"pawn takes undefended knight", "4k3/8/8/3n4/4P3/8/8/4K3 w - -", 28, 35, 300},
    {"doubled rooks win the exchange on the file", "3r3k/3r4/8/8/8/8/3R4/3RK3 w - -", 11, 51, 500},
    {"the king joins the exchange", "3rk3/3r4/8/8/8/8/3R4/3RK3 w - -", 11, 51, 0},
    {"knight steps onto a square a pawn guards", "4k3/8/8/3p4/8/8/3N4/4K3 w - -", 11, 26, -300},
    {"a black king on the square counts 10000", "4k3/8/8/8/8/8/8/4R1K1 w - -", 4, 60, 10000},
    {"a white king on the square counts 9900", "4r1k1/8/8/8/8/8/8/4K3 b - -", 60, 4, 9900},
    {"a queen behind the bishop wins the pawn back", "4k3/8/2p5/3n4/8/5B2/6Q1/4K3 w - -", 21, 35,
     100},
};

// SearchFixture already supplies the googletest fixture base, so only the parameter interface is
// mixed in here.
class SwapTest : public SearchFixture, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(SwapTest, GivesTheExchangeBalance) {
  const SwapCase& c = GetParam();
  SetPosition(c.fen);
  EXPECT_EQ(Swap(tree, c.from, c.to, wtm), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SwapTest, ::testing::ValuesIn(kSwapCases));

class QuiesceTest : public SearchFixture {};

TEST_F(QuiesceTest, WithoutCapturesReturnsTheStaticScoreEvenBelowAlpha) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  // Uses the same ply, side and window as the Quiesce call below, so that the two scores can be
  // compared exactly.
  const int e = Evaluate(tree, 1, wtm, 5000, 6000);
  EXPECT_EQ(Quiesce(tree, 5000, 6000, wtm, 1), e);
  EXPECT_LT(e, 5000);
  // Only the starting position is counted; a larger number would mean that some move had been
  // searched.
  EXPECT_EQ(tree->nodes, 1u);
}

TEST_F(QuiesceTest, SkipsACaptureThatLosesByExchange) {
  SetPosition("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
  Quiesce(tree, -32768, 32768, wtm, 1);
  EXPECT_EQ(tree->nodes, 1u) << "Qxd5 loses the queen for a pawn and must not be searched";
}

// Here the trade is even, 900 - 900 = 0, in contrast to the -800 of the test above.
TEST_F(QuiesceTest, TakesTheOpponentsLastPieceWhateverTheExchangeSays) {
  SetPosition("4k3/8/2p5/3q4/8/8/8/3QK3 w - -");
  Quiesce(tree, -32768, 32768, wtm, 1);
  EXPECT_GT(tree->nodes, 1u) << "Qxd5 takes Black's only piece";
}

TEST_F(QuiesceTest, AnAvailableKingCaptureRefutesThePreviousMove) {
  SetPosition("4k3/8/8/8/8/8/8/4R1K1 w - -");
  // The rook can take the king on e8, so the position before this one was illegal; the answer is
  // the upper end of the window.
  EXPECT_EQ(Quiesce(tree, -32768, 32768, wtm, 1), 32768);
}

TEST_F(QuiesceTest, WinsAHangingPieceAndRecordsTheLine) {
  SetPosition("4k3/8/8/3q4/8/8/8/3RK3 w - -");
  tree->current_move[0] = 0;
  const int v = Quiesce(tree, -32768, 32768, wtm, 1);
  EXPECT_GT(v, 400);
  // A search at ply 1 leaves its line in pv[0], with the first move at path[1].
  ASSERT_GE(tree->pv[0].pathl, 1);
  EXPECT_EQ(MoveText(tree->pv[0].path[1]), "Rxd5");
}

}  // namespace
