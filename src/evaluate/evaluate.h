// The static evaluation: the score of the position in a SearchState for the
// side to move, in centipawns.
//
// Inside, every term is White-relative (per-side terms are combined White
// minus Black) and Evaluate negates the total once, at the end, when Black is
// to move. Divisions truncate toward zero.
#pragma once

#include "search/records.h"

// The driver. `ply` selects status[ply] (castling, reversible count);
// alpha and beta are the window of the caller, from the side to move's view,
// and only steer the two lazy exits.
int Evaluate(SearchState* tree, int ply, int wtm, int alpha, int beta);

// Looks for the mating-attack set-ups that set shared->trojan_check and
// clears stored scores when that flag changes or the fifty-move fade nears.
// Runs once before every search, on the game position.
void PreEvaluate(SearchState* tree);

// Material, winning chances and draw rules (White-relative unless said).
int EvaluateMaterial(SearchState* tree);
int EvaluateMaterialDynamic(SearchState* tree, int side);
// +1 when the bad-trade weight counts for White, -1 for Black, 0 neither.
int BadTradeSign(SearchState* tree);
int EvaluateWinningChances(SearchState* tree, int side);  // 1 when side can still win
int EvaluateMate(SearchState* tree, int side);            // bonus for side, the side ahead
int EvaluateDraws(SearchState* tree, int ply, int can_win, int score);
// 0 not a draw, 1 likely draw, 2 certain draw; value from the side to move's view.
int Drawn(SearchState* tree, int value);

// Pawn structure: fills tree->pawn_entry (the caller prepares it).
int EvaluatePawns(SearchState* tree, int side);
int EvaluateKingsFile(SearchState* tree, int whichfile, int side);
// Probes the pawn hash table, or evaluates and stores on a miss, leaving the
// structure of the present pawns in tree->pawn_entry.
void EvaluatePawnStructure(SearchState* tree);

// Passed pawns (per side) and pawn races (White-relative; wtm of the position).
int EvaluatePassedPawns(SearchState* tree, int side);
int EvaluatePassedPawnRaces(SearchState* tree, int wtm);

// Piece terms, per side, positive good for that side. The knight, bishop,
// rook and queen terms add to tree->tropism, which EvaluateKings reads.
int EvaluateAll(SearchState* tree, int side);
int EvaluateKnights(SearchState* tree, int side);
int EvaluateBishops(SearchState* tree, int side);
int EvaluateRooks(SearchState* tree, int side);
int EvaluateQueens(SearchState* tree, int side);
int EvaluateDevelopment(SearchState* tree, int ply, int side);
int EvaluateMobility(SearchState* tree, int side);
// The same two terms for the driver: when the side has attack material the
// rook term leaves, rook by rook (lowest square first), the attack set
// through the side's own rooks and queens in `lines` (room for kMaxRooks),
// and the mobility term takes them from there instead of looking them up
// again (null: it looks them up).
// Sets beyond the first kMaxRooks are not kept, and the mobility term then
// looks every one up itself.
constexpr int kMaxRooks = 10;  // the most a set-up position may have
int EvaluateRooksWithLines(SearchState* tree, int side, Bitboard* lines);
int EvaluateMobilityWithLines(SearchState* tree, int side, const Bitboard* lines);
int EvaluateKings(SearchState* tree, int ply, int side);

// The game position's evaluation term by term from White's point of view, as
// "score" shows it (EvaluateTerms runs the root set-up a search would run).
struct EvaluationTerms {
  int material, development, passed, scaled_passed, race, knights, bishops, rooks, queens, kings,
      mobility, combined, total;
};
EvaluationTerms EvaluateTerms(SearchState* tree);
