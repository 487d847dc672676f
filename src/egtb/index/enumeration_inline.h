// Bodies of the enumeration functions, included by enumeration.h only: they
// sit on every probe, so they are inlined into the index functions.
#pragma once

namespace enumeration_detail {

// Offsets of one combination at the king pair, or nullptr-safe failure: a pair
// that is not in the table answers "invalid" instead of reading past the
// offsets array.
constexpr uint32_t kInvalid = 0xffffffffu;

template <bool fPawns>
inline bool PairValid(uint32_t pair) {
  // The pair is unsigned, so a negative ordinal converted to it becomes huge and fails this one
  // test as well.
  return pair < static_cast<uint32_t>(fPawns ? kHalfKingPairs : kTriKingPairs);
}

// The flag must match the one given to KingPair: tables with pawns and pawnless ones number the
// king pairs differently, and an ordinal of one means nothing in the other.
template <int c, bool fPawns>
inline const uint32_t* SingleOffsets() {
  return fPawns ? rgprgulSinglePawnPresent[c] : rgprgulSinglePawnless[c];
}
template <int c1, int c2, bool fPawns>
inline const uint32_t* PairOffsets() {
  return fPawns ? rgprgulPairPawnPresent[c1][c2] : rgprgulPairPawnless[c1][c2];
}
template <int c1, int c2, int c3, bool fPawns>
inline const uint32_t* TripleOffsets() {
  return fPawns ? rgprgulTriplePawnPresent[c1][c2][c3] : rgprgulTriplePawnless[c1][c2][c3];
}

// Number of an unordered pair of like men from their ordinals.
inline uint32_t PairNumber(uint32_t a, uint32_t b) {
  const uint32_t hi = a > b ? a : b, lo = a > b ? b : a;
  // Ordinals 5 and 2 give 5 * 4 / 2 + 2 = 12, in either order. The ordinals must differ: 2 and 2
  // would give 3, the number of 3 and 0.
  return hi * (hi - 1) / 2 + lo;
}

inline uint32_t TripleNumber(uint32_t a, uint32_t b, uint32_t c) {
  // Two swaps bring the largest ordinal to c, the third puts a and b in order. The formula below
  // needs a < b < c.
  if (a > b) std::swap(a, b);
  if (b > c) std::swap(b, c);
  if (a > b) std::swap(a, b);
  // Ordinals 4, 2, 1 give 4 + 1 + 1 = 6; the lowest triple 2, 1, 0 gives 0.
  return c * (c - 1) * (c - 2) / 6 + b * (b - 1) / 2 + a;
}

}  // namespace enumeration_detail

template <int c, bool fPawns, bool fFlip>
uint32_t TEnumerate1<c, fPawns, fFlip>::Index(uint32_t k1, uint32_t x, uint32_t k2) {
  using namespace enumeration_detail;
  // Turns the board top to bottom (8 becomes 48), kings included, so it must come before the king
  // pair and every table lookup. A piece is left as it stands even when fFlip is set.
  if constexpr (fFlip && IsPawnCode(c)) k1 ^= 56, x ^= 56, k2 ^= 56;
  const uint32_t pair = KingPair(fPawns, k1, k2);
  const uint32_t o = rgprgsqPiece[c][k2 * 64 + x];
  if (!PairValid<fPawns>(pair) || o == kSquareNotAllowed) return kInvalid;
  // The table entry o only decides whether the square is allowed; the number within the king
  // pair's block comes from Ordinal, which also takes K1.
  return SingleOffsets<c, fPawns>()[pair] + Ordinal(c, k1, x, k2);
}

template <int c1, int c2, bool fPawns, bool fFlip>
uint32_t TEnumerate2<c1, c2, fPawns, fFlip>::Index(uint32_t k1, uint32_t x1, uint32_t x2,
                                                   uint32_t k2) {
  using namespace enumeration_detail;
  static_assert(c1 >= c2);
  if constexpr (fFlip && (IsPawnCode(c1) || IsPawnCode(c2))) {
    k1 ^= 56, x1 ^= 56, x2 ^= 56, k2 ^= 56;
  }
  const uint32_t pair = KingPair(fPawns, k1, k2);
  if (!PairValid<fPawns>(pair) || rgprgsqPiece[c1][k2 * 64 + x1] == kSquareNotAllowed ||
      rgprgsqPiece[c2][k2 * 64 + x2] == kSquareNotAllowed)
    return kInvalid;
  const uint32_t base = PairOffsets<c1, c2, fPawns>()[pair];
  const uint32_t o1 = Ordinal(c1, k1, x1, k2), o2 = Ordinal(c2, k1, x2, k2);
  // Like men are interchangeable, so callers may pass them in any order and still reach one entry.
  if constexpr (c1 == c2) {
    return base + PairNumber(o1, o2);
  } else {
    // With a Count of 10, ordinals 3 and 4 give 34. The second ordinal is not reduced by the first
    // man's square.
    return base + o1 * Count(c2, k1, k2) + o2;
  }
}

template <int c1, int c2, int c3, bool fPawns, bool fFlip>
uint32_t TEnumerate3<c1, c2, c3, fPawns, fFlip>::Index(uint32_t k1, uint32_t x1, uint32_t x2,
                                                       uint32_t x3, uint32_t k2) {
  using namespace enumeration_detail;
  // The tests for like men below compare neighbours only; this order ensures that equal first and
  // third codes imply an equal middle one.
  static_assert(c1 >= c2 && c2 >= c3);
  if constexpr (fFlip && IsPawnCode(c3)) k1 ^= 56, x1 ^= 56, x2 ^= 56, x3 ^= 56, k2 ^= 56;
  const uint32_t pair = KingPair(fPawns, k1, k2);
  if (!PairValid<fPawns>(pair) || rgprgsqPiece[c1][k2 * 64 + x1] == kSquareNotAllowed ||
      rgprgsqPiece[c2][k2 * 64 + x2] == kSquareNotAllowed ||
      rgprgsqPiece[c3][k2 * 64 + x3] == kSquareNotAllowed)
    return kInvalid;
  const uint32_t base = TripleOffsets<c1, c2, c3, fPawns>()[pair];
  const uint32_t o1 = Ordinal(c1, k1, x1, k2), o2 = Ordinal(c2, k1, x2, k2),
                 o3 = Ordinal(c3, k1, x3, k2);
  if constexpr (c1 == c2 && c2 == c3) {
    return base + TripleNumber(o1, o2, o3);
  } else if constexpr (c1 == c2) {
    return base + PairNumber(o1, o2) * Count(c3, k1, k2) + o3;
  } else if constexpr (c2 == c3) {
    // The pair is the high digit here too, so the single first man becomes the low digit, with his
    // own Count as the radix.
    return base + PairNumber(o2, o3) * Count(c1, k1, k2) + o1;
  } else {
    return base + (o1 * Count(c2, k1, k2) + o2) * Count(c3, k1, k2) + o3;
  }
}
