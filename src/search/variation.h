// Building a principal variation as the search returns: a node either ends
// the line itself (a draw, a mate, a table score) or backs up the line of
// the child that gave its best value, behind the move that led to it.
#pragma once

#include "search/records.h"

// The kinds of line end a Variation records.
enum LineEnd : uint8_t { kLineSearch = 0, kLineHashTable = 1, kLineEndgameTable = 2 };

// Ends the line at ply: pv[ply - 1] is the move into this node and nothing more.
inline void EndLine(SearchState* tree, int ply, int kind) {
  Variation& pv = tree->pv[ply - 1];
  pv.path[ply - 1] = tree->current_move[ply - 1];
  pv.pathl = static_cast<uint8_t>(ply - 1);
  pv.path_kind = static_cast<uint8_t>(kind);
  pv.path_iteration = static_cast<uint8_t>(shared->depth_iteration);
}

// Backs the line of pv[ply] up into pv[ply - 1], behind the move that led here.
inline void BackUp(SearchState* tree, int ply) {
  Variation& from = tree->pv[ply];
  Variation& to = tree->pv[ply - 1];
  for (int i = ply; i <= from.pathl; i++) to.path[i] = from.path[i];
  to.path_kind = from.path_kind;
  to.pathl = from.pathl;
  to.path_iteration = from.path_iteration;
  to.path[ply - 1] = tree->current_move[ply - 1];
}
