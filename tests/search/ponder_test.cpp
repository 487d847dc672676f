// Pondering: when it does not start, the expected move and its sources, and
// the game position afterwards.
#include "console/session.h"
#include "support/search_fixture.h"

namespace {

class PonderTest : public SearchFixture {
 protected:
  // These are globals that decide whether pondering starts at all. The depth limit of 3 lets the
  // ponder search end on its own, since no input arrives to stop it.
  void SetUp() override {
    SearchFixture::SetUp();
    force = over = 0;
    input_status = 0;
    search_depth = 3;
  }
};

TEST_F(PonderTest, DoesNothingWhenSwitchedOffOrInForceMode) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  ponder = 0;
  EXPECT_EQ(Ponder(wtm), 0);
  ponder = 1;
  force = 1;
  EXPECT_EQ(Ponder(wtm), 0);
  // The flag is global and would otherwise outlive this test.
  force = 0;
}

TEST_F(PonderTest, PondersOnTheExpectedMoveAndRestoresTheGame) {
  SetPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  ponder_move = Parse("c5");
  const ::Position before = tree->position;
  shared->display_options = 128;
  StdoutCapture out;
  // Black is to move and c5 is the reply White expects, so it is played on the board before
  // White's search starts.
  EXPECT_EQ(Ponder(wtm), 2);
  const std::string text = out.Take();
  EXPECT_NE(text.find("Black(1): c5 [pondering]\n"), std::string::npos) << text;
  EXPECT_STREQ(hint, "c5");
  // The count is taken before c5 is made: Black has 16 pawn moves and 4 knight moves after e4.
  EXPECT_EQ(num_ponder_moves, 20);
  EXPECT_TRUE(SamePosition(tree->position, before));
  // The flag and the move number have to go back as well, or the game would go on in the wrong
  // state.
  EXPECT_EQ(shared->pondering, 0);
  EXPECT_EQ(shared->move_number, 1);
}

TEST_F(PonderTest, IllegalExpectedMoveIsReportedAndReplaced) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  ponder_move = MakeMoveWord(12, 36, pawn);  // e2-e5
  shared->display_options = 1;
  StdoutCapture out;
  Ponder(wtm);
  const std::string text = out.Take();
  // Number 1 marks a bad move that was already in ponder_move; number 2, in the next test, marks
  // one that came from the table.
  EXPECT_NE(text.find("ERROR.  ponder_move is illegal (1).\n"), std::string::npos) << text;
  EXPECT_NE(ponder_move, MakeMoveWord(12, 36, pawn));
  EXPECT_TRUE(VerifyMove(tree, 0, wtm, ponder_move)) << "the puzzle search supplied a legal move";
}

TEST_F(PonderTest, TableMoveMustBeLegalHere) {
  SetPosition("4k3/8/8/4r3/8/8/8/R3K3 w - -");      // in check
  tree->pv[0].path[0] = MakeMoveWord(0, 48, rook);  // Ra7: the board allows it, the check does not
  // Plants the move for the game position, where Ponder looks when it needs an expected move.
  HashStorePV(tree, 0, wtm);
  shared->display_options = 1;
  StdoutCapture out;
  Ponder(wtm);
  const std::string text = out.Take();
  EXPECT_NE(text.find("ERROR.  ponder_move is illegal (2).\n"), std::string::npos) << text;
  EXPECT_TRUE(VerifyMove(tree, 0, wtm, ponder_move));
}

}  // namespace
