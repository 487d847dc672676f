// A change of one weight and what has to follow it at once, so that the
// derived tables and the cached pawn scores never lag behind the weights.
#include "evaluate/pawn_hash.h"
#include "evaluate/weights.h"

namespace {

// The game position counts its material with the piece values; keep it in
// step when one of them changes, or the next consistency check would find
// the position corrupt.
void RecountMaterial(SearchState* tree) {
  Position& p = tree->position;
  const int values[6] = {0, pawn_value, knight_value, bishop_value, rook_value, queen_value};
  int material = 0;
  for (int sq = 0; sq < 64; sq++) {
    const int code = p.board[sq];
    if (code > 0 && code < 6) material += values[code];
    if (code < 0 && code > -6) material -= values[-code];
  }
  p.material_evaluation = material;
}

// Stored pawn structures were scored with the old weights.
void ForgetPawnStructures(SearchState* tree) {
  if (pawn_hash_table)
    for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
  tree->pawn_entry.key = 0;
}

}  // namespace

void SetWeight(SearchState* tree, int slot, const int* values) {
  EvalTerm& term = eval_packet[slot];
  if (term.size == 0)
    *term.value = values[0];
  else
    for (int k = 0; k < AbsoluteSize(term); k++) term.value[StorageIndex(term, k)] = values[k];
  InitializeEvaluation();
  if (slot >= 1 && slot <= 5) RecountMaterial(tree);
  ForgetPawnStructures(tree);
}
