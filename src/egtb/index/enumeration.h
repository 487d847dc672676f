// The enumeration tables and the enumeration functions: the first and largest
// digit of every index. The kings are replaced by the ordinal of their pair and
// the men of the side to move are counted over the squares where they may
// legally stand, like men as unordered sets, so every table is dense.
//
// The constant tables are fixed; the rest is built once by VInitEnumerations
// before the first probe and only read afterwards, by any thread.
#pragma once

#include <cstdint>
#include <utility>

#include "egtb/index/constant_tables.h"

// Codes of enumerated men: 0 a pawn of the side not to move, 1 a pawn of the
// side to move, 2-5 a knight, bishop, rook or queen of the side to move.
constexpr int kCodeCount = 6;
// Square ordinal of a square not allowed for a code.
constexpr uint8_t kSquareNotAllowed = 255;
constexpr int kHalfKingPairs = 1806;  // king pairs of tables with pawns
constexpr int kTriKingPairs = 462;    // king pairs of pawnless tables

// Built by VInitEnumerations.
extern uint8_t* rgprgsqPiece[kCodeCount];  // [code][K2 * 64 + square]
extern uint8_t rgcLegal[kCodeCount][64];   // [code][K2]
extern uint32_t* rgprgulSinglePawnPresent[kCodeCount];
extern uint32_t* rgprgulSinglePawnless[kCodeCount];
extern uint32_t* rgprgulPairPawnPresent[kCodeCount][kCodeCount];
extern uint32_t* rgprgulPairPawnless[kCodeCount][kCodeCount];
extern uint32_t* rgprgulTriplePawnPresent[kCodeCount][kCodeCount][kCodeCount];
extern uint32_t* rgprgulTriplePawnless[kCodeCount][kCodeCount][kCodeCount];
extern uint32_t rgcSinglePawnPresent[kCodeCount];
extern uint32_t rgcSinglePawnless[kCodeCount];
extern uint32_t rgcPairPawnPresent[kCodeCount][kCodeCount];
extern uint32_t rgcPairPawnless[kCodeCount][kCodeCount];
extern uint32_t rgcTriplePawnPresent[kCodeCount][kCodeCount][kCodeCount];
extern uint32_t rgcTriplePawnless[kCodeCount][kCodeCount][kCodeCount];

// Builds the tables above once; later calls return at once. Not thread-safe:
// the registration run calls it on the command thread before any probe.
void VInitEnumerations();
void VInitSquaresTable(int code, uint8_t* ordinals, uint8_t* counts);
void VInitSingle(uint32_t* offsets, const int16_t* kings, const uint8_t* counts,
                 const uint8_t* ordinals, uint32_t* total);
void VInitPair(uint32_t* offsets, const int16_t* kings, const uint8_t* counts1,
               const uint8_t* ordinals1, const uint8_t* counts2, const uint8_t* ordinals2,
               uint32_t* total);
void VInitTriple(uint32_t* offsets, const int16_t* kings, const uint8_t* counts1,
                 const uint8_t* ordinals1, const uint8_t* counts2, const uint8_t* ordinals2,
                 const uint8_t* counts3, const uint8_t* ordinals3, uint32_t* total);

namespace enumeration_detail {

constexpr bool IsPawnCode(int code) { return code <= 1; }

// Ordinal of a man of `code` on x with the kings placed: K1's own square is
// left out of the count when the code may stand there.
inline uint32_t Ordinal(int code, uint32_t k1, uint32_t x, uint32_t k2) {
  const uint8_t* squares = rgprgsqPiece[code] + k2 * 64;
  uint32_t o = squares[x];
  if (k1 < x && squares[k1] != kSquareNotAllowed) o--;
  return o;
}

inline uint32_t Count(int code, uint32_t k1, uint32_t k2) {
  uint32_t n = rgcLegal[code][k2];
  if (rgprgsqPiece[code][k2 * 64 + k1] != kSquareNotAllowed) n--;
  return n;
}

inline uint32_t KingPair(bool pawns, uint32_t k1, uint32_t k2) {
  return static_cast<uint32_t>(pawns ? rgsHalfKings[k1 * 64 + k2] : rgsTriKings[k1 * 64 + k2]);
}

}  // namespace enumeration_detail

// One man of code c. A king pair outside the table (kNoKingPair) or a square
// outside the code's set yields a number at or beyond the total, never a read
// outside a table: see the bounds guard in KingPairOffset.
template <int c, bool fPawns, bool fFlip>
struct TEnumerate1 {
  static uint32_t Index(uint32_t k1, uint32_t x, uint32_t k2);
};

template <int c1, int c2, bool fPawns, bool fFlip>
struct TEnumerate2 {
  static uint32_t Index(uint32_t k1, uint32_t x1, uint32_t x2, uint32_t k2);
};

template <int c1, int c2, int c3, bool fPawns, bool fFlip>
struct TEnumerate3 {
  static uint32_t Index(uint32_t k1, uint32_t x1, uint32_t x2, uint32_t x3, uint32_t k2);
};

#include "egtb/index/enumeration_inline.h"
