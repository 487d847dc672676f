/*
 * Tests two checks on a move word. ValidMove compares the word with the board and with the
 * castling and en passant state of a ply, while VerifyMove also refuses a move that leaves its own
 * king attacked. Tests load a position through the fixture, build words with Word and expect
 * exactly 1 or 0. The men stand in tree->position and the rights in tree->status[ply], so editing
 * a status entry can change the answer on an unchanged board.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "board/board.h"
#include "support/engine_fixture.h"

namespace {

// Nothing is checked here, so a word may contradict the board, which the refusal cases need. A
// captured value of 0 claims no capture.
Move Word(const char* from, const char* to, int piece, int captured = 0, int promote = 0) {
  return MakeMoveWord(Sq(from), Sq(to), piece, captured, promote);
}

class MoveCheckTest : public EngineFixture {};

TEST_F(MoveCheckTest, ValidMoveCases) {
  // White: king e1, rooks a1 h1, knight c3, bishop c1, pawns e2 d4; Black:
  // king e8, knight e4, pawn d5 (en passant not available), pawn b5.
  ASSERT_TRUE(SetupFen("4k3/8/8/1p1p4/3Pn3/2N5/4P3/R1B1K2R w KQ -"));
  // The rows share the position above. Knight c3 to e4 fails with no captured type, passes with
  // knight and fails with bishop, because the man on e4 is a knight.
  struct Case {
    const char* what;
    Move move;
    int valid;
  };
  const Case cases[] = {
      {"knight to empty square", Word("c3", "a4", knight), 1},
      {"knight onto own pawn", Word("c3", "e2", knight), 0},
      {"knight onto enemy man without capture mark", Word("c3", "e4", knight), 0},
      {"knight capture with the right type", Word("c3", "e4", knight, knight), 1},
      {"knight capture naming the wrong type", Word("c3", "e4", knight, bishop), 0},
      {"knight capture of an empty square", Word("c3", "a2", knight, pawn), 0},
      {"wrong piece on from", Word("c3", "a4", bishop), 0},
      {"no piece type", Word("c3", "a4", 0), 0},
      {"enemy man on from", Word("e4", "c3", knight, knight), 0},
      {"rook along a free rank", Word("h1", "f1", rook), 1},
      {"rook through a man", Word("a1", "d1", rook), 0},
      {"bishop off its lines", Word("c1", "d3", bishop), 0},
      {"bishop along a file", Word("c1", "c2", bishop), 0},
      {"rook along a diagonal", Word("h1", "g2", rook), 0},
      {"bishop along a free diagonal", Word("c1", "f4", bishop), 1},
      {"pawn push", Word("e2", "e3", pawn), 1},
      {"pawn double push", Word("e2", "e4", pawn), 0},  // e4 holds the knight
      {"pawn push onto a man", Word("d4", "d5", pawn), 0},
      {"pawn capture without a mark", Word("d4", "e5", pawn), 0},
      {"pawn capture of a missing man", Word("d4", "c5", pawn, pawn), 0},
      {"king step", Word("e1", "d2", king), 1},
      {"king side castling", Word("e1", "g1", king), 1},
      {"queen side castling through c1", Word("e1", "c1", king), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidMove(tree, 0, white, c.move), c.valid) << c.what;
}

TEST_F(MoveCheckTest, PawnMovesAndEnPassant) {
  ASSERT_TRUE(SetupFen("4k3/8/8/3pP3/8/8/4P3/4K3 w - d6"));
  EXPECT_EQ(ValidMove(tree, 0, white, Word("e5", "d6", pawn, pawn)), 1);
  EXPECT_EQ(ValidMove(tree, 0, white, Word("e2", "e4", pawn)), 1);
  tree->status[0].enpassant = 0;  // the chance has passed
  EXPECT_EQ(ValidMove(tree, 0, white, Word("e5", "d6", pawn, pawn)), 0);
  ASSERT_TRUE(SetupFen("4k3/8/8/8/8/4n3/4P3/4K3 w - -"));
  EXPECT_EQ(ValidMove(tree, 0, white, Word("e2", "e4", pawn)), 0);  // blocked on e3
}

// Castling is written as a king move of two files. The rows vary the right, the squares between
// king and rook, and attacks on the king's path. b1 must be empty for the queen side but may be
// attacked, since the king does not cross it.
TEST_F(MoveCheckTest, CastlingNeedsRightsEmptyAndSafeSquares) {
  struct Case {
    const char* fen;
    int king_side, queen_side;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, 1},
      {"4k3/8/8/8/8/8/8/R3K2R w Q -", 0, 1},
      {"4k3/8/8/8/8/8/8/R3K2R w - -", 0, 0},
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ -", 0, 1},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", 1, 0},
      {"4k3/8/8/8/8/8/8/R3K1r1 w KQ -", 0, 0},   // the rook g1 checks the king
      {"4k3/8/8/8/8/8/6r1/R3K2R w KQ -", 0, 1},  // g1 attacked from g2
      {"4k1r1/8/8/8/8/8/8/R3K2R w KQ -", 0, 1},  // g1 attacked
      {"3rk3/8/8/8/8/8/8/R3K2R w KQ -", 1, 0},   // d1 attacked
      {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", 0, 0},  // e1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", 1, 1},  // only b1 attacked
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetupFen(c.fen)) << c.fen;
    EXPECT_EQ(ValidMove(tree, 0, white, Word("e1", "g1", king)), c.king_side) << c.fen;
    EXPECT_EQ(ValidMove(tree, 0, white, Word("e1", "c1", king)), c.queen_side) << c.fen;
  }
  ASSERT_TRUE(SetupFen("4k3/8/8/8/8/8/8/R3K2R w KQ -"));
  // Ply 4 starts as a copy of ply 0, so the castling value is the one difference. King and rook
  // still stand at home, and that value alone must cause the refusal.
  tree->status[4] = tree->status[0];
  tree->status[4].castle[white] = -2;  // castled earlier in this line
  EXPECT_EQ(ValidMove(tree, 4, white, Word("e1", "g1", king)), 0);
}

TEST_F(MoveCheckTest, PinnedMoveIsValidButNotLegal) {
  // The bishop e2 is pinned by the rook e8.
  ASSERT_TRUE(SetupFen("4r2k/8/8/8/8/8/4B3/4K3 w - -"));
  const Move pinned = Word("e2", "d3", bishop);
  // Moving to d3 opens the e-file to the rook. ValidMove accepts that, as it does not judge king
  // safety.
  EXPECT_EQ(ValidMove(tree, 0, white, pinned), 1);
  EXPECT_EQ(VerifyMove(tree, 0, white, pinned), 0);
  EXPECT_EQ(VerifyMove(tree, 0, white, Word("e1", "d1", king)), 1);
  EXPECT_EQ(VerifyMove(tree, 0, white, Word("e1", "d1", king, 0, 0) | (1 << 15)), 0);  // wrong word
  EXPECT_EQ(VerifyMove(tree, 0, white, Word("e2", "e8", bishop, rook)), 0);
}

TEST_F(MoveCheckTest, VerifyMoveLeavesThePositionAndUsesPly65) {
  const Position before = tree->position;
  // The marker 77 shows whether ply 65 gets written: it must survive the call with move 0. After
  // the later calls the entry must equal ply 0 byte for byte.
  tree->status[65].reversible = 77;
  EXPECT_EQ(VerifyMove(tree, 0, white, 0), 0);
  EXPECT_EQ(tree->status[65].reversible, 77);  // nothing generated for move 0
  EXPECT_EQ(VerifyMove(tree, 0, white, Word("g1", "f3", knight)), 1);
  EXPECT_EQ(VerifyMove(tree, 0, white, Word("g1", "e2", knight)), 0);
  EXPECT_EQ(VerifyMove(tree, 0, black, Word("g8", "f6", knight)), 1);
  EXPECT_TRUE(SamePosition(before, tree->position));
  EXPECT_EQ(tree->repetition_count[white], 0);
  EXPECT_EQ(std::memcmp(&tree->status[65], &tree->status[0], sizeof(PlyStatus)), 0);
}

}  // namespace
