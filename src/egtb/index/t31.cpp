// King and two men against the bare king.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a, int b>
uint64_t T31<a, b>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                             unsigned en_passant, int invert) {
  const auto m = Loader<Side<a, b>, Side<>, true>::Load(white, black, en_passant, invert);
  // Testing the last man is enough to find pawns, because b is never above a.
  if constexpr (b == 1) {
    return TEnumerate2<a, 1, true, false>::Index(m.wk, m.w[0], m.w[1], m.bk);
  } else {
    return TEnumerate2<a, b, false, false>::Index(m.wk, m.w[0], m.w[1], m.bk);
  }
}

template <int a, int b>
uint64_t T31<a, b>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                             unsigned en_passant, int invert) {
  const auto m = Loader<Side<a, b>, Side<>, false>::Load(white, black, en_passant, invert);
  if constexpr (a == 1) {  // kppk: White's pawns are enumerated for Black
    return TEnumerate2<0, 0, true, true>::Index(m.bk, m.w[0], m.w[1], m.wk);
  } else if constexpr (b == 1) {
    // The pawn, second in template order, is enumerated first; the piece then takes one of the 61
    // squares left.
    return 61 * uint64_t{TEnumerate1<0, true, true>::Index(m.bk, m.w[1], m.wk)} +
           Red(m.w[0], m.wk, m.bk, m.w[1]);
  } else if constexpr (a == b) {
    // 1891 = 62 * 61 / 2 unordered pairs on the squares without kings. The highest, 61 and 60,
    // gets 1830 + 60 = 1890.
    return 1891 * TriKings(m.bk, m.wk) + PairRed(m.w[0], m.w[1], m.wk, m.bk);
  } else {
    // 3782 = 62 * 61. The first man is reduced by the kings only, the second by the first man too,
    // so digits 10 and 7 give 617.
    return 3782 * TriKings(m.bk, m.wk) + 61 * Red(m.w[0], m.wk, m.bk) +
           Red(m.w[1], m.wk, m.bk, m.w[0]);
  }
}

// Every pair with a >= b is listed, since the class template's users cannot instantiate the bodies
// themselves.
template struct T31<1, 1>;
template struct T31<2, 1>;
template struct T31<2, 2>;
template struct T31<3, 1>;
template struct T31<3, 2>;
template struct T31<3, 3>;
template struct T31<4, 1>;
template struct T31<4, 2>;
template struct T31<4, 3>;
template struct T31<4, 4>;
template struct T31<5, 1>;
template struct T31<5, 2>;
template struct T31<5, 3>;
template struct T31<5, 4>;
template struct T31<5, 5>;
