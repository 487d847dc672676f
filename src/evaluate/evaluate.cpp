// The evaluation driver: phase, material, winning chances, the pawn hash
// probe and every positional term in a fixed order, with two lazy exits that
// skip the costly piece, king and mobility terms when the running score is far
// outside the window. The whole computation is White-relative; the one
// negation for Black to move happens on return.
#include "evaluate/evaluate.h"

#include <cstddef>
#include <cstring>

#include "board/masks.h"
#include "evaluate/eval_internal.h"
#include "evaluate/weights.h"

using namespace eval;

namespace {

inline int Min(int a, int b) { return a < b ? a : b; }

// The rooks' attack sets through their own sliders, by side: the rook term
// computes them for a side with attack material, and the mobility term
// reads them then.
using RookLines = Bitboard[2][kMaxRooks];

// The term groups below are each compiled as one body: flatten inlines every
// term function they call, both sides' copies, which saves a call and a
// return per term and lets the boards and counts read by one term stay in
// registers for the next (6.5% fewer instructions on the benchmark).
//
// One statement per term: the order of the calls matters (the piece terms
// fill tropism, the king terms read it), and the operands of one expression
// have none.
[[gnu::flatten]] int PieceTerms(SearchState* tree, int ply, RookLines& lines) {
  int score = EvaluateAll(tree, white);
  score -= EvaluateAll(tree, black);
  score += EvaluateKnights(tree, white);
  score -= EvaluateKnights(tree, black);
  score += EvaluateBishops(tree, white);
  score -= EvaluateBishops(tree, black);
  score += EvaluateRooksWithLines(tree, white, lines[white]);
  score -= EvaluateRooksWithLines(tree, black, lines[black]);
  score += EvaluateQueens(tree, white);
  score -= EvaluateQueens(tree, black);
  score += EvaluateKings(tree, ply, white);
  score -= EvaluateKings(tree, ply, black);
  return score;
}

[[gnu::flatten]] int MobilityTerms(SearchState* tree, const RookLines& lines) {
  return EvaluateMobilityWithLines(tree, white,
                                   tree->attack_material[white] ? lines[white] : nullptr) -
         EvaluateMobilityWithLines(tree, black,
                                   tree->attack_material[black] ? lines[black] : nullptr);
}

// The piece and pawn counts of a position as two words: bytes 0-7 and 5-12
// of the thirteen count bytes (total_pieces to total_queens).
struct Counts {
  uint64_t low, high;
};
static_assert(offsetof(Position, total_queens) + 2 - offsetof(Position, total_pieces) == 13);
inline Counts CountsOf(const Position& p) {
  const char* bytes = reinterpret_cast<const char*>(p.total_pieces);
  Counts c;
  std::memcpy(&c.low, bytes, 8);
  std::memcpy(&c.high, bytes + 5, 8);
  return c;
}

// The facts of steps 1, 2 and 10 that depend on the counts alone. Only fixed
// numbers are kept (the bad-trade weight is applied by the caller), so a
// weight change never leaves an entry stale.
void FillMaterialEntry(SearchState* tree, const Counts& c, MaterialEntry* e) {
  const Position& p = tree->position;
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];
  e->counts_low_inverted = ~c.low;
  e->counts_high = c.high;
  e->dynamic = static_cast<int16_t>(EvaluateMaterialDynamic(tree, white) -
                                    EvaluateMaterialDynamic(tree, black));
  e->trade = static_cast<int8_t>(BadTradeSign(tree));
  e->endgame = pieces_w <= 14 || pieces_b <= 14;
  for (int side = black; side <= white; side++) {
    const int pieces = p.total_pieces[side];
    e->attack_material[side] =
        (p.total_queens[side] && pieces > 13) || (p.total_rooks[side] >= 2 && pieces > 15);
  }
  const int bishops = p.total_bishops[white] + p.total_bishops[black];
  const int rooks = p.total_rooks[white] + p.total_rooks[black];
  e->lazy_margin =
      static_cast<int16_t>(4 * (75 + p.total_knights[white] + p.total_knights[black] + bishops +
                                rooks + 2 * (p.total_queens[white] + p.total_queens[black])));
  int mobility_margin = 0;
  if (bishops + rooks) {
    mobility_margin = 16 * (bishops + rooks) + 12;
    const int bw = p.total_bishops[white], bb = p.total_bishops[black];
    if (bw == bb && bw >= 2)
      mobility_margin += 32;
    else if (bw != bb && (bw >= 2 || bb >= 2))
      mobility_margin += 64;
  }
  e->mobility_margin = static_cast<int16_t>(mobility_margin);
}

// The record's entry for its position's counts, filled on a miss. Material
// changes only by captures and promotions, and a search visits few material
// balances, so a few dozen entries nearly always hit.
inline const MaterialEntry& MaterialFacts(SearchState* tree) {
  const Counts c = CountsOf(tree->position);
  const uint64_t mix = (c.low ^ (c.high * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull;
  MaterialEntry& e = tree->material_cache[mix >> (64 - 6)];
  static_assert(kMaterialCacheSize == 64);
  if (e.counts_low_inverted != ~c.low || e.counts_high != c.high) FillMaterialEntry(tree, c, &e);
  return e;
}

}  // namespace

int Evaluate(SearchState* tree, int ply, int wtm, int alpha, int beta) {
  const Position& p = tree->position;
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];

  // 1. Phase and attack flags.
  const MaterialEntry& facts = MaterialFacts(tree);
  tree->endgame = facts.endgame;
  tree->attack_material[black] = facts.attack_material[black];
  tree->attack_material[white] = facts.attack_material[white];
  tree->evaluations++;

  // 2. Material (EvaluateMaterial, from the cached parts).
  int score = p.material_evaluation + facts.dynamic + facts.trade * bad_trade +
              (wtm ? wtm_bonus : -wtm_bonus);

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
  if (can_win == 3) {
    const int margin = facts.lazy_margin;
    int s = wtm ? score : -score;
    if (s - margin < beta && s + margin > alpha) {
      RookLines lines;
      score += PieceTerms(tree, ply, lines);
      // A zero margin: no bishops or rooks, so no mobility.
      if (const int mobility_margin = facts.mobility_margin) {
        s = wtm ? score : -score;
        if (s - mobility_margin < beta && s + mobility_margin > alpha)
          score += MobilityTerms(tree, lines);
      }
    }
  } else {
    RookLines lines;
    score += PieceTerms(tree, ply, lines);
    score += MobilityTerms(tree, lines);
  }

  // 12. Draw rules.
  score = EvaluateDraws(tree, ply, can_win, score);
  return wtm ? score : -score;
}
