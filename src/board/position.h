// The engine's board: square, side and piece codes, the bitboard Position, the
// per-ply irreversible state PlyStatus and the 32-bit Move word.
//
// A Position never stands alone: it is the first member of a SearchState, and
// it does not hold the side to move (every operation takes `wtm`, 1 = White).
#pragma once

#include <cstdint>

using Bitboard = uint64_t;

// A move: from bits 0-5, to bits 6-11, piece bits 12-14, captured bits 15-17,
// promote bits 18-20. 0 is no move.
using Move = int;

enum Side : int { black = 0, white = 1 };

enum PieceType : int { empty = 0, pawn = 1, knight = 2, bishop = 3, rook = 4, queen = 5, king = 6 };

// Index of the boards inside SideBitboards: `occupied` first, then one per
// piece type, so a piece type indexes its own board directly.
enum : int { occupied = 0 };

struct SideBoards {
  Bitboard boards[7];  // occupied, pawns, knights, bishops, rooks, queens, king
};

struct Position {
  SideBoards SideBitboards[2];  // Black first
  Bitboard rooks_queens;
  Bitboard bishops_queens;
  uint64_t hash_key;
  uint64_t pawn_hash_key;
  int32_t material_evaluation;  // centipawns, White positive, kings not counted
  int32_t king_square[2];
  int8_t board[64];
  int8_t total_pieces[2];  // non-pawn material in pawn units
  int8_t total_pawns[2];
  int8_t total_all_pieces;
  int8_t total_knights[2];
  int8_t total_bishops[2];
  int8_t total_rooks[2];
  int8_t total_queens[2];
};

struct PlyStatus {
  uint8_t enpassant;   // square passed over by a double push, 0 when none
  int8_t castle[2];    // bit 0 king side, bit 1 queen side; -p castled at ply p
  uint8_t reversible;  // plies since the last capture or pawn move
};
static_assert(sizeof(PlyStatus) == 4);

// Square helpers.
constexpr int File(int square) { return square & 7; }
constexpr int Rank(int square) { return square >> 3; }
constexpr int Square(int file, int rank) { return rank * 8 + file; }

// Move field access.
constexpr int From(Move m) { return m & 63; }
constexpr int To(Move m) { return (m >> 6) & 63; }
constexpr int Piece(Move m) { return (m >> 12) & 7; }
constexpr int Captured(Move m) { return (m >> 15) & 7; }
constexpr int Promote(Move m) { return (m >> 18) & 7; }
constexpr int CaptureOrPromote(Move m) { return (m >> 15) & 63; }
// The same move: the 21 bits of the fields above agree (the bits above them
// may carry other marks).
constexpr bool SameMove(Move a, Move b) { return (a & 0x1fffff) == (b & 0x1fffff); }
constexpr Move MakeMoveWord(int from, int to, int piece, int captured = 0, int promote = 0) {
  return from | (to << 6) | (piece << 12) | (captured << 15) | (promote << 18);
}

// Board access by side and type (type 0 is the side's `occupied` board).
inline Bitboard& Boards(Position& p, int side, int type) {
  return p.SideBitboards[side].boards[type];
}
inline Bitboard Boards(const Position& p, int side, int type) {
  return p.SideBitboards[side].boards[type];
}
inline Bitboard Occupied(const Position& p, int side) {
  return p.SideBitboards[side].boards[occupied];
}
inline Bitboard Pawns(const Position& p, int side) { return p.SideBitboards[side].boards[pawn]; }
inline Bitboard Knights(const Position& p, int side) {
  return p.SideBitboards[side].boards[knight];
}
inline Bitboard Bishops(const Position& p, int side) {
  return p.SideBitboards[side].boards[bishop];
}
inline Bitboard Rooks(const Position& p, int side) { return p.SideBitboards[side].boards[rook]; }
inline Bitboard Queens(const Position& p, int side) { return p.SideBitboards[side].boards[queen]; }
inline Bitboard Kings(const Position& p, int side) { return p.SideBitboards[side].boards[king]; }
inline Bitboard AllMen(const Position& p) { return Occupied(p, black) | Occupied(p, white); }

// Constant tables used by move making (Black first).
extern const int pieces[2][7];
extern const int epsq[2];
extern const int rook_A[2];
extern const int rook_D[2];
extern const int rook_F[2];
extern const int rook_G[2];
extern const int rook_H[2];
