// The evaluation of one position term by term, from White's point of view,
// with the same root set-up a search would see.
#include "evaluate/evaluate.h"

EvaluationTerms EvaluateTerms(SearchState* tree) {
  EvaluationTerms t;
  shared->root_side = wtm ^ 1;
  tree->status[1] = tree->status[0];
  PreEvaluate(tree);
  t.total = Evaluate(tree, 1, wtm, -99999, 99999);
  if (!wtm) t.total = -t.total;
  t.material = EvaluateMaterial(tree);
  t.development = 0;
  if (tree->status[1].castle[white]) t.development += EvaluateDevelopment(tree, 1, white);
  if (tree->status[1].castle[black]) t.development -= EvaluateDevelopment(tree, 1, black);

  // A pawnless mating ending leaves Evaluate before the pawn structure: make
  // the record's copy describe this position before the terms read it.
  EvaluatePawnStructure(tree);
  const PawnHashEntry& entry = tree->pawn_entry;
  t.passed = t.race = 0;
  if (tree->all_pawns && (entry.passed_files[white] | entry.passed_files[black] |
                          entry.candidate_files[white] | entry.candidate_files[black])) {
    t.passed = EvaluatePassedPawns(tree, white) - EvaluatePassedPawns(tree, black);
    t.race = EvaluatePassedPawnRaces(tree, wtm);
  }

  t.mobility = EvaluateMobility(tree, white) - EvaluateMobility(tree, black);
  tree->tropism[black] = tree->tropism[white] = 0;
  t.combined = EvaluateAll(tree, white) - EvaluateAll(tree, black);
  t.knights = EvaluateKnights(tree, white) - EvaluateKnights(tree, black);
  t.bishops = EvaluateBishops(tree, white) - EvaluateBishops(tree, black);
  t.rooks = EvaluateRooks(tree, white) - EvaluateRooks(tree, black);
  t.queens = EvaluateQueens(tree, white) - EvaluateQueens(tree, black);
  t.kings = EvaluateKings(tree, 1, white) - EvaluateKings(tree, 1, black);

  const Position& p = tree->position;
  const int pieces = p.total_pieces[white] + p.total_pieces[black];
  t.scaled_passed = (62 - (pieces < 42 ? pieces : 42)) * t.passed / 86;
  return t;
}
