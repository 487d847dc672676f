// Whole searches: mates found with the right distance, material won, the
// special roots (mate, stalemate, one legal move) and the search limits.
#include "board/attacks.h"
#include "support/mate_check.h"
#include "support/search_fixture.h"

namespace {

struct MateCase {
  const char* fen;
  int moves;          // mate in this many moves of the side to move
  const char* first;  // the only first move that mates so fast
};

const MateCase kMateCases[] = {
    {"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -", 1, "Rd8#"},
    {"kbK5/pp6/1P6/8/8/8/8/R7 w - -", 2, "Ra6"},
    {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", 2, "Nf6+"},
    {"r1bq2r1/b4pk1/p1pp1p2/1p2pP2/1P2P1PB/3P4/1PPQ2P1/R3K2R w - -", 2, "Qh6+"},
    {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", 2, "Rg1+"},
    {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -", 3, "Ra6+"},
    {"2r3k1/p4p2/3Rp2p/1p2P1pK/8/1P4P1/P3Q2P/1q6 b - -", 3, "Qg6+"},
    {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", 3, "Bc5+"},
};

// SearchFixture already brings ::testing::Test, so only the parameter interface is added;
// TestWithParam would add a second Test base and make the fixture ambiguous.
class MateTest : public SearchFixture, public ::testing::WithParamInterface<MateCase> {};

TEST_P(MateTest, FindsTheMateWithItsDistance) {
  const MateCase& c = GetParam();
  SetPosition(c.fen);
  // The null move hides some quiet mates for a few iterations; the search
  // ends by itself as soon as the mate is found.
  const int v = SearchTo(14);
  // Scores count plies from the root at ply 1, and a side mated at ply p scores p - MATE. A mate
  // in 3 leaves the loser to move at ply 6, so the winner sees MATE - 6; a mate in 1 gives MATE -
  // 2.
  EXPECT_EQ(v, MATE - 2 * c.moves) << c.fen;
  EXPECT_EQ(MoveText(BestMove()), c.first) << c.fen;
  EXPECT_TRUE(mate_check::MoveMatesIn(tree, 1, wtm, BestMove(), c.moves)) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Cases, MateTest, ::testing::ValuesIn(kMateCases));

struct TacticCase {
  const char* fen;
  const char* first;
  int at_least;  // score after the search, side to move's view
};

// The first and last positions differ only in the side to move, so the same board must be judged
// as a win for whoever moves first.
const TacticCase kTacticCases[] = {
    {"4k3/8/q7/3N4/8/8/4PP2/4K3 w - -", "Nc7+", 600},      // knight fork of king and queen
    {"6k1/5ppp/8/8/3q4/8/5PPP/3R2K1 w - -", "Rxd4", 600},  // a queen left hanging
    {"4k3/8/q7/3N4/8/8/4PP2/4K3 b - -", "Qa1+", 500},  // the other side keeps its queen and wins
};

class TacticTest : public SearchFixture, public ::testing::WithParamInterface<TacticCase> {};

TEST_P(TacticTest, WinsMaterial) {
  const TacticCase& c = GetParam();
  SetPosition(c.fen);
  const int v = SearchTo(8);
  EXPECT_EQ(MoveText(BestMove()), c.first) << c.fen;
  EXPECT_GE(v, c.at_least) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Cases, TacticTest, ::testing::ValuesIn(kTacticCases));

class SearchTest : public SearchFixture {};

TEST_F(SearchTest, PoisonedPawnIsLeftAlone) {
  SetPosition("4k3/8/2p5/3p4/8/8/4P3/3QK3 w - -");
  const int v = SearchTo(8);
  // After Qxd5 the pawn on c6 takes back, so White would give a queen for a pawn. The score check
  // then confirms that the queen's advantage is kept.
  EXPECT_NE(MoveText(BestMove()), "Qxd5");
  EXPECT_GT(v, 500);
}

TEST_F(SearchTest, MatedRootScoresMinusMateAndShowsNoMoves) {
  SetPosition("rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -");
  shared->display_options = 6;
  // Capturing starts after the position is set, so the exact comparison covers only what the
  // search prints.
  StdoutCapture out;
  const int v = SearchTo(4);
  EXPECT_EQ(out.Take(),
            "              depth   time  score   variation\n"
            "                                    (no moves)\n");
  // This is 1 - MATE: the side to move is mated at ply 1, with MATE being 32768.
  EXPECT_EQ(v, -32767);
  EXPECT_EQ(tree->pv[0].pathl, 0);
}

TEST_F(SearchTest, StalemateScoresTheRootSidesDrawScore) {
  SetPosition("7k/5Q2/6K1/8/8/8/8/8 b - -");
  // An odd, non-zero value shows that the stalemate score really comes from this setting and is
  // returned to the side to move with its sign unchanged.
  abs_draw_score = 7;
  EXPECT_EQ(SearchTo(4), 7);
  EXPECT_EQ(tree->pv[0].pathl, 0);
}

TEST_F(SearchTest, StalemateAndMateInsideTheTree) {
  SetPosition("7k/5Q2/6K1/8/8/8/8/8 b - -");
  // Search is entered directly at ply 3, so the state that plies 1 and 2 would have left must be
  // made by hand: where the earlier move list ends, and the status record for ply 3.
  tree->move_list_end[2] = tree->move_list;
  tree->status[3] = tree->status[0];
  // The value lies inside the window -100 to 100, so it can come back exactly, without being
  // confused with a bound or a plain zero.
  shared->draw_scores[black] = -3;
  EXPECT_EQ(Search(tree, -100, 100, black, 8, 3, 1), -3);
  SetPosition("3R2k1/5ppp/8/8/8/8/5PPP/6K1 b - -");
  tree->move_list_end[2] = tree->move_list;
  tree->status[3] = tree->status[0];
  // The rook on d8 attacks the king on g8. No move was made to reach this ply, so the check flag
  // is set by hand to match the board.
  tree->in_check[3] = 1;
  // Mated at ply 3 gives 3 - 32768 = -32765, which the full window lets through.
  EXPECT_EQ(Search(tree, -32768, 32768, black, 8, 3, 1), 3 - MATE);
}

TEST_F(SearchTest, OneLegalMoveEndsTheSearchAfterTheFourthIteration) {
  SetPosition("k7/8/8/8/8/8/1r6/K7 w - -");
  // Thirty units are 0.3 seconds, so this allows about 1000 seconds and the clock cannot be what
  // ends the search.
  shared->time_fixed = 100000;
  Iterate(wtm, think, 0);
  EXPECT_EQ(shared->root_move_count, 1);
  EXPECT_EQ(MoveText(BestMove()), "Kxb2");
  EXPECT_EQ(shared->depth_iteration, 5);
}

TEST_F(SearchTest, SearchMoveRestrictsTheRoot) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  search_move = Parse("a3");
  SearchTo(4);
  EXPECT_EQ(MoveText(BestMove()), "a3");
  // A move left here would also restrict the next search.
  EXPECT_EQ(search_move, 0) << "cleared after the search";
}

TEST_F(SearchTest, NodeLimitStopsTheSearch) {
  SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  search_nodes = 20000;
  Iterate(wtm, think, 0);
  EXPECT_GE(tree->nodes, 20000u);
  // The upper bound is ten times the limit, leaving room for nodes searched before the stop is
  // noticed.
  EXPECT_LT(tree->nodes, 200000u);
  EXPECT_TRUE(VerifyMove(tree, 1, wtm, BestMove()));
}

// The move lists of plies 0 and 1 start at the move array whatever the record
// held before: the root list's quiescence scores run at ply 2 at once.
TEST_F(SearchTest, MoveListStartIsSetBeforeTheFirstQuiescence) {
  SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  tree->move_list_end[0] = nullptr;
  tree->move_list_end[1] = nullptr;
  SearchTo(3);
  EXPECT_EQ(tree->move_list_end[0], tree->move_list);
  EXPECT_TRUE(VerifyMove(tree, 1, wtm, BestMove()));
}

TEST_F(SearchTest, RootListPutsTheLastBestMoveFirst) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  last_pv.path[1] = Parse("h3");
  RootMoveList(wtm);
  // Sixteen pawn moves and four knight moves.
  EXPECT_EQ(shared->root_move_count, 20);
  EXPECT_EQ(MoveText(shared->root_move_list[0].move), "h3");
  EXPECT_EQ(shared->root_move_list[0].status, 0u);
  EXPECT_EQ(shared->root_move_list[1].status, 128u);
}

TEST_F(SearchTest, UnderPromotionIsTriedAfterTheQueen) {
  SetPosition("4k3/1P6/8/8/8/8/8/4K3 w - -");
  RootMoveList(wtm);
  int queen_at = -1, rook_at = -1;
  for (int i = 0; i < shared->root_move_count; i++) {
    const Move m = shared->root_move_list[i].move;
    if (Promote(m) == queen) queen_at = i;
    if (Promote(m) == rook) rook_at = i;
  }
  // Without these two checks a missing queen promotion, still at -1, would pass the order test
  // below.
  ASSERT_GE(queen_at, 0);
  ASSERT_GE(rook_at, 0);
  EXPECT_LT(queen_at, rook_at);
}

TEST_F(SearchTest, IllegalRootMovesLeaveTheList) {
  SetPosition("4k3/8/8/4r3/8/8/8/R3K3 w - -");  // in check
  RootMoveList(wtm);
  Move list[256];
  // The rook on e5 gives check along the e-file. Only Kd1, Kd2, Kf1 and Kf2 are legal, while Ke2
  // stays on the file and must be dropped. The count comes from a separate helper, not from the
  // root list.
  const int legal = mate_check::LegalMoves(tree, 1, wtm, list);
  EXPECT_EQ(shared->root_move_count, legal);
}

TEST_F(SearchTest, BogusLineFromTheLastSearchIsNotInstalled) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  last_pv.pathl = 2;
  last_pv.path_iteration = 0;
  last_pv.path[1] = Parse("e4");
  // Squares count from a1 = 0 along the ranks, so e7 is 6 * 8 + 4 = 52 and e3 is 2 * 8 + 4 = 20.
  // The e4 before it is legal, so the line first fails at ply 2, as the message must say.
  last_pv.path[2] = MakeMoveWord(52, 20, pawn);  // e7-e3: no such move
  shared->display_options = 1;                   // shows level 4095 only
  StdoutCapture out;
  SearchTo(3);
  const std::string text = out.Take();
  EXPECT_NE(text.find("ERROR, not installing bogus move at ply=2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("not installing from=52  to=20  piece=1\n"), std::string::npos) << text;
  EXPECT_TRUE(VerifyMove(tree, 1, wtm, BestMove()));
}

TEST_F(SearchTest, SearchLeavesTheGamePositionAsItWas) {
  SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  // This must be a copy, as the search works on tree->position itself.
  const ::Position before = tree->position;
  SearchTo(5);
  EXPECT_TRUE(SamePosition(tree->position, before));
}

TEST_F(SearchTest, DepthLimitEndsAfterThatIteration) {
  SetPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  SearchTo(5);
  EXPECT_EQ(shared->depth_iteration, 5);
  EXPECT_EQ(tree->pv[0].path_iteration, 5);
}

TEST_F(SearchTest, ResumesFromTheDepthOfTheLastLine) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  last_pv.pathl = 0;
  last_pv.path_iteration = 7;
  last_value = 20;
  // One more than the stored iteration 7, which leaves a single iteration to run. The stored line
  // has length 0, so it brings no moves with it.
  search_depth = 8;
  Iterate(wtm, think, 0);
  EXPECT_EQ(shared->depth_iteration, 8) << "iteration 8 only";
}

}  // namespace
