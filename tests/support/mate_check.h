// A brute-force mate prover for the tests, independent of the search: it
// tries every legal move, so it confirms what a mate test expects without
// trusting the code under test (or the test author's memory of a problem).
#pragma once

#include "board/attacks.h"
#include "board/board.h"
#include "search/records.h"

namespace mate_check {

inline int LegalMoves(SearchState* tree, int ply, int side, Move* out) {
  Move list[256];
  Move* end = GenerateCaptures(tree, ply, side, list);
  end = GenerateNonCaptures(tree, ply, side, end);
  int n = 0;
  for (Move* m = list; m < end; m++) {
    MakeMove(tree, ply, *m, side);
    const bool legal = !Attacked(tree, tree->position.king_square[side], side ^ 1);
    UnmakeMove(tree, ply, *m, side);
    if (legal) out[n++] = *m;
  }
  return n;
}

inline bool InCheck(SearchState* tree, int side) {
  return Attacked(tree, tree->position.king_square[side], side ^ 1);
}

bool MatesIn(SearchState* tree, int ply, int side, int moves);

// `move` (legal) of `side` mates by force within `moves` of side's moves.
inline bool MoveMatesIn(SearchState* tree, int ply, int side, Move move, int moves) {
  MakeMove(tree, ply, move, side);
  Move replies[256];
  const int n = LegalMoves(tree, ply + 1, side ^ 1, replies);
  bool mates;
  if (n == 0) {
    mates = InCheck(tree, side ^ 1);
  } else if (moves <= 1) {
    mates = false;
  } else {
    mates = true;
    for (int i = 0; i < n && mates; i++) {
      MakeMove(tree, ply + 1, replies[i], side ^ 1);
      mates = MatesIn(tree, ply + 2, side, moves - 1);
      UnmakeMove(tree, ply + 1, replies[i], side ^ 1);
    }
  }
  UnmakeMove(tree, ply, move, side);
  return mates;
}

inline bool MatesIn(SearchState* tree, int ply, int side, int moves) {
  Move list[256];
  const int n = LegalMoves(tree, ply, side, list);
  for (int i = 0; i < n; i++)
    if (MoveMatesIn(tree, ply, side, list[i], moves)) return true;
  return false;
}

}  // namespace mate_check
