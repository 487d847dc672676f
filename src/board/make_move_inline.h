// The bodies of MakeMove and UnmakeMove, one instance per side, for the few
// hot loops that want them inlined (perft); everyone else calls MakeMove and
// UnmakeMove in board.h.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "board/masks.h"
#include "board/material.h"
#include "board/random.h"

namespace make_move_detail {

// Per piece type: membership of the two slider sets and the non-pawn material
// in pawn units. Table lookups instead of a switch keep the common moves free
// of hard-to-predict branches.
inline constexpr Bitboard kAll = ~Bitboard{0};
inline constexpr Bitboard kInBishopsQueens[8] = {0, 0, 0, kAll, 0, kAll, 0, 0};
inline constexpr Bitboard kInRooksQueens[8] = {0, 0, 0, 0, kAll, kAll, 0, 0};
inline constexpr int8_t kUnits[8] = {0, 0, 3, 3, 5, 9, 0, 0};

// Byte offset in Position of each type's Black count (White's follows it), and
// the step by which it changes; none and king point harmlessly at the pawn
// count with a step of 0.
inline constexpr size_t kCountOffset[8] = {
    offsetof(Position, total_pawns),   offsetof(Position, total_pawns),
    offsetof(Position, total_knights), offsetof(Position, total_bishops),
    offsetof(Position, total_rooks),   offsetof(Position, total_queens),
    offsetof(Position, total_pawns),   offsetof(Position, total_pawns)};
inline constexpr int8_t kCountStep[8] = {0, 1, 1, 1, 1, 1, 0, 0};

inline int8_t& CountOf(Position& p, int type, int side) {
  return reinterpret_cast<int8_t*>(&p)[kCountOffset[type] + side];
}

// A rook leaving or lost on its home square ends that side's right there;
// `castle` is that side's castling field.
inline void RookLeavesHome(int& castle, int side, int square, uint64_t& hash) {
  if (castle <= 0) return;
  if (square == rook_A[side] && (castle & 2)) {
    castle &= 1;
    hash ^= castle_random[side][1];
  } else if (square == rook_H[side] && (castle & 1)) {
    castle &= 2;
    hash ^= castle_random[side][0];
  }
}

// Moves a man of `side` between `from` and `to` on the bitboards, either way
// (the same exclusive-or makes and unmakes the move).
inline void ToggleMan(Position& p, int side, int piece, int from, int to) {
  const Bitboard m = set_mask[from] | set_mask[to];
  Boards(p, side, piece) ^= m;
  Boards(p, side, occupied) ^= m;
  p.bishops_queens ^= m & kInBishopsQueens[piece];
  p.rooks_queens ^= m & kInRooksQueens[piece];
}

// The ply status as one word, enpassant in the low byte, castle[black],
// castle[white] and reversible above it. Make works on the fields in registers
// and writes the word whole: byte stores into a status copy on the stack,
// read back wider, stall the store-to-load forwarding on every move.
static_assert(offsetof(PlyStatus, enpassant) == 0 && offsetof(PlyStatus, castle) == 1 &&
              offsetof(PlyStatus, reversible) == 3);
inline uint32_t StatusWord(int enpassant, int castle_black, int castle_white, int reversible) {
  return static_cast<uint32_t>(enpassant & 0xff) | static_cast<uint32_t>(castle_black & 0xff) << 8 |
         static_cast<uint32_t>(castle_white & 0xff) << 16 |
         static_cast<uint32_t>(reversible & 0xff) << 24;
}

inline void CastlingRook(int side, int king_to, int& rook_from, int& rook_to) {
  if (king_to == rook_G[side]) {
    rook_from = rook_H[side];
    rook_to = rook_F[side];
  } else {
    rook_from = rook_A[side];
    rook_to = rook_D[side];
  }
}

// rooks_queens and bishops_queens change by XOR toggles throughout: a captured
// slider toggles its square once more, so a bishop taking a bishop ends with
// the square set, and the unmake repeats the same toggles.
template <int side>
inline void Make(SearchState* tree, int ply, Move move) {
  constexpr int enemy = side ^ 1;
  Position& p = tree->position;
  // Callers keep the count below 128 (MakeMoveRoot trims the game's list); the
  // mask only keeps a caller that does not from writing past the list.
  tree->repetition_list[side][tree->repetition_count[side]++ & 127] = p.hash_key;
  const uint32_t status = std::bit_cast<uint32_t>(tree->status[ply]);
  const int enpassant_was = static_cast<int>(status & 0xff);
  int castle_own = static_cast<int8_t>(status >> (side ? 16 : 8));
  int castle_enemy = static_cast<int8_t>(status >> (side ? 8 : 16));
  int reversible = static_cast<int>(status >> 24);
  tree->save_hash_key[ply] = p.hash_key;
  tree->save_pawn_hash_key[ply] = p.pawn_hash_key;
  uint64_t hash = p.hash_key ^ enpassant_random[enpassant_was];  // entry 0 is 0
  uint64_t pawn_hash = p.pawn_hash_key;
  int enpassant = 0;
  // Saturates instead of wrapping, so a very long reversible stretch stays a
  // fifty-move draw.
  reversible += reversible < 255;

  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move), promote = Promote(move);
  ToggleMan(p, side, piece, from, to);
  hash ^= randoms[side][piece][from] ^ randoms[side][piece][to];
  const int target_was = p.board[to];
  p.board[from] = 0;
  p.board[to] = static_cast<int8_t>(pieces[side][piece]);

  if (captured) {
    reversible = 0;
    p.total_all_pieces--;
    p.material_evaluation -= piece_values[enemy][captured];
    if (piece == pawn && target_was == 0) {
      // En passant: the pawn taken stands behind the to-square.
      const int c = to + epsq[side];
      Boards(p, enemy, pawn) ^= set_mask[c];
      Boards(p, enemy, occupied) ^= set_mask[c];
      hash ^= randoms[enemy][pawn][c];
      pawn_hash ^= randoms[enemy][pawn][c];
      p.board[c] = 0;
      p.total_pawns[enemy]--;
    } else {
      hash ^= randoms[enemy][captured][to];
      Boards(p, enemy, captured) ^= set_mask[to];
      Boards(p, enemy, occupied) ^= set_mask[to];
      p.bishops_queens ^= set_mask[to] & kInBishopsQueens[captured];
      p.rooks_queens ^= set_mask[to] & kInRooksQueens[captured];
      p.total_pieces[enemy] = static_cast<int8_t>(p.total_pieces[enemy] - kUnits[captured]);
      CountOf(p, captured, enemy) =
          static_cast<int8_t>(CountOf(p, captured, enemy) - kCountStep[captured]);
      pawn_hash ^= captured == pawn ? randoms[enemy][pawn][to] : 0;
      if (captured == rook) RookLeavesHome(castle_enemy, enemy, to, hash);
    }
  }

  if (piece == pawn) {
    pawn_hash ^= randoms[side][pawn][from] ^ randoms[side][pawn][to];
    reversible = 0;
    if (promote) {
      p.total_pawns[side]--;
      Boards(p, side, pawn) ^= set_mask[to];
      Boards(p, side, promote) ^= set_mask[to];
      hash ^= randoms[side][pawn][to] ^ randoms[side][promote][to];
      pawn_hash ^= randoms[side][pawn][to];
      p.board[to] = static_cast<int8_t>(pieces[side][promote]);
      p.bishops_queens ^= set_mask[to] & kInBishopsQueens[promote];
      p.rooks_queens ^= set_mask[to] & kInRooksQueens[promote];
      p.total_pieces[side] = static_cast<int8_t>(p.total_pieces[side] + kUnits[promote]);
      CountOf(p, promote, side)++;
      p.material_evaluation += piece_values[side][promote] - piece_values[side][pawn];
    } else if ((from - to == 16 || to - from == 16) && (mask_eptest[to] & Pawns(p, enemy))) {
      // Only a double push that an enemy pawn can take gets a square: keys of
      // positions without a possible capture stay equal.
      enpassant = to + epsq[side];
      hash ^= enpassant_random[enpassant];
    }
  } else if (piece == king) {
    p.king_square[side] = to;
    if (castle_own > 0) {
      if (castle_own & 2) hash ^= castle_random[side][1];
      if (castle_own & 1) hash ^= castle_random[side][0];
      if (from - to == 2 || to - from == 2) {
        castle_own = -ply;
        int rook_from, rook_to;
        CastlingRook(side, to, rook_from, rook_to);
        ToggleMan(p, side, rook, rook_from, rook_to);
        hash ^= randoms[side][rook][rook_from] ^ randoms[side][rook][rook_to];
        p.board[rook_from] = 0;
        p.board[rook_to] = static_cast<int8_t>(pieces[side][rook]);
      } else {
        castle_own = 0;
      }
    }
  } else if (piece == rook) {
    RookLeavesHome(castle_own, side, from, hash);
  }

  p.hash_key = hash;
  p.pawn_hash_key = pawn_hash;
  tree->status[ply + 1] =
      std::bit_cast<PlyStatus>(side ? StatusWord(enpassant, castle_enemy, castle_own, reversible)
                                    : StatusWord(enpassant, castle_own, castle_enemy, reversible));
}

template <int side>
inline void Unmake(SearchState* tree, int ply, Move move) {
  constexpr int enemy = side ^ 1;
  Position& p = tree->position;
  p.hash_key = tree->save_hash_key[ply];
  p.pawn_hash_key = tree->save_pawn_hash_key[ply];
  tree->repetition_count[side]--;

  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move), promote = Promote(move);
  ToggleMan(p, side, piece, from, to);
  p.board[to] = 0;
  p.board[from] = static_cast<int8_t>(pieces[side][piece]);

  if (piece == pawn) {
    if (promote) {
      // The toggle above put a pawn on `to` and took `to` out of occupied.
      p.total_pawns[side]++;
      Boards(p, side, pawn) ^= set_mask[to];
      Boards(p, side, promote) ^= set_mask[to];
      p.bishops_queens ^= set_mask[to] & kInBishopsQueens[promote];
      p.rooks_queens ^= set_mask[to] & kInRooksQueens[promote];
      p.total_pieces[side] = static_cast<int8_t>(p.total_pieces[side] - kUnits[promote]);
      CountOf(p, promote, side)--;
      p.material_evaluation += piece_values[side][pawn] - piece_values[side][promote];
    }
  } else if (piece == king) {
    p.king_square[side] = from;
    if (from - to == 2 || to - from == 2) {
      int rook_from, rook_to;
      CastlingRook(side, to, rook_from, rook_to);
      ToggleMan(p, side, rook, rook_from, rook_to);
      p.board[rook_to] = 0;
      p.board[rook_from] = static_cast<int8_t>(pieces[side][rook]);
    }
  }

  if (captured) {
    p.total_all_pieces++;
    p.material_evaluation += piece_values[enemy][captured];
    if (piece == pawn && captured == pawn && tree->status[ply].enpassant == to) {
      const int c = to + epsq[side];
      Boards(p, enemy, pawn) ^= set_mask[c];
      Boards(p, enemy, occupied) ^= set_mask[c];
      p.board[c] = static_cast<int8_t>(pieces[enemy][pawn]);
      p.total_pawns[enemy]++;
    } else {
      Boards(p, enemy, captured) ^= set_mask[to];
      Boards(p, enemy, occupied) ^= set_mask[to];
      p.board[to] = static_cast<int8_t>(pieces[enemy][captured]);
      p.bishops_queens ^= set_mask[to] & kInBishopsQueens[captured];
      p.rooks_queens ^= set_mask[to] & kInRooksQueens[captured];
      p.total_pieces[enemy] = static_cast<int8_t>(p.total_pieces[enemy] + kUnits[captured]);
      CountOf(p, captured, enemy) =
          static_cast<int8_t>(CountOf(p, captured, enemy) + kCountStep[captured]);
    }
  }
}

}  // namespace make_move_detail
