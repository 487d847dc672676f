// King and three men against the bare king. With White to move its three men
// are the enumerated part; with Black to move White's pawns are (code 0), or
// in pawnless tables the king pair alone, and White's pieces are appended.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a, int b, int c>
uint64_t T41<a, b, c>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                                unsigned en_passant, int invert) {
  constexpr bool pawns = c == 1;
  const auto m = Loader<Side<a, b, c>, Side<>, true>::Load(white, black, en_passant, invert);
  return TEnumerate3<a, b, c, pawns, false>::Index(m.wk, m.w[0], m.w[1], m.w[2], m.bk);
}

template <int a, int b, int c>
uint64_t T41<a, b, c>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                                unsigned en_passant, int invert) {
  const auto m = Loader<Side<a, b, c>, Side<>, false>::Load(white, black, en_passant, invert);
  if constexpr (a == 1) {  // kpppk
    return TEnumerate3<0, 0, 0, true, true>::Index(m.bk, m.w[0], m.w[1], m.w[2], m.wk);
  } else if constexpr (b == 1) {  // a piece placed after the two pawns
    return 60 * uint64_t{TEnumerate2<0, 0, true, true>::Index(m.bk, m.w[1], m.w[2], m.wk)} +
           Red(m.w[0], m.wk, m.bk, m.w[1], m.w[2]);
  } else if constexpr (c == 1) {
    const uint64_t e = TEnumerate1<0, true, true>::Index(m.bk, m.w[2], m.wk);
    if constexpr (a == b) return 1830 * e + PairRed(m.w[0], m.w[1], m.wk, m.bk, m.w[2]);
    return 3660 * e + 60 * Red(m.w[0], m.wk, m.bk, m.w[2]) +
           Red(m.w[1], m.wk, m.bk, m.w[0], m.w[2]);
  } else {
    const uint64_t kings = TriKings(m.bk, m.wk);
    if constexpr (a == b && b == c) {
      return 37820 * kings + TripleRed(m.w[0], m.w[1], m.w[2], m.wk, m.bk);
    } else if constexpr (b == c) {  // the single higher piece first, then the pair
      return 113460 * kings + 1830 * Red(m.w[0], m.wk, m.bk) +
             PairRed(m.w[1], m.w[2], m.wk, m.bk, m.w[0]);
    } else if constexpr (a == b) {  // the single lower piece is placed first but is the last digit
      return 113460 * kings + 62 * PairRed(m.w[0], m.w[1], m.wk, m.bk, m.w[2]) +
             Red(m.w[2], m.wk, m.bk);
    } else {
      return 226920 * kings + 3660 * Red(m.w[0], m.wk, m.bk) +
             60 * Red(m.w[1], m.wk, m.bk, m.w[0]) + Red(m.w[2], m.wk, m.bk, m.w[0], m.w[1]);
    }
  }
}

template struct T41<1, 1, 1>;
template struct T41<2, 1, 1>;
template struct T41<2, 2, 1>;
template struct T41<2, 2, 2>;
template struct T41<3, 1, 1>;
template struct T41<3, 2, 1>;
template struct T41<3, 2, 2>;
template struct T41<3, 3, 1>;
template struct T41<3, 3, 2>;
template struct T41<3, 3, 3>;
template struct T41<4, 1, 1>;
template struct T41<4, 2, 1>;
template struct T41<4, 2, 2>;
template struct T41<4, 3, 1>;
template struct T41<4, 3, 2>;
template struct T41<4, 3, 3>;
template struct T41<4, 4, 1>;
template struct T41<4, 4, 2>;
template struct T41<4, 4, 3>;
template struct T41<4, 4, 4>;
template struct T41<5, 1, 1>;
template struct T41<5, 2, 1>;
template struct T41<5, 2, 2>;
template struct T41<5, 3, 1>;
template struct T41<5, 3, 2>;
template struct T41<5, 3, 3>;
template struct T41<5, 4, 1>;
template struct T41<5, 4, 2>;
template struct T41<5, 4, 3>;
template struct T41<5, 4, 4>;
template struct T41<5, 5, 1>;
template struct T41<5, 5, 2>;
template struct T41<5, 5, 3>;
template struct T41<5, 5, 4>;
template struct T41<5, 5, 5>;
