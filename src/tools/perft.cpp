// Perft: counts the leaves of the legal move tree. Illegal moves are never
// counted: at the last ply by testing the mover's king, above it because a
// position where the side to move can take the king is dropped at once.
#include "tools/perft.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move_inline.h"

uint64_t total_moves = 0;

namespace {

// One instance per side, with move making inlined: perft is also the
// benchmark of make, unmake and generation.
template <int side>
void Perft(SearchState* tree, int ply, int depth) {
  Move* const start = tree->move_list_end[ply - 1];
  // The per-ply records end at ply 64: a deeper count stops there instead of
  // running past them.
  if (ply >= MAXPLY || !PlyListFits(tree, start)) return;
  Move* end = GenerateCaptures(tree, ply, side, start);
  for (Move* m = start; m < end; m++)
    if (Captured(*m) == king) {
      tree->move_list_end[ply] = end;
      return;
    }
  end = GenerateNonCaptures(tree, ply, side, end);
  tree->move_list_end[ply] = end;
  if (depth == 1) {
    uint64_t legal = 0;
    for (Move* m = start; m < end; m++) {
      make_move_detail::Make<side>(tree, ply, *m);
      legal += !Attacked(tree, tree->position.king_square[side], side ^ 1);
      make_move_detail::Unmake<side>(tree, ply, *m);
    }
    total_moves += legal;
    return;
  }
  for (Move* m = start; m < end; m++) {
    make_move_detail::Make<side>(tree, ply, *m);
    Perft<side ^ 1>(tree, ply + 1, depth - 1);
    make_move_detail::Unmake<side>(tree, ply, *m);
  }
}

}  // namespace

void OptionPerft(SearchState* tree, int ply, int depth, int wtm) {
  if (wtm)
    Perft<white>(tree, ply, depth);
  else
    Perft<black>(tree, ply, depth);
}
