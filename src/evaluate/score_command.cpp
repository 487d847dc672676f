// "score": the evaluation of the game position term by term, from White's
// point of view, with the same root set-up a search would see.
#include <cstdio>

#include "driver/format.h"
#include "driver/print.h"
#include "evaluate/eval_commands.h"
#include "evaluate/evaluate.h"

// Takes the total from Evaluate, then calls the term functions one by one and forms White minus
// Black where a term is given per side. Scores are only printed; the return value is 1 on every
// path.
int CommandScore(SearchState* tree) {
  shared->root_side = wtm ^ 1;
  // The calls below evaluate ply 1, so the status of the game position at ply 0 has to be there
  // first.
  tree->status[1] = tree->status[0];
  // Must come before Evaluate, because it sets shared->trojan_check for this position. It can also
  // wipe stored scores, so the command is not free of side effects.
  PreEvaluate(tree);
  int total = Evaluate(tree, 1, wtm, -99999, 99999);
  // Evaluate answers for the side to move: 30 with Black to move becomes -30 for White.
  if (!wtm) total = -total;
  const int material = EvaluateMaterial(tree);
  int development = 0;
  // A side whose castle status is zero adds nothing to the development line.
  if (tree->status[1].castle[white]) development += EvaluateDevelopment(tree, 1, white);
  if (tree->status[1].castle[black]) development -= EvaluateDevelopment(tree, 1, black);

  // A pawnless mating ending leaves Evaluate before the pawn structure: make
  // the record's copy describe this position before the terms read it.
  EvaluatePawnStructure(tree);
  const PawnHashEntry& entry = tree->pawn_entry;
  int passed = 0, race = 0;
  // With no pawns, or no passed or candidate file on either side, both terms stay 0 and their
  // lines still appear.
  if (tree->all_pawns && (entry.passed_files[white] | entry.passed_files[black] |
                          entry.candidate_files[white] | entry.candidate_files[black])) {
    passed = EvaluatePassedPawns(tree, white) - EvaluatePassedPawns(tree, black);
    race = EvaluatePassedPawnRaces(tree, wtm);
  }

  const int mobility = EvaluateMobility(tree, white) - EvaluateMobility(tree, black);
  // Clears what the Evaluate call may have left in the tropism sums, so keep it ahead of the piece
  // terms.
  tree->tropism[black] = tree->tropism[white] = 0;
  const int combined = EvaluateAll(tree, white) - EvaluateAll(tree, black);
  const int knights = EvaluateKnights(tree, white) - EvaluateKnights(tree, black);
  const int bishops = EvaluateBishops(tree, white) - EvaluateBishops(tree, black);
  const int rooks = EvaluateRooks(tree, white) - EvaluateRooks(tree, black);
  const int queens = EvaluateQueens(tree, white) - EvaluateQueens(tree, black);
  const int kings = EvaluateKings(tree, 1, white) - EvaluateKings(tree, 1, black);

  const Position& p = tree->position;
  const int pieces = p.total_pieces[white] + p.total_pieces[black];
  // The cap of 42 keeps the factor at 20/86 or more. For passed = 100, 42 or more pieces units
  // give 2000 / 86 = 23, and 0 units would give 6200 / 86 = 72.
  const int scaled_passed = (62 - (pieces < 42 ? pieces : 42)) * passed / 86;
  Print(128, "note: scores are for the white side\n");
  Print(128, "material evaluation.................%s\n", DisplayEvaluation(material, 1));
  Print(128, "development.........................%s\n", DisplayEvaluation(development, 1));
  Print(128, "passed pawn evaluation..............%s", DisplayEvaluation(scaled_passed, 1));
  // The unscaled sum follows in brackets on the same line, which is why the previous format string
  // has no newline.
  Print(128, " (%.2f)\n", passed * 0.01);
  Print(128, "passed pawn race evaluation.........%s\n", DisplayEvaluation(race, 1));
  Print(128, "knight evaluation...................%s\n", DisplayEvaluation(knights, 1));
  Print(128, "bishop evaluation...................%s\n", DisplayEvaluation(bishops, 1));
  Print(128, "rook evaluation.....................%s\n", DisplayEvaluation(rooks, 1));
  Print(128, "queen evaluation....................%s\n", DisplayEvaluation(queens, 1));
  Print(128, "king evaluation.....................%s\n", DisplayEvaluation(kings, 1));
  Print(128, "mobility evaluation.................%s\n", DisplayEvaluation(mobility, 1));
  Print(128, "combined evaluation.................%s\n", DisplayEvaluation(combined, 1));
  // This is Evaluate's own result, not the sum of the lines above, so the two need not agree.
  Print(128, "total evaluation....................%s\n", DisplayEvaluation(total, 1));
  return 1;
}
