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

// The board code of a man of `side` (pieces[side][type]).
template <int side>
constexpr int8_t Code(int type) {
  return static_cast<int8_t>(side == white ? type : -type);
}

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

// Moves a man of `side` between `from` and `to` on the bitboards, either way
// (the same exclusive-or makes and unmakes the move).
inline void ToggleMan(Position& p, int side, int piece, int from, int to) {
  const Bitboard m = (Bitboard{1} << from) | (Bitboard{1} << to);
  Boards(p, side, piece) ^= m;
  Boards(p, side, occupied) ^= m;
  p.bishops_queens = p.bishops_queens ^ (m & kInBishopsQueens[piece]);
  p.rooks_queens = p.rooks_queens ^ (m & kInRooksQueens[piece]);
}

// The ply status as one word, enpassant in the low byte, castle[black],
// castle[white] and reversible above it. Make works on the word in a register
// and writes it whole: byte stores into a status copy on the stack, read back
// wider, stall the store-to-load forwarding on every move.
static_assert(offsetof(PlyStatus, enpassant) == 0 && offsetof(PlyStatus, castle) == 1 &&
              offsetof(PlyStatus, reversible) == 3);
inline constexpr uint32_t kReversibleOne = 1u << 24;
inline constexpr uint32_t kReversibleField = 0xffu << 24;

inline constexpr int CastleShift(int side) { return side == white ? 16 : 8; }
inline int CastleOf(uint32_t status, int side) {
  return static_cast<int8_t>(status >> CastleShift(side));
}
inline uint32_t WithCastle(uint32_t status, int side, int castle) {
  const int shift = CastleShift(side);
  return (status & ~(0xffu << shift)) | (static_cast<uint32_t>(castle & 0xff) << shift);
}

// A rook leaving or lost on its home square ends that side's right there.
inline void RookLeavesHome(uint32_t& status, int side, int square, uint64_t& hash) {
  int castle = CastleOf(status, side);
  if (castle <= 0) return;
  if (square == rook_A[side] && (castle & 2)) {
    castle &= 1;
    hash ^= castle_random[side][1];
  } else if (square == rook_H[side] && (castle & 1)) {
    castle &= 2;
    hash ^= castle_random[side][0];
  } else {
    return;
  }
  status = WithCastle(status, side, castle);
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

// The enemy man on `to` (or behind it, en passant) leaves the board.
template <int side>
inline void MakeCapture(Position& p, int to, int captured, bool en_passant, uint32_t& status,
                        uint64_t& hash, uint64_t& pawn_hash) {
  constexpr int enemy = side ^ 1;
  p.total_all_pieces--;
  p.material_evaluation -= piece_values[enemy][captured];
  if (en_passant) {
    // The pawn taken stands behind the to-square.
    const int c = to + epsq[side];
    Boards(p, enemy, pawn) ^= Bitboard{1} << c;
    Boards(p, enemy, occupied) ^= Bitboard{1} << c;
    hash ^= randoms[enemy][pawn][c];
    pawn_hash ^= randoms[enemy][pawn][c];
    p.board[c] = 0;
    p.total_pawns[enemy]--;
    return;
  }
  const Bitboard bit = Bitboard{1} << to;
  hash ^= randoms[enemy][captured][to];
  Boards(p, enemy, captured) ^= bit;
  Boards(p, enemy, occupied) ^= bit;
  p.bishops_queens = p.bishops_queens ^ (bit & kInBishopsQueens[captured]);
  p.rooks_queens = p.rooks_queens ^ (bit & kInRooksQueens[captured]);
  p.total_pieces[enemy] = static_cast<int8_t>(p.total_pieces[enemy] - kUnits[captured]);
  CountOf(p, captured, enemy) =
      static_cast<int8_t>(CountOf(p, captured, enemy) - kCountStep[captured]);
  if (captured == pawn) pawn_hash ^= randoms[enemy][pawn][to];
  if (captured == rook) RookLeavesHome(status, enemy, to, hash);
}

template <int side>
inline void MakePromotion(Position& p, int to, int promote, uint64_t& hash, uint64_t& pawn_hash) {
  const Bitboard bit = Bitboard{1} << to;
  p.total_pawns[side]--;
  Boards(p, side, pawn) ^= bit;
  Boards(p, side, promote) ^= bit;
  hash ^= randoms[side][pawn][to] ^ randoms[side][promote][to];
  pawn_hash ^= randoms[side][pawn][to];
  p.board[to] = Code<side>(promote);
  p.bishops_queens = p.bishops_queens ^ (bit & kInBishopsQueens[promote]);
  p.rooks_queens = p.rooks_queens ^ (bit & kInRooksQueens[promote]);
  p.total_pieces[side] = static_cast<int8_t>(p.total_pieces[side] + kUnits[promote]);
  CountOf(p, promote, side)++;
  p.material_evaluation += piece_values[side][promote] - piece_values[side][pawn];
}

// A king move of a side that still holds a right: the rights go, or become
// the mark of castling at this ply, and castling moves the rook too.
template <int side>
inline void MakeKingWithRights(Position& p, int ply, int from, int to, uint32_t& status,
                               uint64_t& hash) {
  const int castle = CastleOf(status, side);
  if (castle & 2) hash ^= castle_random[side][1];
  if (castle & 1) hash ^= castle_random[side][0];
  if (from - to == 2 || to - from == 2) {
    status = WithCastle(status, side, -ply);
    int rook_from, rook_to;
    CastlingRook(side, to, rook_from, rook_to);
    ToggleMan(p, side, rook, rook_from, rook_to);
    hash ^= randoms[side][rook][rook_from] ^ randoms[side][rook][rook_to];
    p.board[rook_from] = 0;
    p.board[rook_to] = Code<side>(rook);
  } else {
    status = WithCastle(status, side, 0);
  }
}

// What every move made from one position shares: the keys and the next ply's
// status before the move's own changes.
struct MakeStart {
  uint64_t hash;       // the key without the en passant square
  uint64_t pawn_hash;  // the pawn key
  uint32_t status;     // the ply status word, en passant gone, count moved on
};

// The part of a move's making that depends only on the position: the key
// goes on the repetition list, both keys are saved for the unmake. A loop
// that makes every move of one position and puts the position back after
// each (perft's last ply) does it once, and EndUnmake once after the loop.
template <int side>
[[gnu::always_inline]] inline MakeStart StartMake(SearchState* tree, int ply) {
  const Position& p = tree->position;
  const uint64_t key = p.hash_key;
  const uint64_t pawn_key = p.pawn_hash_key;
  // Callers keep the count below 128 (MakeMoveRoot trims the game's list); the
  // mask only keeps a caller that does not from writing past the list.
  const int count = tree->repetition_count[side];
  tree->repetition_list[side][count & 127] = key;
  tree->repetition_count[side] = count + 1;
  tree->save_hash_key[ply] = key;
  tree->save_pawn_hash_key[ply] = pawn_key;
  uint32_t status = std::bit_cast<uint32_t>(tree->status[ply]);
  const uint64_t hash = key ^ enpassant_random[status & 0xff];  // entry 0 is 0
  // The en passant square goes; the reversible count saturates instead of
  // wrapping, so a very long reversible stretch stays a fifty-move draw.
  status &= ~0xffu;
  if (status < kReversibleField) status += kReversibleOne;
  return {hash, pawn_key, status};
}

// Callers compile their loops with the vectoriser's block pass off:
// it merges the stores of neighbouring Position fields (rooks_queens with
// bishops_queens, the two keys) into 16- and 32-byte stores and loads, and
// the next move's 8-byte accesses wait on them (failed store-to-load
// forwarding on every move).
//
// rooks_queens and bishops_queens change by XOR toggles throughout: a captured
// slider toggles its square once more, so a bishop taking a bishop ends with
// the square set, and the unmake repeats the same toggles. The common move (no
// capture, no pawn, no right lost) runs straight through; the rest branch off.
//
// FinishMake is the move itself, on top of StartMake.
template <int side>
[[gnu::always_inline]] inline void FinishMake(SearchState* tree, int ply, Move move,
                                              MakeStart start) {
  constexpr int enemy = side ^ 1;
  Position& p = tree->position;
  uint32_t status = start.status;
  uint64_t hash = start.hash;
  uint64_t pawn_hash = start.pawn_hash;

  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move);
  ToggleMan(p, side, piece, from, to);
  const uint64_t* const keys = randoms[side][piece];
  const uint64_t moved = keys[from] ^ keys[to];
  hash ^= moved;
  const int target_was = p.board[to];
  p.board[from] = 0;
  p.board[to] = Code<side>(piece);

  if (captured) {
    status &= ~kReversibleField;
    MakeCapture<side>(p, to, captured, piece == pawn && target_was == 0, status, hash, pawn_hash);
  }

  if (piece == pawn) {
    pawn_hash ^= moved;
    status &= ~kReversibleField;
    if (const int promote = Promote(move)) [[unlikely]] {
      MakePromotion<side>(p, to, promote, hash, pawn_hash);
    } else if ((from ^ to) == 16 && (mask_eptest[to] & Pawns(p, enemy))) {
      // A double push (the only pawn move that flips just the rank's second
      // bit). Only one that an enemy pawn can take gets a square: keys of
      // positions without a possible capture stay equal.
      const int enpassant = to + epsq[side];
      status |= static_cast<uint32_t>(enpassant);
      hash ^= enpassant_random[enpassant];
    }
  } else if (piece == king) {
    p.king_square[side] = to;
    if (CastleOf(status, side) > 0) MakeKingWithRights<side>(p, ply, from, to, status, hash);
  } else if (piece == rook) {
    RookLeavesHome(status, side, from, hash);
  }

  p.hash_key = hash;
  p.pawn_hash_key = pawn_hash;
  tree->status[ply + 1] = std::bit_cast<PlyStatus>(status);
}

template <int side>
[[gnu::always_inline]] inline void Make(SearchState* tree, int ply, Move move) {
  FinishMake<side>(tree, ply, move, StartMake<side>(tree, ply));
}

template <int side>
inline void UnmakeCapture(Position& p, int to, int captured, bool en_passant) {
  constexpr int enemy = side ^ 1;
  p.total_all_pieces++;
  p.material_evaluation += piece_values[enemy][captured];
  if (en_passant) {
    const int c = to + epsq[side];
    Boards(p, enemy, pawn) ^= Bitboard{1} << c;
    Boards(p, enemy, occupied) ^= Bitboard{1} << c;
    p.board[c] = Code<enemy>(pawn);
    p.total_pawns[enemy]++;
    return;
  }
  const Bitboard bit = Bitboard{1} << to;
  Boards(p, enemy, captured) ^= bit;
  Boards(p, enemy, occupied) ^= bit;
  p.board[to] = Code<enemy>(captured);
  p.bishops_queens = p.bishops_queens ^ (bit & kInBishopsQueens[captured]);
  p.rooks_queens = p.rooks_queens ^ (bit & kInRooksQueens[captured]);
  p.total_pieces[enemy] = static_cast<int8_t>(p.total_pieces[enemy] + kUnits[captured]);
  CountOf(p, captured, enemy) =
      static_cast<int8_t>(CountOf(p, captured, enemy) + kCountStep[captured]);
}

template <int side>
inline void UnmakePromotion(Position& p, int to, int promote) {
  // The toggle of the pawn put a pawn on `to` and took `to` out of occupied.
  const Bitboard bit = Bitboard{1} << to;
  p.total_pawns[side]++;
  Boards(p, side, pawn) ^= bit;
  Boards(p, side, promote) ^= bit;
  p.bishops_queens = p.bishops_queens ^ (bit & kInBishopsQueens[promote]);
  p.rooks_queens = p.rooks_queens ^ (bit & kInRooksQueens[promote]);
  p.total_pieces[side] = static_cast<int8_t>(p.total_pieces[side] - kUnits[promote]);
  CountOf(p, promote, side)--;
  p.material_evaluation += piece_values[side][pawn] - piece_values[side][promote];
}

// Takes back the repetition entry of StartMake.
template <int side>
[[gnu::always_inline]] inline void EndUnmake(SearchState* tree) {
  tree->repetition_count[side]--;
}

template <int side>
[[gnu::always_inline]] inline void Unmake(SearchState* tree, int ply, Move move) {
  Position& p = tree->position;
  p.hash_key = tree->save_hash_key[ply];
  p.pawn_hash_key = tree->save_pawn_hash_key[ply];
  EndUnmake<side>(tree);

  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move);
  ToggleMan(p, side, piece, from, to);
  p.board[to] = 0;
  p.board[from] = Code<side>(piece);

  if (piece == pawn) {
    if (const int promote = Promote(move)) [[unlikely]]
      UnmakePromotion<side>(p, to, promote);
  } else if (piece == king) {
    p.king_square[side] = from;
    if (from - to == 2 || to - from == 2) {
      int rook_from, rook_to;
      CastlingRook(side, to, rook_from, rook_to);
      ToggleMan(p, side, rook, rook_from, rook_to);
      p.board[rook_to] = 0;
      p.board[rook_from] = Code<side>(rook);
    }
  }

  if (captured)
    UnmakeCapture<side>(p, to, captured,
                        piece == pawn && captured == pawn && tree->status[ply].enpassant == to);
}

}  // namespace make_move_detail
