// King and three men against king and one man. The king pair and the men of
// the side to move are enumerated; the other side's men are appended over the
// squares left free. Tables pass 2^32 entries, so every product is 64-bit.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a, int b, int c, int d>
uint64_t T42<a, b, c, d>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  static_assert(c > 1 && d > 1, "pawnless members only");
  const auto m = Loader<Side<a, b, c>, Side<d>, true>::Load(white, black, en_passant, invert);
  const uint64_t e = TEnumerate3<a, b, c, false, false>::Index(m.wk, m.w[0], m.w[1], m.w[2], m.bk);
  return 59 * e + Red(m.b[0], m.wk, m.bk, m.w[0], m.w[1], m.w[2]);
}

template <int a, int b, int c, int d>
uint64_t T42<a, b, c, d>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  static_assert(c > 1 && d > 1, "pawnless members only");
  const auto m = Loader<Side<a, b, c>, Side<d>, false>::Load(white, black, en_passant, invert);
  const uint64_t e = TEnumerate1<d, false, false>::Index(m.bk, m.b[0], m.wk);
  const uint32_t k1 = m.bk, k2 = m.wk, x = m.b[0];
  if constexpr (a == b && b == c) {
    return 35990 * e + TripleRed(m.w[0], m.w[1], m.w[2], k1, k2, x);
  } else if constexpr (b == c) {  // the single man first, the pair over what it leaves
    return 107970 * e + 1770 * Red(m.w[0], k1, k2, x) + PairRed(m.w[1], m.w[2], k1, k2, x, m.w[0]);
  } else if constexpr (a == b) {  // the pair first, yet over the squares the single man leaves
    return 107970 * e + 61 * PairRed(m.w[0], m.w[1], k1, k2, x, m.w[2]) + Red(m.w[2], k1, k2, x);
  } else {
    return 215940 * e + 3540 * Red(m.w[0], k1, k2, x) + 59 * Red(m.w[1], k1, k2, x, m.w[0]) +
           Red(m.w[2], k1, k2, x, m.w[0], m.w[1]);
  }
}

template struct T42<2, 2, 2, 2>;
template struct T42<3, 2, 2, 2>;
template struct T42<3, 3, 2, 2>;
template struct T42<3, 3, 3, 2>;
template struct T42<4, 2, 2, 2>;
template struct T42<4, 3, 2, 2>;
template struct T42<4, 3, 3, 2>;
template struct T42<4, 4, 2, 2>;
template struct T42<4, 4, 3, 2>;
template struct T42<4, 4, 4, 2>;
template struct T42<5, 2, 2, 2>;
template struct T42<5, 3, 2, 2>;
template struct T42<5, 3, 3, 2>;
template struct T42<5, 4, 2, 2>;
template struct T42<5, 4, 3, 2>;
template struct T42<5, 4, 4, 2>;
template struct T42<5, 5, 2, 2>;
template struct T42<5, 5, 3, 2>;
template struct T42<5, 5, 4, 2>;
template struct T42<5, 5, 5, 2>;
template struct T42<2, 2, 2, 3>;
template struct T42<3, 2, 2, 3>;
template struct T42<3, 3, 2, 3>;
template struct T42<3, 3, 3, 3>;
template struct T42<4, 2, 2, 3>;
template struct T42<4, 3, 2, 3>;
template struct T42<4, 3, 3, 3>;
template struct T42<4, 4, 2, 3>;
template struct T42<4, 4, 3, 3>;
template struct T42<4, 4, 4, 3>;
template struct T42<5, 2, 2, 3>;
template struct T42<5, 3, 2, 3>;
template struct T42<5, 3, 3, 3>;
template struct T42<5, 4, 2, 3>;
template struct T42<5, 4, 3, 3>;
template struct T42<5, 4, 4, 3>;
template struct T42<5, 5, 2, 3>;
template struct T42<5, 5, 3, 3>;
template struct T42<5, 5, 4, 3>;
template struct T42<5, 5, 5, 3>;
template struct T42<2, 2, 2, 4>;
template struct T42<3, 2, 2, 4>;
template struct T42<3, 3, 2, 4>;
template struct T42<3, 3, 3, 4>;
template struct T42<4, 2, 2, 4>;
template struct T42<4, 3, 2, 4>;
template struct T42<4, 3, 3, 4>;
template struct T42<4, 4, 2, 4>;
template struct T42<4, 4, 3, 4>;
template struct T42<4, 4, 4, 4>;
template struct T42<5, 2, 2, 4>;
template struct T42<5, 3, 2, 4>;
template struct T42<5, 3, 3, 4>;
template struct T42<5, 4, 2, 4>;
template struct T42<5, 4, 3, 4>;
template struct T42<5, 4, 4, 4>;
template struct T42<5, 5, 2, 4>;
template struct T42<5, 5, 3, 4>;
template struct T42<5, 5, 4, 4>;
template struct T42<5, 5, 5, 4>;
template struct T42<2, 2, 2, 5>;
template struct T42<3, 2, 2, 5>;
template struct T42<3, 3, 2, 5>;
template struct T42<3, 3, 3, 5>;
template struct T42<4, 2, 2, 5>;
template struct T42<4, 3, 2, 5>;
template struct T42<4, 3, 3, 5>;
template struct T42<4, 4, 2, 5>;
template struct T42<4, 4, 3, 5>;
template struct T42<4, 4, 4, 5>;
template struct T42<5, 2, 2, 5>;
template struct T42<5, 3, 2, 5>;
template struct T42<5, 3, 3, 5>;
template struct T42<5, 4, 2, 5>;
template struct T42<5, 4, 3, 5>;
template struct T42<5, 4, 4, 5>;
template struct T42<5, 5, 2, 5>;
template struct T42<5, 5, 3, 5>;
template struct T42<5, 5, 4, 5>;
template struct T42<5, 5, 5, 5>;
