// The three move generators. They append to the caller's list and return the
// new end; the order of the list is behaviour (every search that does not sort
// sees it): White's men and target squares are taken highest square first,
// Black's lowest first. One template per side keeps both orders in one body.
#include <bit>

#include "board/attacks.h"
#include "board/board.h"
#include "board/masks.h"

const int pawnadv1[2] = {8, -8};
const int pawnadv2[2] = {16, -16};
const int capleft[2] = {9, -7};
const int capright[2] = {7, -9};
const Bitboard OO[2] = {(Bitboard{1} << 61) | (Bitboard{1} << 62),
                        (Bitboard{1} << 5) | (Bitboard{1} << 6)};
const Bitboard OOO[2] = {(Bitboard{1} << 57) | (Bitboard{1} << 58) | (Bitboard{1} << 59),
                         (Bitboard{1} << 1) | (Bitboard{1} << 2) | (Bitboard{1} << 3)};
const int OOsqs[2][3] = {{60, 61, 62}, {4, 5, 6}};
const int OOOsqs[2][3] = {{60, 59, 58}, {4, 3, 2}};
const int OOfrom[2] = {60, 4};
const int OOto[2] = {62, 6};
const int OOOto[2] = {58, 2};

namespace {

// Next square of a non-empty set in the side's scan order.
template <int side>
inline int First(Bitboard b) {
  if constexpr (side == white)
    return 63 - std::countl_zero(b);
  else
    return std::countr_zero(b);
}

// Takes out the square First gave: for White the highest bit, which a zero
// high bits instruction clears in one step where the processor has it.
template <int side>
inline void Drop(Bitboard& b, int square) {
  if constexpr (side == white) {
#if defined(__BMI2__)
    b = __builtin_ia32_bzhi_di(b, static_cast<unsigned>(square));
#else
    b ^= Bitboard{1} << square;
#endif
  } else {
    b &= b - 1;
  }
}

inline int TypeOn(const Position& p, int square) {
  const int code = p.board[square];
  return code < 0 ? -code : code;
}

constexpr int Word(int from, int to, int piece) { return from | (to << 6) | (piece << 12); }

// The squares a man of type `piece` on `from` attacks.
template <int piece>
inline Bitboard PieceAttacks(int from, Bitboard all) {
  if constexpr (piece == knight)
    return knight_attacks[from];
  else if constexpr (piece == bishop)
    return BishopAttacks(from, all);
  else if constexpr (piece == rook)
    return RookAttacks(from, all);
  else if constexpr (piece == queen)
    return QueenAttacks(from, all);
  else
    return king_attacks[from];
}

// Moves of one kind of man of `side` onto `targets`; with `unpinned_only`
// (the evasions) men pinned on their king are left out; with `quiet` the
// targets are empty squares and nothing is looked up for them.
template <int side, int piece, bool unpinned_only = false, bool quiet = false>
inline Move* PieceMoves(SearchState* tree, Bitboard targets, Move* list) {
  const Position& p = tree->position;
  const Bitboard all = AllMen(p);
  for (Bitboard men = Boards(p, side, piece); men;) {
    const int from = First<side>(men);
    Drop<side>(men, from);
    Bitboard to_set = PieceAttacks<piece>(from, all) & targets;
    if constexpr (unpinned_only) {
      if (!to_set || PinnedOnKing(tree, side, from)) continue;
    }
    const int base = Word(from, 0, piece);
    while (to_set) {
      const int to = First<side>(to_set);
      Drop<side>(to_set, to);
      if constexpr (quiet)
        *list++ = base | (to << 6);
      else
        *list++ = base | (to << 6) | (TypeOn(p, to) << 15);
    }
  }
  return list;
}

// Pawns of `side` shifted one capture step towards the a-file (left) or the
// h-file, edge files excluded.
template <int side, bool left>
inline Bitboard PawnCaptureTargets(Bitboard pawns) {
  if constexpr (side == white)
    return left ? (pawns & mask_left_edge) << 7 : (pawns & mask_right_edge) << 9;
  else
    return left ? (pawns & mask_left_edge) >> 9 : (pawns & mask_right_edge) >> 7;
}

// The pawn captures of `side` onto `targets`, towards the a-file first and
// then towards the h-file; `emit` completes each move word (from, to and the
// pawn set) and writes it with whatever promotions go with it.
template <int side, typename Emit>
inline Move* PawnCaptures(Bitboard pawns, Bitboard targets, Move* list, Emit emit) {
  for (int pass = 0; pass < 2; pass++) {
    Bitboard to_set = (pass == 0 ? PawnCaptureTargets<side, true>(pawns)
                                 : PawnCaptureTargets<side, false>(pawns)) &
                      targets;
    const int offset = pass == 0 ? capleft[side] : capright[side];
    while (to_set) {
      const int to = First<side>(to_set);
      Drop<side>(to_set, to);
      list = emit(list, Word(to + offset, to, pawn), to);
    }
  }
  return list;
}

template <int side>
inline Bitboard PushTargets(Bitboard pawns) {
  if constexpr (side == white)
    return pawns << 8;
  else
    return pawns >> 8;
}

template <int side>
Move* Captures(SearchState* tree, int ply, Move* list) {
  const Position& p = tree->position;
  constexpr int enemy = side ^ 1;
  const Bitboard targets = Occupied(p, enemy);
  list = PieceMoves<side, knight>(tree, targets, list);
  list = PieceMoves<side, bishop>(tree, targets, list);
  list = PieceMoves<side, rook>(tree, targets, list);
  list = PieceMoves<side, queen>(tree, targets, list);
  list = PieceMoves<side, king>(tree, targets, list);

  const Bitboard empty = ~AllMen(p);
  const Bitboard pawns = Pawns(p, side);
  constexpr int last_rank = side == white ? 7 : 0;
  constexpr int seventh = side == white ? 6 : 1;
  // Queen promotions by a push: lowest square first for both sides.
  for (Bitboard to_set = PushTargets<side>(pawns & rank_mask[seventh]) & empty; to_set;
       to_set &= to_set - 1) {
    const int to = std::countr_zero(to_set);
    *list++ = Word(to + pawnadv1[side], to, pawn) | (queen << 18);
  }

  Bitboard capture_targets = targets;
  if (tree->status[ply].enpassant) capture_targets |= set_mask[tree->status[ply].enpassant];
  // An empty target square is the en passant square: a pawn is taken.
  return PawnCaptures<side>(pawns, capture_targets, list, [&](Move* out, Move m, int to) {
    m |= (p.board[to] ? TypeOn(p, to) : pawn) << 15;
    if (Rank(to) == last_rank) m |= queen << 18;
    *out++ = m;
    return out;
  });
}

template <int side>
Move* NonCaptures(SearchState* tree, int ply, Move* list) {
  const Position& p = tree->position;
  constexpr int enemy = side ^ 1;
  const Bitboard all = AllMen(p);
  const Bitboard empty = ~all;

  const int castle = tree->status[ply].castle[side];
  if (castle > 0) {
    if ((castle & 1) && !(OO[side] & all) && !Attacked(tree, OOsqs[side][0], enemy) &&
        !Attacked(tree, OOsqs[side][1], enemy) && !Attacked(tree, OOsqs[side][2], enemy))
      *list++ = Word(OOfrom[side], OOto[side], king);
    if ((castle & 2) && !(OOO[side] & all) && !Attacked(tree, OOOsqs[side][0], enemy) &&
        !Attacked(tree, OOOsqs[side][1], enemy) && !Attacked(tree, OOOsqs[side][2], enemy))
      *list++ = Word(OOfrom[side], OOOto[side], king);
  }

  list = PieceMoves<side, knight, false, true>(tree, empty, list);
  list = PieceMoves<side, bishop, false, true>(tree, empty, list);
  list = PieceMoves<side, rook, false, true>(tree, empty, list);
  list = PieceMoves<side, queen, false, true>(tree, empty, list);
  list = PieceMoves<side, king, false, true>(tree, empty, list);

  const Bitboard pawns = Pawns(p, side);
  const Bitboard single = PushTargets<side>(pawns) & empty;
  const Bitboard third = side == white ? mask_advance_2_w : mask_advance_2_b;
  for (Bitboard to_set = PushTargets<side>(single & third) & empty; to_set;) {
    const int to = First<side>(to_set);
    Drop<side>(to_set, to);
    *list++ = Word(to + pawnadv2[side], to, pawn);
  }
  constexpr int last_rank = side == white ? 7 : 0;
  for (Bitboard to_set = single; to_set;) {
    const int to = First<side>(to_set);
    Drop<side>(to_set, to);
    const Move m = Word(to + pawnadv1[side], to, pawn);
    if (Rank(to) == last_rank) {
      *list++ = m | (rook << 18);
      *list++ = m | (bishop << 18);
      *list++ = m | (knight << 18);
    } else {
      *list++ = m;
    }
  }

  const Bitboard promotion_targets = Occupied(p, enemy) & rank_mask[last_rank];
  return PawnCaptures<side>(pawns, promotion_targets, list, [&](Move* out, Move m, int to) {
    m |= TypeOn(p, to) << 15;
    *out++ = m | (rook << 18);
    *out++ = m | (bishop << 18);
    *out++ = m | (knight << 18);
    return out;
  });
}

template <int side>
inline Move* AllPromotions(Move m, Move* list) {
  *list++ = m | (queen << 18);
  *list++ = m | (rook << 18);
  *list++ = m | (bishop << 18);
  *list++ = m | (knight << 18);
  return list;
}

template <int side>
Move* Evasions(SearchState* tree, int ply, Move* list) {
  const Position& p = tree->position;
  constexpr int enemy = side ^ 1;
  const int king_sq = p.king_square[side];
  const Bitboard all = AllMen(p);

  Bitboard checkers = AttacksTo(tree, king_sq) & Occupied(p, enemy);
  const int checker = std::countr_zero(checkers);
  const int checker2 = std::countr_zero(checkers & (checkers - 1));
  const int checker_count = std::popcount(checkers);
  int dir1 = 0, dir2 = 0;
  if (checker_count >= 1 && TypeOn(p, checker) != pawn) dir1 = directions[checker][king_sq];
  if (checker_count >= 2 && TypeOn(p, checker2) != pawn) dir2 = directions[checker2][king_sq];

  // King steps: the king's own square still hides a checking slider's attack
  // behind it, hence the direction test.
  for (Bitboard to_set = king_attacks[king_sq] & ~Occupied(p, side); to_set;) {
    const int to = First<side>(to_set);
    Drop<side>(to_set, to);
    if (pawn_attacks[side][to] & Pawns(p, enemy)) continue;
    if (knight_attacks[to] & Knights(p, enemy)) continue;
    if (BishopAttacks(to, all) & Occupied(p, enemy) & p.bishops_queens) continue;
    if (RookAttacks(to, all) & Occupied(p, enemy) & p.rooks_queens) continue;
    if (king_attacks[to] & Kings(p, enemy)) continue;
    const int d = directions[king_sq][to];
    if ((dir1 && d == dir1) || (dir2 && d == dir2)) continue;
    *list++ = Word(king_sq, to, king) | (TypeOn(p, to) << 15);
  }
  if (checker_count != 1) return list;

  Bitboard targets = set_mask[checker] | Kings(p, enemy);
  if (dir1) targets |= obstructed[checker][king_sq];

  list = PieceMoves<side, knight, true>(tree, targets, list);
  list = PieceMoves<side, bishop, true>(tree, targets, list);
  list = PieceMoves<side, rook, true>(tree, targets, list);
  list = PieceMoves<side, queen, true>(tree, targets, list);

  const Bitboard empty = ~all;
  const Bitboard pawns = Pawns(p, side);
  const Bitboard single = PushTargets<side>(pawns) & empty;
  const Bitboard third = side == white ? mask_advance_2_w : mask_advance_2_b;
  for (Bitboard to_set = PushTargets<side>(single & third) & empty & targets; to_set;) {
    const int to = First<side>(to_set);
    Drop<side>(to_set, to);
    const int from = to + pawnadv2[side];
    if (!PinnedOnKing(tree, side, from)) *list++ = Word(from, to, pawn);
  }
  constexpr int last_rank = side == white ? 7 : 0;
  for (Bitboard to_set = single & targets; to_set;) {
    const int to = First<side>(to_set);
    Drop<side>(to_set, to);
    const int from = to + pawnadv1[side];
    if (PinnedOnKing(tree, side, from)) continue;
    if (Rank(to) == last_rank)
      list = AllPromotions<side>(Word(from, to, pawn), list);
    else
      *list++ = Word(from, to, pawn);
  }

  Bitboard capture_targets = targets & Occupied(p, enemy);
  const int ep = tree->status[ply].enpassant;
  // Taking en passant answers a check by the pawn that has just advanced two.
  if (ep && ((set_mask[ep] & targets) || checker == ep + epsq[side]))
    capture_targets |= set_mask[ep];
  for (int pass = 0; pass < 2; pass++) {
    Bitboard to_set = (pass == 0 ? PawnCaptureTargets<side, true>(pawns)
                                 : PawnCaptureTargets<side, false>(pawns)) &
                      capture_targets;
    const int offset = pass == 0 ? capleft[side] : capright[side];
    while (to_set) {
      const int to = First<side>(to_set);
      Drop<side>(to_set, to);
      const int from = to + offset;
      if (PinnedOnKing(tree, side, from)) continue;
      const int captured = p.board[to] ? TypeOn(p, to) : pawn;
      const Move m = Word(from, to, pawn) | (captured << 15);
      if (Rank(to) == last_rank)
        list = AllPromotions<side>(m, list);
      else
        *list++ = m;
    }
  }
  return list;
}

}  // namespace

Move* GenerateCaptures(SearchState* tree, int ply, int wtm, Move* list) {
  return wtm ? Captures<white>(tree, ply, list) : Captures<black>(tree, ply, list);
}

Move* GenerateNonCaptures(SearchState* tree, int ply, int wtm, Move* list) {
  return wtm ? NonCaptures<white>(tree, ply, list) : NonCaptures<black>(tree, ply, list);
}

Move* GenerateCheckEvasions(SearchState* tree, int ply, int wtm, Move* list) {
  return wtm ? Evasions<white>(tree, ply, list) : Evasions<black>(tree, ply, list);
}
