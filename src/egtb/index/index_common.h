// What every index function shares: the normalisation of the board by its
// symmetries, the loading of the men from their slots and the digits of the
// men that are appended to the enumerated part. Internal to the index
// functions.
//
// Everything past the enumeration is computed in 64 bits: for every position
// of the domain the numbers fit in 32 bits, and for input outside it (a king
// pair or a square that the tables do not number) the enumeration answers
// enumeration_detail::kInvalid, which the multiplications carry beyond every
// entry count instead of wrapping back into the table.
#pragma once

#include <cstdint>
#include <utility>

#include "egtb/index/en_passant.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/squares.h"

namespace index_detail {

constexpr uint64_t kInvalid = enumeration_detail::kInvalid;

// The map from the caller's squares to the normalised frame.
struct Orientation {
  uint32_t mask;
  bool reflect_xy;
  uint32_t operator()(uint32_t sq) const {
    sq = (sq & 63) ^ mask;  // & 63: no square of a broken list reads past a table
    return reflect_xy ? rgsqReflectXY[sq] : sq;
  }
};

// Tables with pawns: K1 onto files a-d, and top to bottom when the caller
// exchanged the colours.
inline Orientation PawnOrientation(uint32_t k1, int invert) {
  return {rgsqReflectMaskY[k1 & 63] ^ rgsqReflectInvertMask[invert != 0], false};
}

// Pawnless tables: K1 into a1-d4, then into the triangle a1-d1-d4 by the
// a1-h8 diagonal, keeping K2 on or below it when K1 stands on it.
inline Orientation PawnlessOrientation(uint32_t k1, uint32_t k2) {
  const uint32_t mask = rgsqReflectMaskYandX[k1 & 63];
  k1 = (k1 & 63) ^ mask;
  k2 = (k2 & 63) ^ mask;
  const bool keep = (rgfInLargeTriangle[k2] | rgfNotDiagonal[k1]) & rgfTriangle[k1];
  return {mask, !keep};
}

// The men of one table in the normalised frame. W[i] is White's i-th man in
// template order; of like men the type's slots are taken in order.
template <int n_white, int n_black>
struct Men {
  uint32_t wk, bk, ep;
  uint32_t w[n_white > 0 ? n_white : 1];
  uint32_t b[n_black > 0 ? n_black : 1];
};

// Slot of man `i` of a side whose men have the given types in order.
template <int... types>
constexpr int SlotOf(int i) {
  constexpr int t[] = {types..., 0};
  int same = 0;
  for (int j = 0; j < i; j++) same += t[j] == t[i];
  return PieceSlot(t[i], same);
}

template <int... types>
struct Side {
  static constexpr int count = sizeof...(types);
  static constexpr bool pawns = ((types == 1) || ... || false);
};

// Loads and normalises the men. `WhiteMen` and `BlackMen` are Side<...>;
// `white_to_move` picks K1.
template <typename WhiteMen, typename BlackMen, bool white_to_move>
struct Loader;

template <int... wt, int... bt, bool white_to_move>
struct Loader<Side<wt...>, Side<bt...>, white_to_move> {
  static constexpr int nw = sizeof...(wt), nb = sizeof...(bt);
  static constexpr bool pawns = Side<wt...>::pawns || Side<bt...>::pawns;

  static Men<nw, nb> Load(const PieceSquareList& white, const PieceSquareList& black,
                          unsigned en_passant, int invert) {
    const uint32_t k1 = white_to_move ? white[kKingSlot] : black[kKingSlot];
    const uint32_t k2 = white_to_move ? black[kKingSlot] : white[kKingSlot];
    Orientation o{};
    if constexpr (pawns) {
      o = PawnOrientation(k1, invert);
    } else {
      o = PawnlessOrientation(k1, k2);
    }
    Men<nw, nb> m{};
    m.wk = o(white[kKingSlot]);
    m.bk = o(black[kKingSlot]);
    m.ep = en_passant == kNoEnPassant ? kNoEnPassant : o(en_passant);
    for (int i = 0; i < nw; i++) m.w[i] = o(white[SlotOf<wt...>(i)]);
    for (int i = 0; i < nb; i++) m.b[i] = o(black[SlotOf<bt...>(i)]);
    return m;
  }
};

// red(x; S): x less the squares of S below it.
template <typename... S>
inline uint64_t Red(uint32_t x, S... s) {
  return x - ((s < x ? 1u : 0u) + ... + 0u);
}

// pd(x; S): a pawn's square over ranks 2-7, less the pawns of S below it.
template <typename... S>
inline uint64_t Pd(uint32_t x, S... s) {
  return static_cast<uint32_t>(x - 8 - ((s < x ? 1u : 0u) + ... + 0u));
}

inline uint64_t PairDigit(uint64_t h, uint64_t l) { return h * (h - 1) / 2 + l; }

// pair(x, y; S) of pieces (red) or of pawns (pd).
template <typename... S>
inline uint64_t PairRed(uint32_t x, uint32_t y, S... s) {
  if (x < y) std::swap(x, y);
  return PairDigit(Red(x, s...), Red(y, s...));
}

template <typename... S>
inline uint64_t PairPd(uint32_t x, uint32_t y, S... s) {
  if (x < y) std::swap(x, y);
  return PairDigit(Pd(x, s...), Pd(y, s...));
}

template <typename... S>
inline uint64_t TripleRed(uint32_t x, uint32_t y, uint32_t z, S... s) {
  if (x < y) std::swap(x, y);
  if (y < z) std::swap(y, z);
  if (x < y) std::swap(x, y);
  const uint64_t h = Red(x, s...), m = Red(y, s...), l = Red(z, s...);
  return h * (h - 1) * (h - 2) / 6 + m * (m - 1) / 2 + l;
}

// King-pair ordinals, kInvalid for a pair the tables do not number.
inline uint64_t TriKings(uint32_t k1, uint32_t k2) {
  const int16_t pair = rgsTriKings[k1 * 64 + k2];
  return pair < kTriKingPairs ? static_cast<uint64_t>(pair) : kInvalid;
}

inline uint64_t HalfKings(uint32_t k1, uint32_t k2) {
  const int16_t pair = rgsHalfKings[k1 * 64 + k2];
  return pair < kHalfKingPairs ? static_cast<uint64_t>(pair) : kInvalid;
}

}  // namespace index_detail
