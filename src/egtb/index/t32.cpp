// King and two men against king and one man. The members fall into eight
// shapes by where the pawns stand; the enumerated part is always the men of
// the side to move, and the shape decides the appended digits.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a, int b, int c>
uint64_t T32<a, b, c>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                                unsigned en_passant, int invert) {
  constexpr bool pawns = b == 1 || c == 1;
  const auto m = Loader<Side<a, b>, Side<c>, true>::Load(white, black, en_passant, invert);
  const uint64_t e = TEnumerate2<a, b, pawns, false>::Index(m.wk, m.w[0], m.w[1], m.bk);
  if constexpr (a == 1 && c == 1) {  // kppkp
    if (m.ep != kNoEnPassant)
      return 46ull * rgcPairPawnPresent[1][1] + 616 * HalfKings(m.wk, m.bk) +
             IndEnPassant21W(m.w[0], m.w[1], m.b[0], m.ep);
    return 46 * e + Pd(m.b[0], m.w[0], m.w[1]);
  } else if constexpr (b == 1 && c == 1) {  // a piece and a pawn against a pawn
    if (m.ep != kNoEnPassant)
      return 47ull * rgcPairPawnPresent[a][1] +
             14 * uint64_t{TEnumerate1<a, true, false>::Index(m.wk, m.w[0], m.bk)} +
             IndEnPassant11W(m.w[1], m.b[0], m.ep);
    return 47 * e + Pd(m.b[0], m.w[1]);
  } else if constexpr (c == 1) {  // two pieces against a pawn
    return 48 * e + Pd(m.b[0]);
  } else {  // Black's piece is reduced by every other man
    return 60 * e + Red(m.b[0], m.wk, m.bk, m.w[0], m.w[1]);
  }
}

template <int a, int b, int c>
uint64_t T32<a, b, c>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                                unsigned en_passant, int invert) {
  constexpr bool pawns = b == 1 || c == 1;
  const auto m = Loader<Side<a, b>, Side<c>, false>::Load(white, black, en_passant, invert);
  const uint64_t e = TEnumerate1<c, pawns, pawns>::Index(m.bk, m.b[0], m.wk);
  if constexpr (a == 1 && c == 1) {  // kppkp
    if (m.ep != kNoEnPassant) {
      const uint32_t lo = m.w[0] < m.w[1] ? m.w[0] : m.w[1];
      const uint32_t hi = m.w[0] < m.w[1] ? m.w[1] : m.w[0];
      return 1081ull * rgcSinglePawnPresent[1] + 616 * HalfKings(m.bk, m.wk) +
             IndEnPassant21B(lo, hi, m.b[0], m.ep);
    }
    return 1081 * e + PairPd(m.w[0], m.w[1], m.b[0]);
  } else if constexpr (a == 1) {  // two pawns against a piece: the pawns are not reduced
    return 1128 * e + PairPd(m.w[0], m.w[1]);
  } else if constexpr (b == 1 && c == 1) {  // a piece and a pawn against a pawn
    if (m.ep != kNoEnPassant)
      return 2820ull * rgcSinglePawnPresent[1] + 812 * HalfKings(m.bk, m.wk) +
             14 * Red(m.w[0], m.wk, m.bk, m.w[1], m.b[0], m.ep, m.ep - 8) +
             IndEnPassant11B(m.w[1], m.b[0], m.ep);
    return 2820 * e + 47 * Red(m.w[0], m.wk, m.bk, m.w[1], m.b[0]) + Pd(m.w[1], m.b[0]);
  } else if constexpr (b == 1) {  // a piece and a pawn against a piece
    return 2880 * e + 48 * Red(m.w[0], m.wk, m.bk, m.w[1], m.b[0]) + Pd(m.w[1]);
  } else if constexpr (a == b) {
    return 1830 * e + PairRed(m.w[0], m.w[1], m.wk, m.bk, m.b[0]);
  } else {  // the higher piece is not reduced by the lower one
    return 3660 * e + 60 * Red(m.w[0], m.wk, m.bk, m.b[0]) +
           Red(m.w[1], m.wk, m.bk, m.w[0], m.b[0]);
  }
}

template struct T32<1, 1, 1>;
template struct T32<1, 1, 2>;
template struct T32<1, 1, 3>;
template struct T32<1, 1, 4>;
template struct T32<1, 1, 5>;
template struct T32<2, 1, 1>;
template struct T32<2, 1, 2>;
template struct T32<2, 1, 3>;
template struct T32<2, 1, 4>;
template struct T32<2, 1, 5>;
template struct T32<2, 2, 1>;
template struct T32<2, 2, 2>;
template struct T32<2, 2, 3>;
template struct T32<2, 2, 4>;
template struct T32<2, 2, 5>;
template struct T32<3, 1, 1>;
template struct T32<3, 1, 2>;
template struct T32<3, 1, 3>;
template struct T32<3, 1, 4>;
template struct T32<3, 1, 5>;
template struct T32<3, 2, 1>;
template struct T32<3, 2, 2>;
template struct T32<3, 2, 3>;
template struct T32<3, 2, 4>;
template struct T32<3, 2, 5>;
template struct T32<3, 3, 1>;
template struct T32<3, 3, 2>;
template struct T32<3, 3, 3>;
template struct T32<3, 3, 4>;
template struct T32<3, 3, 5>;
template struct T32<4, 1, 1>;
template struct T32<4, 1, 2>;
template struct T32<4, 1, 3>;
template struct T32<4, 1, 4>;
template struct T32<4, 1, 5>;
template struct T32<4, 2, 1>;
template struct T32<4, 2, 2>;
template struct T32<4, 2, 3>;
template struct T32<4, 2, 4>;
template struct T32<4, 2, 5>;
template struct T32<4, 3, 1>;
template struct T32<4, 3, 2>;
template struct T32<4, 3, 3>;
template struct T32<4, 3, 4>;
template struct T32<4, 3, 5>;
template struct T32<4, 4, 1>;
template struct T32<4, 4, 2>;
template struct T32<4, 4, 3>;
template struct T32<4, 4, 4>;
template struct T32<4, 4, 5>;
template struct T32<5, 1, 1>;
template struct T32<5, 1, 2>;
template struct T32<5, 1, 3>;
template struct T32<5, 1, 4>;
template struct T32<5, 1, 5>;
template struct T32<5, 2, 1>;
template struct T32<5, 2, 2>;
template struct T32<5, 2, 3>;
template struct T32<5, 2, 4>;
template struct T32<5, 2, 5>;
template struct T32<5, 3, 1>;
template struct T32<5, 3, 2>;
template struct T32<5, 3, 3>;
template struct T32<5, 3, 4>;
template struct T32<5, 3, 5>;
template struct T32<5, 4, 1>;
template struct T32<5, 4, 2>;
template struct T32<5, 4, 3>;
template struct T32<5, 4, 4>;
template struct T32<5, 4, 5>;
template struct T32<5, 5, 1>;
template struct T32<5, 5, 2>;
template struct T32<5, 5, 3>;
template struct T32<5, 5, 4>;
template struct T32<5, 5, 5>;
