// King and one man against the bare king.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a>
uint64_t T21<a>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                          unsigned en_passant, int invert) {
  const auto m = Loader<Side<a>, Side<>, true>::Load(white, black, en_passant, invert);
  if constexpr (a == 1) {
    return TEnumerate1<1, true, false>::Index(m.wk, m.w[0], m.bk);
  } else {
    return TEnumerate1<a, false, false>::Index(m.wk, m.w[0], m.bk);
  }
}

template <int a>
uint64_t T21<a>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                          unsigned en_passant, int invert) {
  const auto m = Loader<Side<a>, Side<>, false>::Load(white, black, en_passant, invert);
  if constexpr (a == 1) {
    // Code 0 stands for a pawn of the side not to move; K1 is now Black's king.
    return TEnumerate1<0, true, true>::Index(m.bk, m.w[0], m.wk);
  } else {
    // White's man has 62 squares beside the kings. With kings on 3 and 20, a man on 30 gets digit
    // 28. He may attack Black's king, since Black is to move.
    return 62 * TriKings(m.bk, m.wk) + Red(m.w[0], m.wk, m.bk);
  }
}

// The bodies are visible in this .cpp only, so a member left out here would fail to link.
template struct T21<1>;
template struct T21<2>;
template struct T21<3>;
template struct T21<4>;
template struct T21<5>;
