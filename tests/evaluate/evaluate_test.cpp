// The driver and the rules that need more than one number to check: king
// safety with the shelter example, the draw rules, the lazy exits, the pawn
// hash probe and the facts the pawn evaluation stores.
#include "board/masks.h"
#include "support/eval_test_util.h"

namespace {

using eval_test::EvalTest;
using eval_test::WeightSnapshot;

// Castled White king g1 behind f2, g2, h2; both sides with queen, rook and
// bishop, so neither is in the endgame and both have attack material.
constexpr const char* kShelter = "r1bq2k1/pp6/8/8/8/8/5PPP/R1BQ2K1 w - -";

TEST_F(EvalTest, StartPositionIsTheMoveBonusForEitherSide) {
  EXPECT_EQ(Score("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), 5);
  EXPECT_EQ(Score("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -"), 5);
}

TEST_F(EvalTest, KingSafetyTableFromDefaultVectors) {
  EXPECT_EQ(king_safety[0][0], 0);
  EXPECT_EQ(king_safety[3][0], 21);
  EXPECT_EQ(king_safety[5][7], 62);
  EXPECT_EQ(king_safety[3][10], 99);
  EXPECT_EQ(king_safety[0][15], 200);
  EXPECT_EQ(king_safety[15][15], 515);
  for (int t = 0; t < 16; t++) EXPECT_EQ(king_safety[0][t], tropism_vector[t]);
}

TEST_F(EvalTest, ShelterExampleCharges65) {
  Load(kShelter);
  Score();
  EXPECT_EQ(tree->pawn_entry.shelter_kingside[white], 5);
  tree->tropism[black] = 0;
  EXPECT_EQ(EvaluateKings(tree, 1, white), -(35 + 6 * 5));
}

TEST_F(EvalTest, CastlingRightsChooseTheShelter) {
  struct Case {
    int castle, expected;
  } cases[] = {
      {3, 21 + 6 * 3},  // min(1, 4, 7) = 1, but rights left count 3 defects
      {1, 21 + 6 * 3},  // min(1, 4) = 1 -> 3
      {2, 28 + 6 * 4},  // min(7, 4) = 4
      {0, 7 + 6 * 1},   // no rights: the king's own file group (g: king side)
  };
  for (const Case& c : cases) {
    Load(kShelter);
    Score();
    tree->pawn_entry.shelter_kingside[white] = 1;
    tree->pawn_entry.shelter_efile[white] = 4;
    tree->pawn_entry.shelter_queenside[white] = 7;
    tree->pawn_entry.shelter_dfile[white] = 9;
    tree->status[1].castle[white] = static_cast<int8_t>(c.castle);
    tree->tropism[black] = 0;
    EXPECT_EQ(EvaluateKings(tree, 1, white), -c.expected) << "castle " << c.castle;
  }
}

TEST_F(EvalTest, TropismIsClampedAndStoredBack) {
  Load(kShelter);
  Score();
  tree->tropism[black] = 20;
  EXPECT_EQ(EvaluateKings(tree, 1, white), -(king_safety[5][15] + 6 * 5));
  EXPECT_EQ(tree->tropism[black], 15);
}

TEST_F(EvalTest, QueenNearItsKingLowersEnemyTropismWithoutAttackMaterial) {
  Load("4k3/8/8/8/8/8/8/3QK3 w - -");
  Score();
  tree->tropism[black] = 0;
  EvaluateQueens(tree, white);
  EXPECT_EQ(tree->tropism[black], -2);
}

TEST_F(EvalTest, BareKingsAreTheDrawScore) {
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4K3 w - -"), 0);
  shared->draw_scores[white] = 7;
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4K3 w - -"), 7);
  EXPECT_EQ(Score("4k3/8/8/8/8/8/8/4K3 b - -"), -7);
}

TEST_F(EvalTest, RookMateDrivesTheKingToTheCorner) {
  const int centre = Score("8/8/8/3k4/8/8/8/R3K3 w - -");
  const int edge = Score("3k4/8/8/8/8/8/8/R3K3 w - -");
  const int corner = Score("k7/8/8/8/8/8/8/R3K3 w - -");
  EXPECT_LT(centre, edge);
  EXPECT_LT(edge, corner);
  // No pawn structure is looked at on this path.
  EXPECT_EQ(pawn_hash_table[0].key, 0u);
}

TEST_F(EvalTest, OppositeBishopsHalveOrHalveThePositionalPart) {
  // Four White pawns against two: not halved, the positional part is.
  Load("4k3/pp2b3/8/8/8/8/PPPP4/4KB2 w - -");
  EXPECT_EQ(tree->position.material_evaluation, 200);
  EXPECT_EQ(EvaluateDraws(tree, 1, 3, 300), 200 + 50);
  // Three against two: halved.
  Load("4k3/pp2b3/8/8/8/8/PPP5/4KB2 w - -");
  EXPECT_EQ(EvaluateDraws(tree, 1, 3, 300), 150);
}

TEST_F(EvalTest, CanWinClampsAgainstTheDrawScore) {
  Load("4k3/8/8/8/8/8/8/4K2R w - -");
  shared->draw_scores[white] = 10;
  EXPECT_EQ(EvaluateDraws(tree, 1, 0, 300), 10);
  EXPECT_EQ(EvaluateDraws(tree, 1, 1, -50), 10);
  EXPECT_EQ(EvaluateDraws(tree, 1, 1, 50), 50);
  EXPECT_EQ(EvaluateDraws(tree, 1, 2, 50), 10);
  EXPECT_EQ(EvaluateDraws(tree, 1, 2, -50), -50);
}

TEST_F(EvalTest, FiftyMoveFade) {
  Load("4k3/8/8/8/8/8/8/4K2R w - -");
  struct Case {
    int reversible, score, expected;
  } cases[] = {{80, 300, 300},
               {81, 300, 300},
               {100, 300, 15},
               {101, 300, 0},
               // Beyond the rule's limit the score stays at the draw score
               // instead of changing sign.
               {120, 300, 0}};
  for (const Case& c : cases) {
    tree->status[1].reversible = static_cast<uint8_t>(c.reversible);
    EXPECT_EQ(EvaluateDraws(tree, 1, 3, c.score), c.expected) << c.reversible;
  }
}

TEST_F(EvalTest, LazyExitSkipsThePieceTermsOnlyOutsideTheMargin) {
  // A knight in the corner makes the piece terms far from zero.
  Load("r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/N3K2R w - -");
  const int full = Score();
  const int lazy = Evaluate(tree, 1, wtm, -99999, -99998);
  ASSERT_NE(full, lazy);
  const Position& p = tree->position;
  const int margin =
      4 * (75 + p.total_knights[0] + p.total_knights[1] + p.total_bishops[0] + p.total_bishops[1] +
           p.total_rooks[0] + p.total_rooks[1] + 2 * (p.total_queens[0] + p.total_queens[1]));
  // Exactly at the margin the exit is taken; one inside it is not.
  EXPECT_EQ(Evaluate(tree, 1, wtm, lazy - margin - 1, lazy - margin), lazy);
  EXPECT_NE(Evaluate(tree, 1, wtm, lazy - margin - 99999, lazy - margin + 1), lazy);
  EXPECT_EQ(Evaluate(tree, 1, wtm, lazy + margin, lazy + margin + 1), lazy);
}

TEST_F(EvalTest, SecondCallUsesTheRecordsCopyAndTheTableOnlyOnAKeyChange) {
  Load("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - -");
  const int first = Score();
  PawnHashEntry& slot =
      pawn_hash_table[static_cast<uint32_t>(tree->position.pawn_hash_key) & 32767];
  ASSERT_EQ(slot.key, tree->position.pawn_hash_key);
  slot.score += 1000;
  EXPECT_EQ(Score(), first);  // the record's own copy, the table untouched
  tree->pawn_entry.key = 0;
  EXPECT_EQ(Score(), first + 1000);  // now read from the table, whole
  slot.key ^= 1;
  tree->pawn_entry.key = 0;
  EXPECT_EQ(Score(), first);  // a key mismatch is never trusted
}

TEST_F(EvalTest, EntriesSharingAnIndexReplaceEachOther) {
  pawn_hash_mask = 0;  // every structure on slot 0
  const int a = Score("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - -");
  const int b = Score("4k3/p4ppp/8/8/8/8/PPP2PP1/4K3 w - -");
  EXPECT_NE(a, b);
  EXPECT_EQ(Score("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - -"), a);
}

TEST_F(EvalTest, PawnlessPositionNeverTrustsAStaleEntry) {
  // A structure with passers leaves its facts in the record; the pawnless
  // position that follows has key 0, like an emptied entry.
  Load("4k3/P6P/8/8/8/8/8/4K3 w - -");
  Score();
  const PawnHashEntry stale = tree->pawn_entry;
  Load("4k3/8/8/8/8/8/8/2B1K3 w - -");
  tree->pawn_entry = stale;
  tree->pawn_entry.key = 0;
  EXPECT_EQ(Score(), 0);
  EXPECT_EQ(tree->pawn_entry.passed_files[white], 0);
}

TEST_F(EvalTest, PawnFacts) {
  // a2, b2, c2 against b7: the a-pawn is a candidate.
  Load("4k3/1p6/8/8/8/8/PPP5/4K3 w - -");
  Score();
  EXPECT_TRUE(tree->pawn_entry.candidate_files[white] & 0x01);
  // f6 blocked by f7 with g5 beside it and nothing on g6, g7, h6, h7.
  Load("4k3/5p2/5P2/6P1/8/8/8/4K3 w - -");
  Score();
  EXPECT_EQ(tree->pawn_entry.hidden_passed_files[white], 1 << 5);
  // A side without pawns: score 0, shelter only.
  Load("4k3/8/8/8/8/8/PPP5/4K3 w - -");
  Score();
  EXPECT_EQ(tree->pawn_entry.pawn_files[black], 0);
  EXPECT_GT(tree->pawn_entry.shelter_kingside[black], 0);
  EXPECT_EQ(EvaluatePawns(tree, black), 0);
  // Pawns defended by pawns: e3 defends d4 for White, nothing for Black.
  Load("4k3/p7/8/8/3P4/4P3/8/4K3 w - -");
  Score();
  EXPECT_EQ(tree->pawn_entry.protected_balance, 65);
  EXPECT_EQ(tree->pawn_entry.open_files, 0xff & ~(0x01 | 0x08 | 0x10));
}

TEST_F(EvalTest, TrebledPawnsPayTheDoubledPenaltyThriceIsolatedOnesNot) {
  WeightSnapshot weights;
  const char* trebled = "4k3/8/8/8/P7/P7/PP6/4K3 w - -";  // not isolated: b2 beside
  const char* isolated = "4k3/8/8/8/8/P7/P7/4K3 w - -";
  const int base_trebled = Score(trebled);
  const int base_isolated = Score(isolated);
  EXPECT_EQ(tree->pawn_entry.weak_count[white], 2);
  doubled_pawn_value[3] += 10;
  doubled_pawn_value[2] += 10;
  eval_test::PawnTableScope::Clear();
  EXPECT_EQ(Score(trebled), base_trebled - 30);
  EXPECT_EQ(Score(isolated), base_isolated);
}

TEST_F(EvalTest, PiecesScaleWithMaterialInDevelopment) {
  // Rights kept since the root cost 20 each side, scaled by material.
  Load("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -");
  EXPECT_EQ(EvaluateDevelopment(tree, 1, white), -20);
  // Castled inside the search: nothing for castling.
  tree->status[2] = tree->status[1];
  tree->status[2].castle[white] = -2;
  EXPECT_EQ(EvaluateDevelopment(tree, 2, white), 0);
  // Rights lost without castling, enemy queen absent: 1 x 20.
  tree->status[2].castle[white] = 0;
  EXPECT_EQ(EvaluateDevelopment(tree, 2, white), -20);
  tree->status[2].castle[white] = 1;
  EXPECT_EQ(EvaluateDevelopment(tree, 2, white), -10);
}

TEST_F(EvalTest, RookBehindAPasserCountsOnlyFromBehind) {
  // A Black passer on e3: a White rook on e6 stands behind it, one on e1
  // in front of it.
  WeightSnapshot weights;
  auto bonus = [&](const char* fen) {
    Load(fen);
    Score();
    const int before = EvaluateRooks(tree, white);
    rook_behind_passed_pawn += 100;
    const int after = EvaluateRooks(tree, white);
    rook_behind_passed_pawn -= 100;
    return after - before;
  };
  EXPECT_EQ(bonus("k7/8/4R3/8/8/4p3/8/7K w - -"), 100);
  EXPECT_EQ(bonus("k7/8/8/8/8/4p3/8/4R2K w - -"), 0);
  // A White passer on e5: behind it means below it.
  EXPECT_EQ(bonus("k7/8/8/4P3/8/8/8/4R2K w - -"), 100);
  EXPECT_EQ(bonus("k3R3/8/8/4P3/8/8/8/7K w - -"), 0);
}

}  // namespace

// The record caches what the counts of men decide (material terms, phase,
// attack flags, lazy margins): a changed weight must still show at once, and
// positions of other counts must not read each other's facts.
TEST_F(EvalTest, MaterialFactsFollowTheWeightsAndTheCounts) {
  WeightSnapshot weights;
  // White has traded a bishop for three pawns' worth less: the bad-trade rule.
  constexpr const char* kTrade = "4k3/pppp1ppp/8/8/8/8/PPPPPPPP/RN2K3 w - -";
  const int before = Score(kTrade);
  const int sign = BadTradeSign(tree);
  ASSERT_NE(sign, 0);
  bad_trade += 40;
  EXPECT_EQ(Score(kTrade), before + sign * 40);
  bad_trade -= 40;

  // Alternating positions of different counts on one record, each scored as
  // a fresh record scores it.
  constexpr const char* kPositions[] = {
      "r3k2r/pppq1ppp/8/8/8/8/PPPQ1PPP/N3K2R w - -", "4k3/8/8/8/8/8/8/2B1K3 w - -",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", kTrade};
  int fresh[4];
  for (int i = 0; i < 4; i++) {
    std::memset(static_cast<void*>(tree->material_cache), 0, sizeof tree->material_cache);
    fresh[i] = Score(kPositions[i]);
  }
  for (int round = 0; round < 3; round++)
    for (int i = 0; i < 4; i++) EXPECT_EQ(Score(kPositions[i]), fresh[i]) << kPositions[i];
}
