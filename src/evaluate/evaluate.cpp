// The evaluation driver: phase, material, winning chances, the pawn hash
// probe and every positional term in a fixed order, with two lazy exits that
// skip the costly piece, king and mobility terms when the running score is far
// outside the window. The whole computation is White-relative; the one
// negation for Black to move happens on return.
#include "evaluate/evaluate.h"

#include "board/masks.h"
#include "evaluate/eval_internal.h"
#include "evaluate/weights.h"

using namespace eval;

namespace {

inline int Min(int a, int b) { return a < b ? a : b; }

int PieceTerms(SearchState* tree, int ply) {
  return EvaluateAll(tree, white) - EvaluateAll(tree, black) + EvaluateKnights(tree, white) -
         EvaluateKnights(tree, black) + EvaluateBishops(tree, white) -
         EvaluateBishops(tree, black) + EvaluateRooks(tree, white) - EvaluateRooks(tree, black) +
         EvaluateQueens(tree, white) - EvaluateQueens(tree, black) +
         EvaluateKings(tree, ply, white) - EvaluateKings(tree, ply, black);
}

int MobilityTerms(SearchState* tree) {
  return EvaluateMobility(tree, white) - EvaluateMobility(tree, black);
}

}  // namespace

int Evaluate(SearchState* tree, int ply, int wtm, int alpha, int beta) {
  const Position& p = tree->position;
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];

  // 1. Phase and attack flags.
  tree->endgame = pieces_w <= 14 || pieces_b <= 14;
  for (int side = black; side <= white; side++) {
    const int pieces = p.total_pieces[side];
    tree->attack_material[side] =
        (p.total_queens[side] && pieces > 13) || (p.total_rooks[side] >= 2 && pieces > 15);
  }
  tree->evaluations++;

  // 2. Material.
  int score = EvaluateMaterial(tree) + (wtm ? wtm_bonus : -wtm_bonus);

  // 3. Winning chances: bit 0 White can win, bit 1 Black can.
  int can_win;
  if (pieces_w > 12 || pieces_b > 12) {
    can_win = 3;
  } else if (pieces_w == 0 && pieces_b == 0 && (Pawns(p, white) & not_rook_pawns) &&
             (Pawns(p, black) & not_rook_pawns)) {
    can_win = 3;
  } else {
    const int major = p.total_rooks[white] - p.total_rooks[black] +
                      2 * (p.total_queens[white] - p.total_queens[black]);
    const int minor = p.total_knights[white] + p.total_bishops[white] - p.total_knights[black] -
                      p.total_bishops[black];
    if (major && major + minor == 0) {
      if (!p.total_pawns[white] && !p.total_pawns[black]) {
        can_win = 0;
      } else {
        can_win = 0;
        if (p.total_pawns[white] && EvaluateWinningChances(tree, white) == 1) can_win |= 1;
        if (p.total_pawns[black] && EvaluateWinningChances(tree, black) == 1) can_win |= 2;
      }
    } else {
      can_win = EvaluateWinningChances(tree, white) | (EvaluateWinningChances(tree, black) << 1);
    }
  }

  // 4. Pawnless mating endings skip the pawn and piece terms.
  tree->all_pawns = Pawns(p, white) | Pawns(p, black);
  if (!tree->all_pawns && (pieces_w > 3 || pieces_b > 3)) {
    if (p.material_evaluation > 0)
      score += EvaluateMate(tree, white);
    else if (p.material_evaluation < 0)
      score -= EvaluateMate(tree, black);
    const int draw = shared->draw_scores[white];
    if (score > draw && !(can_win & 1)) score = score / 4;
    if (score < draw && !(can_win & 2)) score = score / 4;
    return wtm ? score : -score;
  }

  // 5. Pawn structure.
  EvaluatePawnStructure(tree);
  const PawnHashEntry& entry = tree->pawn_entry;
  score += entry.score;

  // 6. Protected pawns count for more as the pieces come off.
  score +=
      (entry.protected_balance - 64) * protected_pawn_eg_bonus * (62 - pieces_w - pieces_b) / 62;

  // 7. Passed pawns, scaled by the material left, and pure races.
  if (entry.passed_files[white] || entry.passed_files[black] || entry.outside_flags) {
    score += (EvaluatePassedPawns(tree, white) - EvaluatePassedPawns(tree, black)) *
             (62 - Min(pieces_w + pieces_b, 42)) / 86;
    if ((pieces_w == 0 && entry.passed_files[black]) ||
        (pieces_b == 0 && entry.passed_files[white]))
      score += EvaluatePassedPawnRaces(tree, wtm);
  }

  // 8. Development, only for a side that could still castle at the root.
  const int material_left = Min(pieces_w + pieces_b, 62);
  if (tree->status[1].castle[white])
    score += EvaluateDevelopment(tree, ply, white) * material_left / 62;
  if (tree->status[1].castle[black])
    score -= EvaluateDevelopment(tree, ply, black) * material_left / 62;

  // 9.-11. Pieces, kings and mobility.
  tree->tropism[black] = tree->tropism[white] = 0;
  const int bishops = p.total_bishops[white] + p.total_bishops[black];
  const int rooks = p.total_rooks[white] + p.total_rooks[black];
  if (can_win == 3) {
    const int margin = 4 * (75 + p.total_knights[white] + p.total_knights[black] + bishops + rooks +
                            2 * (p.total_queens[white] + p.total_queens[black]));
    int s = wtm ? score : -score;
    if (s - margin < beta && s + margin > alpha) {
      score += PieceTerms(tree, ply);
      if (bishops + rooks) {
        s = wtm ? score : -score;
        int mobility_margin = 16 * (bishops + rooks) + 12;
        const int bw = p.total_bishops[white], bb = p.total_bishops[black];
        if (bw == bb && bw >= 2)
          mobility_margin += 32;
        else if (bw != bb && (bw >= 2 || bb >= 2))
          mobility_margin += 64;
        if (s - mobility_margin < beta && s + mobility_margin > alpha) score += MobilityTerms(tree);
      }
    }
  } else {
    score += PieceTerms(tree, ply);
    score += MobilityTerms(tree);
  }

  // 12. Draw rules.
  score = EvaluateDraws(tree, ply, can_win, score);
  return wtm ? score : -score;
}
