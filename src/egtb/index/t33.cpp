// King and two men against king and two men. The king pair and the mover's
// pair are enumerated; the other pair is appended over the squares left free,
// so it may stand where it attacks the king to move. Where both sides have a
// pawn, positions with an en passant capture follow the ordinary ones. Tables
// pass 2^32 entries, so every product is 64-bit.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

namespace {

// Pawnless: the other pair's digit and its radix. Like pieces form an
// unordered pair; unlike ones put the higher code first, and it does not
// reduce the lower one.
template <bool like>
struct OtherPair {
  static constexpr uint64_t kRadix = like ? 1770 : 3540;
  static uint64_t Digit(uint32_t x, uint32_t y, uint32_t k1, uint32_t k2, uint32_t m1,
                        uint32_t m2) {
    if constexpr (like) {
      return PairRed(x, y, k1, k2, m1, m2);
    } else {
      return 59 * Red(x, k1, k2, m1, m2) + Red(y, k1, k2, m1, m2, x);
    }
  }
};

// With pawns: the other pair (codes x >= y) appended to the mover's pair
// (codes p >= q, squares m1, m2). A pawn counts over ranks 2-7 less the
// mover's pawns below it only, so it also numbers squares a king or piece
// holds; a piece skips the men placed before it. Of two unlike pieces the
// lower code is the more significant digit.
template <int p, int q, int x, int y>
struct PawnOther {
  static constexpr uint64_t kMoverPawns = (p == 1) + (q == 1);
  static constexpr uint64_t kRadix = x == 1   ? (48 - kMoverPawns) * (47 - kMoverPawns) / 2
                                     : y == 1 ? (48 - kMoverPawns) * 59
                                     : x == y ? 1770
                                              : 3540;
  static uint64_t PawnNumber(uint32_t sq, uint32_t m1, uint32_t m2) {
    if constexpr (p == 1) {
      return Pd(sq, m1, m2);
    } else if constexpr (q == 1) {
      return Pd(sq, m2);
    } else {
      return Pd(sq);
    }
  }
  static uint64_t Digit(uint32_t o1, uint32_t o2, uint32_t k1, uint32_t k2, uint32_t m1,
                        uint32_t m2) {
    if constexpr (x == 1) {
      if (o1 < o2) std::swap(o1, o2);
      return PairDigit(PawnNumber(o1, m1, m2), PawnNumber(o2, m1, m2));
    } else if constexpr (y == 1) {
      return 59 * PawnNumber(o2, m1, m2) + Red(o1, k1, k2, m1, m2, o2);
    } else if constexpr (x == y) {
      return PairRed(o1, o2, k1, k2, m1, m2);
    } else {
      return 59 * Red(o2, k1, k2, m1, m2) + Red(o1, k1, k2, m1, m2, o2);
    }
  }
};

}  // namespace

template <int a, int b, int c, int d>
uint64_t T33<a, b, c, d>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  if constexpr (b > 1 && d > 1) {
    const auto m = Loader<Side<a, b>, Side<c, d>, true>::Load(white, black, en_passant, invert);
    const uint64_t e = TEnumerate2<a, b, false, false>::Index(m.wk, m.w[0], m.w[1], m.bk);
    using O = OtherPair<c == d>;
    return e * O::kRadix + O::Digit(m.b[0], m.b[1], m.wk, m.bk, m.w[0], m.w[1]);
  } else {
    const auto m = Loader<Side<a, b>, Side<c, d>, true>::Load(white, black, en_passant, invert);
    using O = PawnOther<a, b, c, d>;
    if constexpr (b == 1 && d == 1) {
      if (m.ep != kNoEnPassant) {
        const uint64_t base = uint64_t{rgcPairPawnPresent[a][1]} * O::kRadix;
        if constexpr (a == 1) {  // kppkpp
          return base + 26488 * HalfKings(m.wk, m.bk) +
                 IndEnPassant22W(m.w[0], m.w[1], m.b[0], m.b[1], m.ep);
        } else if constexpr (c == 1) {  // a piece and a pawn against two pawns
          return base + 616 * uint64_t{TEnumerate1<a, true, false>::Index(m.wk, m.w[0], m.bk)} +
                 IndEnPassant12W(m.w[1], m.b[0], m.b[1], m.ep);
        } else {  // a piece and a pawn on both sides
          return base + 798 * uint64_t{TEnumerate1<a, true, false>::Index(m.wk, m.w[0], m.bk)} +
                 14 * Red(m.b[0], m.wk, m.bk, m.w[0], m.w[1], m.b[1], m.ep, m.ep + 8) +
                 IndEnPassant11W(m.w[1], m.b[1], m.ep);
        }
      }
    }
    const uint64_t e = TEnumerate2<a, b, true, false>::Index(m.wk, m.w[0], m.w[1], m.bk);
    return e * O::kRadix + O::Digit(m.b[0], m.b[1], m.wk, m.bk, m.w[0], m.w[1]);
  }
}

template <int a, int b, int c, int d>
uint64_t T33<a, b, c, d>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  if constexpr (b > 1 && d > 1) {
    const auto m = Loader<Side<a, b>, Side<c, d>, false>::Load(white, black, en_passant, invert);
    const uint64_t e = TEnumerate2<c, d, false, false>::Index(m.bk, m.b[0], m.b[1], m.wk);
    using O = OtherPair<a == b>;
    return e * O::kRadix + O::Digit(m.w[0], m.w[1], m.bk, m.wk, m.b[0], m.b[1]);
  } else if constexpr (a == c && b == d) {
    // The same men on both sides: one file serves both sides to move.
    return IndCalcBF(white, black, en_passant, invert);
  } else {
    const auto m = Loader<Side<a, b>, Side<c, d>, false>::Load(white, black, en_passant, invert);
    using O = PawnOther<c, d, a, b>;
    if constexpr (b == 1 && d == 1) {
      if (m.ep != kNoEnPassant) {
        const uint64_t base = uint64_t{rgcPairPawnPresent[c][1]} * O::kRadix;
        if constexpr (c == 1) {  // a piece and a pawn against two pawns
          return base + 35112 * HalfKings(m.bk, m.wk) +
                 616 * Red(m.w[0], m.wk, m.bk, m.w[1], m.b[0], m.b[1], m.ep, m.ep - 8) +
                 IndEnPassant12B(m.w[1], m.b[0], m.b[1], m.ep);
        } else {  // a piece and a pawn on both sides
          return base + 798 * uint64_t{TEnumerate1<c, true, true>::Index(m.bk, m.b[0], m.wk)} +
                 14 * Red(m.w[0], m.wk, m.bk, m.w[1], m.b[0], m.b[1], m.ep, m.ep - 8) +
                 IndEnPassant11B(m.w[1], m.b[1], m.ep);
        }
      }
    }
    const uint64_t e = TEnumerate2<c, d, true, true>::Index(m.bk, m.b[0], m.b[1], m.wk);
    return e * O::kRadix + O::Digit(m.w[0], m.w[1], m.bk, m.wk, m.b[0], m.b[1]);
  }
}

template <int a, int b, int c, int d>
uint64_t T33<a, b, c, d>::IndCalcBF(const PieceSquareList& white, const PieceSquareList& black,
                                    unsigned en_passant, int invert) {
  return IndCalcW(black, white, en_passant, invert == 0 ? 1 : 0);
}

template struct T33<1, 1, 1, 1>;
template struct T33<2, 1, 1, 1>;
template struct T33<2, 1, 2, 1>;
template struct T33<2, 2, 1, 1>;
template struct T33<2, 2, 2, 1>;
template struct T33<2, 2, 2, 2>;
template struct T33<3, 1, 1, 1>;
template struct T33<3, 1, 2, 1>;
template struct T33<3, 1, 2, 2>;
template struct T33<3, 1, 3, 1>;
template struct T33<3, 2, 1, 1>;
template struct T33<3, 2, 2, 1>;
template struct T33<3, 2, 2, 2>;
template struct T33<3, 2, 3, 1>;
template struct T33<3, 2, 3, 2>;
template struct T33<3, 3, 1, 1>;
template struct T33<3, 3, 2, 1>;
template struct T33<3, 3, 2, 2>;
template struct T33<3, 3, 3, 1>;
template struct T33<3, 3, 3, 2>;
template struct T33<3, 3, 3, 3>;
template struct T33<4, 1, 1, 1>;
template struct T33<4, 1, 2, 1>;
template struct T33<4, 1, 2, 2>;
template struct T33<4, 1, 3, 1>;
template struct T33<4, 1, 3, 2>;
template struct T33<4, 1, 3, 3>;
template struct T33<4, 1, 4, 1>;
template struct T33<4, 2, 1, 1>;
template struct T33<4, 2, 2, 1>;
template struct T33<4, 2, 2, 2>;
template struct T33<4, 2, 3, 1>;
template struct T33<4, 2, 3, 2>;
template struct T33<4, 2, 3, 3>;
template struct T33<4, 2, 4, 1>;
template struct T33<4, 2, 4, 2>;
template struct T33<4, 3, 1, 1>;
template struct T33<4, 3, 2, 1>;
template struct T33<4, 3, 2, 2>;
template struct T33<4, 3, 3, 1>;
template struct T33<4, 3, 3, 2>;
template struct T33<4, 3, 3, 3>;
template struct T33<4, 3, 4, 1>;
template struct T33<4, 3, 4, 2>;
template struct T33<4, 3, 4, 3>;
template struct T33<4, 4, 1, 1>;
template struct T33<4, 4, 2, 1>;
template struct T33<4, 4, 2, 2>;
template struct T33<4, 4, 3, 1>;
template struct T33<4, 4, 3, 2>;
template struct T33<4, 4, 3, 3>;
template struct T33<4, 4, 4, 1>;
template struct T33<4, 4, 4, 2>;
template struct T33<4, 4, 4, 3>;
template struct T33<4, 4, 4, 4>;
template struct T33<5, 1, 1, 1>;
template struct T33<5, 1, 2, 1>;
template struct T33<5, 1, 2, 2>;
template struct T33<5, 1, 3, 1>;
template struct T33<5, 1, 3, 2>;
template struct T33<5, 1, 3, 3>;
template struct T33<5, 1, 4, 1>;
template struct T33<5, 1, 4, 2>;
template struct T33<5, 1, 4, 3>;
template struct T33<5, 1, 4, 4>;
template struct T33<5, 1, 5, 1>;
template struct T33<5, 2, 1, 1>;
template struct T33<5, 2, 2, 1>;
template struct T33<5, 2, 2, 2>;
template struct T33<5, 2, 3, 1>;
template struct T33<5, 2, 3, 2>;
template struct T33<5, 2, 3, 3>;
template struct T33<5, 2, 4, 1>;
template struct T33<5, 2, 4, 2>;
template struct T33<5, 2, 4, 3>;
template struct T33<5, 2, 4, 4>;
template struct T33<5, 2, 5, 1>;
template struct T33<5, 2, 5, 2>;
template struct T33<5, 3, 1, 1>;
template struct T33<5, 3, 2, 1>;
template struct T33<5, 3, 2, 2>;
template struct T33<5, 3, 3, 1>;
template struct T33<5, 3, 3, 2>;
template struct T33<5, 3, 3, 3>;
template struct T33<5, 3, 4, 1>;
template struct T33<5, 3, 4, 2>;
template struct T33<5, 3, 4, 3>;
template struct T33<5, 3, 4, 4>;
template struct T33<5, 3, 5, 1>;
template struct T33<5, 3, 5, 2>;
template struct T33<5, 3, 5, 3>;
template struct T33<5, 4, 1, 1>;
template struct T33<5, 4, 2, 1>;
template struct T33<5, 4, 2, 2>;
template struct T33<5, 4, 3, 1>;
template struct T33<5, 4, 3, 2>;
template struct T33<5, 4, 3, 3>;
template struct T33<5, 4, 4, 1>;
template struct T33<5, 4, 4, 2>;
template struct T33<5, 4, 4, 3>;
template struct T33<5, 4, 4, 4>;
template struct T33<5, 4, 5, 1>;
template struct T33<5, 4, 5, 2>;
template struct T33<5, 4, 5, 3>;
template struct T33<5, 4, 5, 4>;
template struct T33<5, 5, 1, 1>;
template struct T33<5, 5, 2, 1>;
template struct T33<5, 5, 2, 2>;
template struct T33<5, 5, 3, 1>;
template struct T33<5, 5, 3, 2>;
template struct T33<5, 5, 3, 3>;
template struct T33<5, 5, 4, 1>;
template struct T33<5, 5, 4, 2>;
template struct T33<5, 5, 4, 3>;
template struct T33<5, 5, 4, 4>;
template struct T33<5, 5, 5, 1>;
template struct T33<5, 5, 5, 2>;
template struct T33<5, 5, 5, 3>;
template struct T33<5, 5, 5, 4>;
template struct T33<5, 5, 5, 5>;
