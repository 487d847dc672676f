// The evaluation is colour- and wing-blind: mirroring a position left to
// right ("flop") or top to bottom with the colours exchanged ("flip") leaves
// the side-to-move score unchanged. The trojan-horse term is the one
// exception by design (it depends on the root side), so it stays off here.
#include <string>

#include "board/mirror.h"
#include "support/eval_test_util.h"
#include "support/symmetry_positions.h"

namespace {

using eval_test::EvalTest;

class Symmetry : public EvalTest, public ::testing::WithParamInterface<eval_test::NamedPosition> {
 protected:
  int ScoreAsEvtest() {
    tree->pawn_entry.key = 0;
    return Evaluate(tree, 0, wtm, -99999, 99999);
  }
};

TEST_P(Symmetry, FourOrientationsScoreAlike) {
  Load((std::string(GetParam().fen) + " - -").c_str());
  for (int ply : {0, 1}) tree->status[ply].castle[white] = tree->status[ply].castle[black] = 0;
  shared->root_side = wtm;
  const int as_read = ScoreAsEvtest();
  MirrorFiles(tree);
  const int flopped = ScoreAsEvtest();
  MirrorColours(tree);
  const int flipped = ScoreAsEvtest();
  MirrorFiles(tree);
  const int flopped_again = ScoreAsEvtest();
  EXPECT_EQ(flopped, as_read);
  EXPECT_EQ(flipped, as_read);
  EXPECT_EQ(flopped_again, as_read);
}

INSTANTIATE_TEST_SUITE_P(Evaluation, Symmetry, ::testing::ValuesIn(eval_test::kSymmetryPositions),
                         [](const auto& info) { return std::string(info.param.id); });

TEST_F(EvalTest, FlipOfTheStartIsTheStartWithBlackToMove) {
  Load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq -");
  const uint64_t key = tree->position.hash_key;
  MirrorColours(tree);
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(tree->status[0].castle[white], 2);
  EXPECT_EQ(tree->status[0].castle[black], 1);
  MirrorColours(tree);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(tree->position.hash_key, key);
}

TEST_F(EvalTest, MirrorsMoveTheEnPassantSquareAndFlopDropsCastling) {
  // Black just played d7-d5 beside the White pawn on e5.
  Load("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6");
  ASSERT_EQ(tree->status[0].enpassant, 43);  // d6
  MirrorColours(tree);
  EXPECT_EQ(tree->status[0].enpassant, 19);  // d3: Black's e4 pawn takes there
  MirrorFiles(tree);
  EXPECT_EQ(tree->status[0].enpassant, 20);  // e3
  EXPECT_EQ(tree->status[0].castle[white], 0);
  EXPECT_EQ(tree->status[0].castle[black], 0);
}

}  // namespace
