// Perft: counts the leaves of the legal move tree. Illegal moves are never
// counted: at the last ply by testing the mover's king, above it because a
// position where the side to move can take the king is dropped at once.
#include "tools/perft.h"

#include <cstring>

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

// Puts back the position a leaf's make changed, from the copy taken before
// the loop, in three wide stores that do not overlap (64 x 3, 32, 16 bytes):
// the next make at once reads bytes of the board back, and a load of bytes
// that two overlapping stores both wrote cannot take them from the stores.
inline void RestorePosition(Position& to, const Position& from) {
  static_assert(sizeof(Position) == 240);
  char* const d = reinterpret_cast<char*>(&to);
  const char* const s = reinterpret_cast<const char*>(&from);
  std::memcpy(d, s, 192);
  std::memcpy(d + 192, s + 192, 32);
  std::memcpy(d + 224, s + 224, 16);
}

// The last ply: every move is made, and those that may expose the king have
// it tested. The position before the moves is kept in a copy, and putting it
// back takes the place of each unmake: a few wide stores instead of undoing
// the move field by field (the unmake itself runs at every ply above).
template <int side>
[[gnu::optimize("no-tree-slp-vectorize")]] uint64_t CountLegalLeaves(SearchState* tree, int ply,
                                                                     const Move* start,
                                                                     const Move* end) {
  if (start == end) return 0;
  const Bitboard test = MenToTest<side>(tree, ply);
  uint64_t legal = 0;
  // What each make shares is done once: the copy put back leaves it as it
  // was, and the end undoes it.
  const make_move_detail::MakeStart shared = make_move_detail::StartMake<side>(tree, ply);
  const Position saved = tree->position;
  for (const Move* m = start; m < end; m++) {
    // A copy: the board's byte stores may alias anything, the list included,
    // and would make every use of *m a reload.
    const Move move = *m;
    make_move_detail::FinishMake<side>(tree, ply, move, shared);
    if (test >> From(move) & 1)
      legal += !Attacked(tree, tree->position.king_square[side], side ^ 1);
    else
      legal++;
    RestorePosition(tree->position, saved);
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
