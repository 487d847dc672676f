// Set-up of the evaluation before a search: recognises the "trojan horse"
// mating attacks against a castled king (a minor piece planted next to the
// king's pawn cover, the rook's file locked, queen and rook behind), which the
// king-safety term turns into a large penalty. Stored scores were computed
// with the old flag, so a change of it wipes them; so does the approach of
// the fifty-move limit, because the evaluation fades with the reversible count.
#include "board/masks.h"
#include "console/print.h"
#include "evaluate/eval_internal.h"
#include "evaluate/evaluate.h"
#include "search/hash_probe.h"  // up: stale stored scores are wiped

using namespace eval;

namespace {

struct TrojanPattern {
  int defender;
  int king_squares[2];
  int minor_square;  // the attacker's knight or bishop
  int defender_pawn;
  int attacker_pawn;
};

constexpr TrojanPattern kPatterns[4] = {
    {white, {G1, H1}, G4, H3, H5},
    {white, {A1, B1}, B4, A3, A5},
    {black, {G8, H8}, G5, H6, H4},
    {black, {A8, B8}, B5, A6, A4},
};

int previous_trojan_check = 0;

bool PatternStands(const Position& p, const TrojanPattern& t) {
  const int attacker = t.defender ^ 1;
  if (!Queens(p, attacker) || !Rooks(p, attacker)) return false;
  const Bitboard king = Kings(p, t.defender);
  if (!(king & (set_mask[t.king_squares[0]] | set_mask[t.king_squares[1]]))) return false;
  if (!((Knights(p, attacker) | Bishops(p, attacker)) & set_mask[t.minor_square])) return false;
  if (!(Pawns(p, t.defender) & set_mask[t.defender_pawn])) return false;
  return (Pawns(p, attacker) & set_mask[t.attacker_pawn]) != 0;
}

}  // namespace

void PreEvaluate(SearchState* tree) {
  const Position& p = tree->position;
  shared->trojan_check = 0;
  for (const TrojanPattern& t : kPatterns)
    if (PatternStands(p, t)) shared->trojan_check = 1;

  if (shared->trojan_check != previous_trojan_check) {
    if (shared->trojan_check) Print(128, "              trojan check enabled\n");
    Print(128, "              clearing hash tables\n");
    ClearHashTableScores(1);
  }

  if (tree->status[0].reversible > 80) {
    ClearHashTableScores(0);
    Print(128, "              clearing hash tables (50 moves fix)\n");
  }
  previous_trojan_check = shared->trojan_check;
}
