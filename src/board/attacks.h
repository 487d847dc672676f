// The constant geometry of the board, built once at start-up: pawn, knight and
// king attack sets, the eight rays, direction and between-squares tables for
// every pair of squares, and the slider attack tables reached by magic
// multiplication. Every attack question of the engine is a lookup here; nothing
// walks the board at run time.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/records.h"

extern Bitboard pawn_attacks[2][64];
extern Bitboard knight_attacks[64];
extern Bitboard king_attacks[64];

// Rays from a square (itself excluded) to the edge; entry 64 is empty so an
// LSB/MSB of an empty set indexes harmlessly.
extern Bitboard plus1dir[65], plus7dir[65], plus8dir[65], plus9dir[65];
extern Bitboard minus1dir[65], minus7dir[65], minus8dir[65], minus9dir[65];

// Step leading from a to b along a line (0 when not on one line or a == b),
// and the squares strictly between them (all bits when not on one line).
extern int8_t directions[64][64];
extern Bitboard obstructed[64][64];

extern Bitboard magic_bishop_mask[64];
extern Bitboard magic_rook_mask[64];
extern const uint64_t magic_bishop[64];
extern const uint64_t magic_rook[64];
extern const int magic_bishop_shift[64];
extern const int magic_rook_shift[64];
extern Bitboard* magic_bishop_indices[64];
extern Bitboard* magic_rook_indices[64];
extern Bitboard magic_bishop_table[5248];
extern Bitboard magic_rook_table[102400];

// One square's slider lookup in one record (a 32-byte half cache line), so an
// attack question touches one line of the record table and one of the attack
// table, not one line each for mask, multiplier, shift and slice. Filled by
// InitializeMagic from the tables above. Where the processor has a parallel
// bit extract (BMI2), the index is the mask's bits of the occupancy, packed:
// the same attack sets, one instruction instead of a multiply and a shift,
// in slices of the mask's full size (the rook table is sized for them).
struct alignas(32) SliderMagic {
  Bitboard mask;
  uint64_t magic;
  const Bitboard* attacks;
  int shift;
};
extern SliderMagic bishop_magics[64];
extern SliderMagic rook_magics[64];

#if defined(__BMI2__)
inline constexpr bool kSliderIndexByExtract = true;
#else
inline constexpr bool kSliderIndexByExtract = false;
#endif

inline Bitboard SliderLookup(const SliderMagic& m, Bitboard occupied) {
#if defined(__BMI2__)
  return m.attacks[__builtin_ia32_pext_di(occupied, m.mask)];
#else
  return m.attacks[((occupied & m.mask) * m.magic) >> m.shift];
#endif
}

inline Bitboard BishopAttacks(int square, Bitboard occupied) {
  return SliderLookup(bishop_magics[square], occupied);
}
inline Bitboard RookAttacks(int square, Bitboard occupied) {
  return SliderLookup(rook_magics[square], occupied);
}
inline Bitboard QueenAttacks(int square, Bitboard occupied) {
  return BishopAttacks(square, occupied) | RookAttacks(square, occupied);
}

// Every man of either side that attacks `square`.
inline Bitboard AttacksTo(const SearchState* tree, int square) {
  const Position& p = tree->position;
  const Bitboard all = AllMen(p);
  return (pawn_attacks[0][square] & Pawns(p, white)) | (pawn_attacks[1][square] & Pawns(p, black)) |
         (knight_attacks[square] & (Knights(p, white) | Knights(p, black))) |
         (king_attacks[square] & (Kings(p, white) | Kings(p, black))) |
         (BishopAttacks(square, all) & p.bishops_queens) |
         (RookAttacks(square, all) & p.rooks_queens);
}

// 1 when `side` attacks `square`. Pawns and knights first: they are cheap and
// the most frequent attackers.
inline int Attacked(const SearchState* tree, int square, int side) {
  const Position& p = tree->position;
  if (pawn_attacks[side ^ 1][square] & Pawns(p, side)) return 1;
  if (knight_attacks[square] & Knights(p, side)) return 1;
  const Bitboard all = AllMen(p);
  if (BishopAttacks(square, all) & Occupied(p, side) & p.bishops_queens) return 1;
  if (RookAttacks(square, all) & Occupied(p, side) & p.rooks_queens) return 1;
  if (king_attacks[square] & Kings(p, side)) return 1;
  return 0;
}

// 1 when the man on `square` shields `side`'s king from an enemy slider.
int PinnedOnKing(const SearchState* tree, int side, int square);

// The squares from `from` to `to`, both included, along `direction`; 0 for a
// step that is not one of the eight line steps.
Bitboard InterposeSquares(int direction, int from, int to);

void InitializeMagic();
void InitializeAttackBoards();
Bitboard InitializeMagicBishop(int square, Bitboard occupied);
Bitboard InitializeMagicRook(int square, Bitboard occupied);
Bitboard InitializeMagicOccupied(const int* squares, int count, Bitboard index);
int InitializeFindAttacks(int position, int occupancy, int length);
