// Perft: counts the leaves of the legal move tree. Illegal moves are never
// counted: at the last ply by testing the mover's king, above it because a
// position where the side to move can take the king is dropped at once.
#include "tools/perft.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/make_move_inline.h"

uint64_t total_moves = 0;

namespace {

// The from-squares of `side`'s moves that may leave its own king attacked:
// every square while the king is in check; otherwise the king itself, the men
// that alone stand between the king and an enemy slider, and the pawns that
// can take en passant (the capture empties two squares of a line). Every other
// move is legal as generated.
template <int side>
Bitboard MenToTest(const SearchState* tree, int ply) {
  constexpr int enemy = side ^ 1;
  const Position& p = tree->position;
  const int king_square = p.king_square[side];
  if (Attacked(tree, king_square, enemy)) return ~Bitboard{0};
  Bitboard test = Kings(p, side);
  if (const int ep = tree->status[ply].enpassant) test |= pawn_attacks[enemy][ep] & Pawns(p, side);
  const Bitboard all = AllMen(p);
  Bitboard snipers = ((RookAttacks(king_square, 0) & p.rooks_queens) |
                      (BishopAttacks(king_square, 0) & p.bishops_queens)) &
                     Occupied(p, enemy);
  for (; snipers; snipers &= snipers - 1) {
    const Bitboard between = obstructed[king_square][std::countr_zero(snipers)] & all;
    if (!(between & (between - 1))) test |= between;
  }
  return test;
}

// The last ply: every move is made and unmade; only those that may expose the
// king have it tested.
template <int side>
[[gnu::optimize("no-tree-slp-vectorize")]] uint64_t CountLegalLeaves(SearchState* tree, int ply,
                                                                     const Move* start,
                                                                     const Move* end) {
  if (start == end) return 0;
  const Bitboard test = MenToTest<side>(tree, ply);
  uint64_t legal = 0;
  // What each make shares is done once; each unmake leaves it as it was.
  const make_move_detail::MakeStart shared = make_move_detail::StartMake<side>(tree, ply);
  for (const Move* m = start; m < end; m++) {
    // A copy: the board's byte stores may alias anything, the list included,
    // and would make every use of *m a reload.
    const Move move = *m;
    make_move_detail::FinishMake<side>(tree, ply, move, shared);
    if (test >> From(move) & 1)
      legal += !Attacked(tree, tree->position.king_square[side], side ^ 1);
    else
      legal++;
    make_move_detail::UndoMove<side>(tree, ply, move);
  }
  make_move_detail::EndUnmake<side>(tree);
  return legal;
}

// One instance per side, with move making inlined: perft is also the
// benchmark of make, unmake and generation. Both loops are kept scalar (see
// make_move_inline.h).
template <int side>
[[gnu::optimize("no-tree-slp-vectorize")]] void Perft(SearchState* tree, int ply, int depth) {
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
    total_moves += CountLegalLeaves<side>(tree, ply, start, end);
    return;
  }
  for (Move* m = start; m < end; m++) {
    const Move move = *m;
    make_move_detail::Make<side>(tree, ply, move);
    Perft<side ^ 1>(tree, ply + 1, depth - 1);
    make_move_detail::Unmake<side>(tree, ply, move);
  }
}

}  // namespace

void OptionPerft(SearchState* tree, int ply, int depth, int wtm) {
  if (wtm)
    Perft<white>(tree, ply, depth);
  else
    Perft<black>(tree, ply, depth);
}
