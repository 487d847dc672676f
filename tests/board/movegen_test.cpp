/*
 * Tests the capture, non-capture and check evasion generators, both for the moves they produce
 * and, where it matters, for their order. Helpers run a generator into a local list and turn the
 * moves into coordinate text, so that expectations read as plain strings. The last test walks
 * small move trees and, wherever the side to move is in check, compares the evasions with the
 * output of the two ordinary generators after both have been filtered for legality by making and
 * unmaking each move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "support/engine_fixture.h"

namespace {

// Squares count from a1 = 0 along the ranks, so 43 is file 3 and rank 5, which gives "d6".
std::string Name(int sq) {
  return std::string(1, static_cast<char>('a' + File(sq))) + static_cast<char>('1' + Rank(sq));
}

// "g1f3", with a promotion letter where there is one.
std::string Text(Move m) {
  std::string s = Name(From(m)) + Name(To(m));
  // The leading space fills index 0, so a piece code indexes its own letter directly.
  if (Promote(m)) s += " pnbrqk"[Promote(m)];
  return s;
}

// The range is half-open and the generator's order is kept, which the order tests depend on. An
// only_piece of 0 keeps all moves.
std::vector<std::string> Texts(const Move* begin, const Move* end, int only_piece = 0) {
  std::vector<std::string> out;
  for (const Move* m = begin; m < end; m++)
    if (!only_piece || Piece(*m) == only_piece) out.push_back(Text(*m));
  return out;
}

std::vector<std::string> Captures(SearchState* tree, int ply, int side, int only_piece = 0) {
  Move list[256];
  return Texts(list, GenerateCaptures(tree, ply, side, list), only_piece);
}

std::vector<std::string> NonCaptures(SearchState* tree, int ply, int side, int only_piece = 0) {
  Move list[256];
  return Texts(list, GenerateNonCaptures(tree, ply, side, list), only_piece);
}

std::vector<std::string> Evasions(SearchState* tree, int ply, int side) {
  Move list[256];
  std::vector<std::string> out = Texts(list, GenerateCheckEvasions(tree, ply, side, list));
  return out;
}

bool Contains(const std::vector<std::string>& moves, const std::string& m) {
  return std::find(moves.begin(), moves.end(), m) != moves.end();
}

// The legal moves among `moves`, sorted, with their full move words.
std::vector<Move> Legal(SearchState* tree, int ply, int side, const Move* begin, const Move* end) {
  std::vector<Move> legal;
  for (const Move* m = begin; m < end; m++) {
    // King safety is judged on the board after the move, so pins and discovered attacks need no
    // special case. The unmake must follow on both outcomes.
    MakeMove(tree, ply, *m, side);
    if (!Attacked(tree, tree->position.king_square[side], side ^ 1)) legal.push_back(*m);
    UnmakeMove(tree, ply, *m, side);
  }
  std::sort(legal.begin(), legal.end());
  return legal;
}

class MoveGenTest : public EngineFixture {};

TEST_F(MoveGenTest, StartPositionOrder) {
  EXPECT_TRUE(Captures(tree, 0, white).empty());
  // White's targets run from the highest square down, Black's from the lowest up. Knights come
  // first, then double pushes, then single pushes. The vectors are compared unsorted, so a change
  // of order alone fails.
  const std::vector<std::string> white_moves = {
      "g1h3", "g1f3", "b1c3", "b1a3", "h2h4", "g2g4", "f2f4", "e2e4", "d2d4", "c2c4",
      "b2b4", "a2a4", "h2h3", "g2g3", "f2f3", "e2e3", "d2d3", "c2c3", "b2b3", "a2a3"};
  EXPECT_EQ(NonCaptures(tree, 0, white), white_moves);
  const std::vector<std::string> black_moves = {
      "b8a6", "b8c6", "g8f6", "g8h6", "a7a5", "b7b5", "c7c5", "d7d5", "e7e5", "f7f5",
      "g7g5", "h7h5", "a7a6", "b7b6", "c7c6", "d7d6", "e7e6", "f7f6", "g7g6", "h7h6"};
  EXPECT_EQ(NonCaptures(tree, 0, black), black_moves);
}

TEST_F(MoveGenTest, CaptureOrderByPieceThenSquare) {
  // White knight d4 and queen h1; Black pawns c6, e6, f3, knight b3, rook h7.
  ASSERT_TRUE(SetupFen("q3k3/7r/2p1p3/8/3N4/1n3p2/8/4K2Q w - -"));
  const std::vector<std::string> white_want = {"d4e6", "d4c6", "d4f3", "d4b3", "h1h7", "h1f3"};
  EXPECT_EQ(Captures(tree, 0, white), white_want);
  // Black: lowest square first, knights before rooks.
  const std::vector<std::string> black_want = {"b3d4", "h7h1"};
  // h1 is square 7 and d4 is 27, so by target square alone the rook would come first. The piece
  // type decides before the square does.
  EXPECT_EQ(Captures(tree, 0, black), black_want);
}

// Queen promotions belong to the capture generator even when b8 is empty, and the lesser
// promotions to the other one even when they take on a8. Together they give the eight promotions
// once each.
TEST_F(MoveGenTest, PromotionsSplitBetweenGenerators) {
  ASSERT_TRUE(SetupFen("r3k3/1P6/8/8/8/8/8/4K3 w - -"));
  const std::vector<std::string> captures = {"b7b8q", "b7a8q"};
  EXPECT_EQ(Captures(tree, 0, white, pawn), captures);
  const std::vector<std::string> quiet = {"b7b8r", "b7b8b", "b7b8n", "b7a8r", "b7a8b", "b7a8n"};
  EXPECT_EQ(NonCaptures(tree, 0, white, pawn), quiet);
}

TEST_F(MoveGenTest, EnPassantIsACaptureOfAPawn) {
  ASSERT_TRUE(SetupFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6"));
  Move list[64];
  Move* end = GenerateCaptures(tree, 0, white, list);
  ASSERT_EQ(end - list, 1);
  EXPECT_EQ(Text(list[0]), "e5d6");
  EXPECT_EQ(Captured(list[0]), pawn);
}

TEST_F(MoveGenTest, CastlingConditions) {
  struct Case {
    const char* fen;
    bool king_side, queen_side;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},
      {"4k3/8/8/8/8/8/8/R3K2R w - -", false, false},
      {"4k3/8/8/8/8/8/8/R3K2R w K -", true, false},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", true, false},    // b1 occupied
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ -", true, true},    // only b1 attacked
      {"2r1k3/8/8/8/8/8/8/R3K2R w KQ -", true, false},   // c1 attacked
      {"4kr2/8/8/8/8/8/8/R3K2R w KQ -", false, true},    // f1 attacked
      {"4k3/8/8/8/8/8/8/R3K1NR w KQ -", false, true},    // g1 occupied
      {"4k3/8/8/8/8/8/8/RB2K2R w KQ -", true, false},    // b1 occupied by a bishop
      {"4k3/8/8/8/8/7b/8/R3K2R w KQ -", false, true},    // f1 attacked by a bishop
      {"4r1k1/8/8/8/8/8/8/R3K2R w KQ -", false, false},  // king in check
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetupFen(c.fen)) << c.fen;
    // A king step from e1 reaches no further than d1 or f1 on its rank, so these two texts can
    // only mean castling.
    const std::vector<std::string> moves = NonCaptures(tree, 0, white, king);
    EXPECT_EQ(Contains(moves, "e1g1"), c.king_side) << c.fen;
    EXPECT_EQ(Contains(moves, "e1c1"), c.queen_side) << c.fen;
  }
  // A castled or negative status allows nothing.
  ASSERT_TRUE(SetupFen("4k3/8/8/8/8/8/8/R3K2R w KQ -"));
  tree->status[2] = tree->status[0];
  tree->status[2].castle[white] = -1;
  EXPECT_FALSE(Contains(NonCaptures(tree, 2, white, king), "e1g1"));
}

// The rook a1 could take the checker on e1, but the bishop b5 would still give check. The bishop
// also covers d7, and the rook covers e7.
TEST_F(MoveGenTest, DoubleCheckOnlyKingMoves) {
  ASSERT_TRUE(SetupFen("4k3/8/8/1B6/8/8/8/r3R1K1 b - -"));
  std::vector<std::string> moves = Evasions(tree, 0, black);
  std::sort(moves.begin(), moves.end());
  const std::vector<std::string> want = {"e8d8", "e8f7", "e8f8"};
  EXPECT_EQ(moves, want);
}

TEST_F(MoveGenTest, KingCannotRetreatAlongTheCheckingFile) {
  ASSERT_TRUE(SetupFen("4k3/8/8/8/8/8/8/4R1K1 b - -"));
  std::vector<std::string> moves = Evasions(tree, 0, black);
  EXPECT_FALSE(Contains(moves, "e8e7"));
  std::sort(moves.begin(), moves.end());
  const std::vector<std::string> want = {"e8d7", "e8d8", "e8f7", "e8f8"};
  EXPECT_EQ(moves, want);
}

// f3 lies behind the king on the line from d5. A bishop on d5 would still attack it, but a pawn
// reaches one square only.
TEST_F(MoveGenTest, PawnCheckAllowsStepAlongItsDiagonal) {
  ASSERT_TRUE(SetupFen("4k3/8/8/3p4/4K3/8/8/8 w - -"));
  const std::vector<std::string> moves = Evasions(tree, 0, white);
  EXPECT_TRUE(Contains(moves, "e4f3"));
  EXPECT_TRUE(Contains(moves, "e4d5"));
}

TEST_F(MoveGenTest, EnPassantAnswersADoublePushCheck) {
  ASSERT_TRUE(SetupFen("4k3/3p4/8/4P3/4K3/8/8/8 b - -"));
  Move list[64];
  Move* end = GenerateNonCaptures(tree, 0, black, list);
  Move push = 0;
  for (Move* m = list; m < end; m++)
    if (Text(*m) == "d7d5") push = *m;
  ASSERT_NE(push, 0);
  MakeMove(tree, 0, push, black);
  ASSERT_EQ(tree->status[1].enpassant, 43);  // d6
  ASSERT_TRUE(Attacked(tree, tree->position.king_square[white], black));
  end = GenerateCheckEvasions(tree, 1, white, list);
  bool found = false;
  for (Move* m = list; m < end; m++)
    if (Text(*m) == "e5d6") {
      // The capture lands on d6, which is neither the checker's square nor between checker and
      // king, yet it removes the pawn on d5.
      found = true;
      EXPECT_EQ(Captured(*m), pawn);
    }
  EXPECT_TRUE(found);
}

TEST_F(MoveGenTest, PinnedMenDoNotCapture) {
  // The knight f3 checks the king e1; the bishop e2 could take it but is
  // pinned by the queen e8.
  ASSERT_TRUE(SetupFen("4q2k/8/8/8/8/5n2/4B3/4K3 w - -"));
  const std::vector<std::string> moves = Evasions(tree, 0, white);
  EXPECT_FALSE(Contains(moves, "e2f3"));
  // Without this check an empty list would pass the loop below unnoticed.
  EXPECT_FALSE(moves.empty());
  for (const std::string& m : moves) EXPECT_EQ(m.substr(0, 2), "e1") << m;
  // Unpinned, it may.
  ASSERT_TRUE(SetupFen("7k/8/8/8/8/5n2/4B3/4K3 w - -"));
  EXPECT_TRUE(Contains(Evasions(tree, 0, white), "e2f3"));
}

// Over many positions in check, the legal evasions are exactly the legal
// moves of the two ordinary generators, each once.
void CompareEvasions(SearchState* tree, int ply, int depth, int side, int* checked) {
  Move list[256];
  Move* end = GenerateCaptures(tree, ply, side, list);
  end = GenerateNonCaptures(tree, ply, side, end);
  if (Attacked(tree, tree->position.king_square[side], side ^ 1)) {
    Move evasions[256];
    Move* evasions_end = GenerateCheckEvasions(tree, ply, side, evasions);
    std::vector<Move> all(evasions, evasions_end);
    std::sort(all.begin(), all.end());
    // This looks at the unfiltered list, so a repeated move is caught even if it is illegal. The
    // comparison below filters both lists, so it tolerates illegal evasions.
    ASSERT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "duplicate evasion";
    ASSERT_EQ(Legal(tree, ply, side, evasions, evasions_end), Legal(tree, ply, side, list, end));
    ++*checked;
  }
  if (depth == 0) return;
  for (Move* m = list; m < end; m++) {
    // Moves are played here without a legality test, so the other side may have left its king to
    // be taken. The walk ends at such a node, with the moves tried before already unmade.
    if (Captured(*m) == king) return;
    MakeMove(tree, ply, *m, side);
    CompareEvasions(tree, ply + 1, depth - 1, side ^ 1, checked);
    UnmakeMove(tree, ply, *m, side);
  }
}

TEST_F(MoveGenTest, EvasionsMatchFilteredGeneration) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
  };
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  const int depth = 3;
#else
  const int depth = 2;
#endif
  int checked = 0;
  for (const char* fen : fens) {
    ASSERT_TRUE(SetupFen(fen));
    CompareEvasions(tree, 0, depth, wtm, &checked);
  }
  // Guards against a walk that meets too few checks to prove anything.
  EXPECT_GT(checked, 100);
}

}  // namespace
