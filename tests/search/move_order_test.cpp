// Staged move selection, and the checks that keep a move from the table or a
// killer from being played where it does not fit.
#include <algorithm>
#include <vector>

#include "board/attacks.h"
#include "support/mate_check.h"
#include "support/search_fixture.h"

namespace {

// A move together with the selector phase that handed it out, so that tests can check the stage as
// well as the order.
struct Handed {
  Move move;
  int phase;
};

class MoveOrderTest : public SearchFixture {
 protected:
  // Runs the selector of ply 1 to the end.
  std::vector<Handed> Drain(bool evasions, Move hash = 0) {
    // Ply 1 builds its moves from where the list of ply 0 ends, so that end has to be set before
    // the selector runs.
    tree->move_list_end[0] = tree->move_list;
    tree->hash_move[1] = hash;
    // Phase 1 is the hash move stage; starting there makes the selector go through all its stages.
    tree->next_status[1].phase = 1;
    std::vector<Handed> out;
    // The limit turns a selector that never finishes into a failed test instead of an endless
    // loop.
    for (int guard = 0; guard < 600; guard++) {
      const int phase = evasions ? NextEvasion(tree, 1, wtm) : NextMove(tree, 1, wtm);
      // Phase 0 tells that the moves are used up; current_move holds nothing new then.
      if (!phase) break;
      out.push_back({tree->current_move[1], phase});
    }
    return out;
  }

  // Legal moves from the separate mate_check helper, so that the selectors are not checked against
  // themselves.
  std::vector<Move> Legal() {
    Move list[256];
    const int n = mate_check::LegalMoves(tree, 1, wtm, list);
    return std::vector<Move>(list, list + n);
  }
};

bool Contains(const std::vector<Handed>& v, Move m) {
  return std::any_of(v.begin(), v.end(), [m](const Handed& h) { return h.move == m; });
}

// The capture generator produces Rxd5 again after it was handed out as the hash move, so the
// selector has to leave it out the second time.
TEST_F(MoveOrderTest, HashCaptureComesFirstAndOnlyOnce) {
  SetPosition("4k3/8/8/3q4/2P1p3/8/8/3RK3 w - -");
  const Move hash = Parse("Rxd5");
  ASSERT_NE(hash, 0);
  const auto handed = Drain(false, hash);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed[0].move, hash);
  EXPECT_EQ(handed[0].phase, 1);
  EXPECT_EQ(std::count_if(handed.begin(), handed.end(),
                          [hash](const Handed& h) { return h.move == hash; }),
            1);
}

TEST_F(MoveOrderTest, GoodCapturesBeforeKillersBeforeTheRest) {
  SetPosition("4k3/8/8/3q4/2P5/8/8/R3K3 w - -");
  const Move killer = Parse("Ra7");
  // Only the first killer slot is filled, so phase 4 is expected once and everything after it
  // belongs to phase 8.
  tree->killers[1][0] = killer;
  const auto handed = Drain(false);
  ASSERT_GE(handed.size(), 3u);
  EXPECT_EQ(MoveText(handed[0].move), "cxd5");
  EXPECT_EQ(handed[0].phase, 3);
  EXPECT_EQ(handed[1].move, killer);
  EXPECT_EQ(handed[1].phase, 4);
  for (size_t i = 2; i < handed.size(); i++) EXPECT_EQ(handed[i].phase, 8);
}

TEST_F(MoveOrderTest, KillerEqualToTheHashMoveIsNotRepeatedAsAKiller) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  const Move quiet = Parse("Ra7");
  tree->killers[1][0] = quiet;
  const auto handed = Drain(false, quiet);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed[0].phase, 1);
  // Phase 4 is the first killer's stage; the move was already played from the hash stage.
  for (const Handed& h : handed) EXPECT_NE(h.phase, 4);
}

TEST_F(MoveOrderTest, KillerThatNoLongerFitsIsSkipped) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  tree->killers[1][0] = MakeMoveWord(6, 21, knight);  // no knight on g1
  tree->killers[1][1] = MakeMoveWord(0, 48, rook);    // Ra7: still fits
  const auto handed = Drain(false);
  for (const Handed& h : handed) EXPECT_NE(h.phase, 4);
  ASSERT_FALSE(handed.empty());
  // Phase 5 belongs to the second killer. With no captures on the board and the first killer
  // rejected, it is the first stage to give a move.
  EXPECT_EQ(handed[0].phase, 5);
}

// Qxd5 gives 100 - 900 = -800, so it is kept out of the good captures of phase 3, yet it still
// leads the remaining moves of phase 8.
TEST_F(MoveOrderTest, LosingCapturesComeFirstAmongTheRest) {
  SetPosition("4k3/8/2p5/3p4/8/8/8/3QK3 w - -");
  const auto handed = Drain(false);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(MoveText(handed[0].move), "Qxd5");
  EXPECT_EQ(handed[0].phase, 8);
}

TEST_F(MoveOrderTest, EvasionsComeOnceEachAndAreAllLegal) {
  // The rook on e5 checks along the open file. Castling rights are set on both sides, but castling
  // out of check is illegal and must not turn up.
  SetPosition("4k3/8/8/4r3/8/8/3P4/R3K2R w KQ -");
  const auto handed = Drain(true);
  const auto legal = Legal();
  // Equal counts, together with every legal move being found below, rule out both duplicates and
  // illegal extras.
  EXPECT_EQ(handed.size(), legal.size());
  for (Move m : legal) EXPECT_TRUE(Contains(handed, m)) << MoveText(m);
}

// A table entry of another position can hold a move that the board allows
// (ValidMove) but that does not answer the check here.
TEST_F(MoveOrderTest, InCheckAHashMoveThatIsNoEvasionIsNeverPlayed) {
  SetPosition("4k3/8/8/4r3/8/8/8/R3K3 w - -");
  const Move bogus = MakeMoveWord(0, 48, rook);  // Ra7 ignores the check
  // Makes sure that the board test alone lets the move through, so it is the evasion selector that
  // has to turn it down.
  ASSERT_TRUE(ValidMove(tree, 1, wtm, bogus));
  const auto handed = Drain(true, bogus);
  EXPECT_FALSE(Contains(handed, bogus));
  const auto legal = Legal();
  // Turning down the hash move must not cost any of the real evasions.
  EXPECT_EQ(handed.size(), legal.size());
}

TEST_F(MoveOrderTest, InCheckAHashMoveThatIsAnEvasionComesFirst) {
  SetPosition("4k3/8/8/4r3/8/8/8/R3K3 w - -");
  const Move step = Parse("Kd2");
  ASSERT_NE(step, 0);
  const auto handed = Drain(true, step);
  ASSERT_FALSE(handed.empty());
  EXPECT_EQ(handed[0].move, step);
  EXPECT_EQ(handed[0].phase, 1);
  // The king step is generated again with the other evasions, so it must be filtered out there.
  EXPECT_EQ(std::count_if(handed.begin(), handed.end(),
                          [step](const Handed& h) { return h.move == step; }),
            1);
}

// A move word that does not fit its position, planted as the hash move of ply 1.
struct BogusCase {
  const char* name;
  const char* fen;
  Move move;
};

// Move words the board test alone would let through, because it assumes the
// move was generated for this side earlier.
const BogusCase kBogusCases[] = {
    {"knight jump across the board", "4k3/8/8/8/8/8/8/1N2K3 w - -", MakeMoveWord(1, 63, knight)},
    {"king walking two squares", "4k3/8/8/8/8/8/8/4K3 w - -", MakeMoveWord(4, 20, king)},
    {"pawn moving backwards", "4k3/8/8/8/8/4P3/8/4K3 w - -", MakeMoveWord(20, 12, pawn)},
    {"pawn reaching the last rank unpromoted", "4k3/P7/8/8/8/8/8/4K3 w - -",
     MakeMoveWord(48, 56, pawn)},
    {"pawn promoting on the sixth rank", "4k3/8/8/P7/8/8/8/4K3 w - -",
     MakeMoveWord(32, 40, pawn, 0, queen)},
    {"double step from the wrong rank", "4k3/8/8/8/8/P7/8/4K3 w - -", MakeMoveWord(16, 32, pawn)},
    {"rook carrying a promotion", "4k3/8/8/8/8/8/8/R3K3 w - -", MakeMoveWord(0, 8, rook, 0, queen)},
};

// Deriving from MoveOrderTest gives the parameterised cases the same Drain helper.
class BogusHashMoveTest : public MoveOrderTest, public ::testing::WithParamInterface<BogusCase> {};

TEST_P(BogusHashMoveTest, IsRejectedAndNeverHandedOut) {
  const BogusCase& c = GetParam();
  SetPosition(c.fen);
  const auto handed = Drain(false, c.move);
  EXPECT_FALSE(Contains(handed, c.move)) << c.name;
  const auto legal = Legal();
  for (const Handed& h : handed) {
    Move list[256];
    Move* end = GenerateCaptures(tree, 1, wtm, list);
    // The second generator appends where the first stopped, so the range from list to end holds
    // captures and quiet moves together.
    end = GenerateNonCaptures(tree, 1, wtm, end);
    EXPECT_NE(std::find(list, end, h.move), end)
        << c.name << ": handed out a move the generators do not make";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BogusHashMoveTest, ::testing::ValuesIn(kBogusCases));

// Through the whole search: a planted move-only entry with a non-evasion at an
// in-check node changes neither the result nor the legality of the line.
TEST_F(MoveOrderTest, PlantedBogusEntryDoesNotChangeTheSearch) {
  SetPosition("4k3/8/8/4r3/8/8/8/R3K3 w - -");
  // Sets up everything the search at ply 2 reads from its caller. Table and killers are cleared so
  // that nothing left by an earlier search steers this one.
  auto run = [&]() {
    InitializeHashTables();
    for (auto& k : tree->killers) k[0] = k[1] = 0;
    tree->move_list_end[0] = tree->move_list;
    tree->move_list_end[1] = tree->move_list;
    // The search starts at ply 2, so the status of the game position has to be copied there.
    tree->status[2] = tree->status[0];
    // White is in check from the rook on e5; the flag for ply 2 is set by hand because no search
    // of ply 1 has done it.
    tree->in_check[2] = 1;
    tree->current_move[1] = 0;
    shared->depth_iteration = 3;
    return Search(tree, -32768, 32768, wtm, 12, 2, 1);
  };
  const int clean = run();
  // Saved now, because the second search writes its line into the same pv[1].
  const Move clean_move = tree->pv[1].path[2];
  const int planted = [&]() {
    InitializeHashTables();
    for (auto& k : tree->killers) k[0] = k[1] = 0;
    // HashStorePV takes its move from this slot. Ra7 leaves the king in check, so a search that
    // trusted the entry would play an illegal move.
    tree->pv[2].path[2] = MakeMoveWord(0, 48, rook);
    HashStorePV(tree, 2, wtm);
    tree->move_list_end[0] = tree->move_list;
    tree->move_list_end[1] = tree->move_list;
    tree->status[2] = tree->status[0];
    tree->in_check[2] = 1;
    tree->current_move[1] = 0;
    shared->depth_iteration = 3;
    return Search(tree, -32768, 32768, wtm, 12, 2, 1);
  }();
  // Score and best move must both match the run without the planted entry.
  EXPECT_EQ(planted, clean);
  EXPECT_EQ(tree->pv[1].path[2], clean_move);
  EXPECT_TRUE(VerifyMove(tree, 2, wtm, tree->pv[1].path[2]));
}

}  // namespace
