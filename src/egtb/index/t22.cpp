// King and one man against king and one man. Only kpkp has en passant
// positions; they follow all ordinary ones, one block of 14 per king pair.
#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

template <int a, int b>
uint64_t T22<a, b>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                             unsigned en_passant, int invert) {
  const auto m = Loader<Side<a>, Side<b>, true>::Load(white, black, en_passant, invert);
  // Men stand in non-increasing order, so a pawn for White means a pawn for Black as well.
  if constexpr (a == 1) {  // kpkp
    if (m.ep != kNoEnPassant)
      return 47ull * rgcSinglePawnPresent[1] + 14 * HalfKings(m.wk, m.bk) +
             IndEnPassant11W(m.w[0], m.b[0], m.ep);
    // Black's pawn has 48 squares less the one White's pawn holds: with pawns on 12 and 35 its
    // digit is 35 - 8 - 1 = 26. The kings are not taken out.
    return 47 * uint64_t{TEnumerate1<1, true, false>::Index(m.wk, m.w[0], m.bk)} +
           Pd(m.b[0], m.w[0]);
  } else if constexpr (b == 1) {
    // No man reduces this pawn, so the radix stays 48 and squares held by others are numbered too.
    return 48 * uint64_t{TEnumerate1<a, true, false>::Index(m.wk, m.w[0], m.bk)} + Pd(m.b[0]);
  } else {
    return 61 * uint64_t{TEnumerate1<a, false, false>::Index(m.wk, m.w[0], m.bk)} +
           Red(m.b[0], m.wk, m.bk, m.w[0]);
  }
}

template <int a, int b>
uint64_t T22<a, b>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                             unsigned en_passant, int invert) {
  const auto m = Loader<Side<a>, Side<b>, false>::Load(white, black, en_passant, invert);
  if constexpr (a == 1) {  // kpkp
    // K1 is Black's king here, hence the exchanged arguments of HalfKings.
    if (m.ep != kNoEnPassant)
      return 47ull * rgcSinglePawnPresent[1] + 14 * HalfKings(m.bk, m.wk) +
             IndEnPassant11B(m.w[0], m.b[0], m.ep);
    // Black's pawn is the enumerated one and is flipped inside Index, on copies; White's pawn is
    // appended from the unflipped squares.
    return 47 * uint64_t{TEnumerate1<1, true, true>::Index(m.bk, m.b[0], m.wk)} +
           Pd(m.w[0], m.b[0]);
  } else if constexpr (b == 1) {
    // The appended man is now a piece, so all three other men are taken out and 61 squares remain.
    return 61 * uint64_t{TEnumerate1<1, true, true>::Index(m.bk, m.b[0], m.wk)} +
           Red(m.w[0], m.wk, m.bk, m.b[0]);
  } else {
    return 61 * uint64_t{TEnumerate1<b, false, false>::Index(m.bk, m.b[0], m.wk)} +
           Red(m.w[0], m.wk, m.bk, m.b[0]);
  }
}

// Only a >= b exists; a knight against a bishop has to be looked up as T22<3, 2> with the colours
// exchanged.
template struct T22<1, 1>;
template struct T22<2, 1>;
template struct T22<2, 2>;
template struct T22<3, 1>;
template struct T22<3, 2>;
template struct T22<3, 3>;
template struct T22<4, 1>;
template struct T22<4, 2>;
template struct T22<4, 3>;
template struct T22<4, 4>;
template struct T22<5, 1>;
template struct T22<5, 2>;
template struct T22<5, 3>;
template struct T22<5, 4>;
template struct T22<5, 5>;
