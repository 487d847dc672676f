// King and three men against king and one man. The king pair and the men of
// the side to move are enumerated; the other side's men are appended over the
// squares left free. Where both sides have pawns, positions with an en passant
// capture follow the ordinary ones. Tables pass 2^32 entries, so every product
// is 64-bit.
#include <algorithm>

#include "egtb/index/families.h"
#include "egtb/index/index_common.h"

using namespace index_detail;

namespace {

// Men of one side below x, among the given squares.
template <size_t n>
uint64_t Below(uint32_t x, const uint32_t (&sq)[n], size_t from, size_t to) {
  // A square equal to x is not counted, and an empty range gives 0. IndCalcW relies on the latter
  // when White has no pawns: from is then 3, the same as to.
  uint64_t count = 0;
  for (size_t i = from; i < to; i++) count += sq[i] < x;
  return count;
}

}  // namespace

// With White to move, TEnumerate3 numbers the two kings and White's three men, and Black's lone
// man is the last digit: index = radix * e + digit. The instantiations below keep a >= b >= c,
// which is why c == 1 alone tells that White has a pawn and a == 1 that all three men are pawns.
template <int a, int b, int c, int d>
uint64_t T42<a, b, c, d>::IndCalcW(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  // Black's pawn matters here as much as White's: a pawn of either colour gives the board a
  // direction, so fewer symmetries are left for folding the king pair.
  constexpr bool pawns = c == 1 || d == 1;
  // Pawns have the lowest type number and so stand last in m.w. T42<3, 1, 1, d> gets kWhitePawns 2
  // and kFirstPawn 1, making m.w[1] and m.w[2] the pawns.
  constexpr uint64_t kWhitePawns = (a == 1) + (b == 1) + (c == 1);
  constexpr size_t kFirstPawn = 3 - kWhitePawns;
  // The lone man: a pawn over ranks 2-7 past White's pawns only, a piece past
  // every man placed.
  constexpr uint64_t kRadix = d == 1 ? 48 - kWhitePawns : 59;
  const auto m = Loader<Side<a, b, c>, Side<d>, true>::Load(white, black, en_passant, invert);
  if constexpr (c == 1 && d == 1) {
    // The same men with and without a capture may differ in value, so these positions need indexes
    // of their own. They start at base, the count of White's enumeration times kRadix. The pawns
    // together, Black's included, form the lowest digit, whose radix is 13244, 616 or 14 for
    // three, two or one white pawns.
    if (m.ep != kNoEnPassant) {
      const uint64_t base = uint64_t{rgcTriplePawnPresent[a][b][c]} * kRadix;
      if constexpr (a == 1) {
        return base + 13244 * HalfKings(m.wk, m.bk) +
               IndEnPassant31W(m.w[0], m.w[1], m.w[2], m.b[0], m.ep);
      } else if constexpr (b == 1) {
        return base + 616 * uint64_t{TEnumerate1<a, true, false>::Index(m.wk, m.w[0], m.bk)} +
               IndEnPassant21W(m.w[1], m.w[2], m.b[0], m.ep);
      } else {
        return base +
               14 * uint64_t{TEnumerate2<a, b, true, false>::Index(m.wk, m.w[0], m.w[1], m.bk)} +
               IndEnPassant11W(m.w[2], m.b[0], m.ep);
      }
    }
  }
  const uint64_t e = TEnumerate3<a, b, c, pawns, false>::Index(m.wk, m.w[0], m.w[1], m.w[2], m.bk);
  if constexpr (d == 1) {
    // With White's pawns on 12 and 40 and Black's on 30 the digit is 30 - 8 - 1 = 21: 8 is the
    // first pawn square, and only the pawn on 12 lies below. Kings and White's pieces are not
    // skipped, in step with kRadix, which takes off White's pawns alone.
    return kRadix * e + (m.b[0] - 8 - Below(m.b[0], m.w, kFirstPawn, 3));
  } else {
    // Two kings and three white men leave 64 - 5 = 59 squares, so all five must be passed to Red
    // for the digit to fit its radix.
    return 59 * e + Red(m.b[0], m.wk, m.bk, m.w[0], m.w[1], m.w[2]);
  }
}

// With Black to move, the kings and Black's man make the high part e, and White's men are the
// digits below it. The order in which men are placed and the order of their digits differ between
// branches. Each multiplier is the number of values of the digits below it, so it must change
// together with the squares handed to Red or PairRed.
template <int a, int b, int c, int d>
uint64_t T42<a, b, c, d>::IndCalcB(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert) {
  constexpr bool pawns = c == 1 || d == 1;
  const auto m = Loader<Side<a, b, c>, Side<d>, false>::Load(white, black, en_passant, invert);
  const uint32_t k1 = m.bk, k2 = m.wk, x = m.b[0];
  // The kings and Black's man leave 61 squares. Three different men then have 61 * 60 * 59 =
  // 215940 placements; a pair among them halves that to 107970, and three alike divide it by 6,
  // giving 35990.
  if constexpr (c > 1) {  // three pieces: numbered past the kings and Black's man
    const uint64_t e = TEnumerate1<d, pawns, pawns>::Index(m.bk, m.b[0], m.wk);
    if constexpr (a == b && b == c) {
      return 35990 * e + TripleRed(m.w[0], m.w[1], m.w[2], k1, k2, x);
    } else if constexpr (b == c) {  // the single man first, the pair over what it leaves
      // 107970 is 61 * 1770: the single man has 61 squares, and the pair 60 * 59 / 2 = 1770
      // placements on the other 60.
      return 107970 * e + 1770 * Red(m.w[0], k1, k2, x) +
             PairRed(m.w[1], m.w[2], k1, k2, x, m.w[0]);
    } else if constexpr (a == b) {
      // Both layouts yield 107970 numbers, as 1830 pairs * 59 or as 1770 pairs * 61, but they
      // order them differently. A mix-up would stay in range and still name another position's
      // entry.
      if constexpr (pawns) {  // the pair over 61 squares, the single man past it
        return 107970 * e + 59 * PairRed(m.w[0], m.w[1], k1, k2, x) +
               Red(m.w[2], k1, k2, x, m.w[0], m.w[1]);
      } else {  // the pair first, yet over the squares the single man leaves
        return 107970 * e + 61 * PairRed(m.w[0], m.w[1], k1, k2, x, m.w[2]) +
               Red(m.w[2], k1, k2, x);
      }
    } else {
      return 215940 * e + 3540 * Red(m.w[0], k1, k2, x) + 59 * Red(m.w[1], k1, k2, x, m.w[0]) +
             Red(m.w[2], k1, k2, x, m.w[0], m.w[1]);
    }
  } else {
    // White's pawns are the lowest digit, numbered past Black's pawn only; the
    // pieces before them skip the pawns too.
    constexpr uint64_t kSquares = d == 1 ? 47 : 48;
    // This is 47 * 46 / 2 = 1081 when Black has a pawn, otherwise 48 * 47 / 2 = 1128.
    constexpr uint64_t kPawnPairs = kSquares * (kSquares - 1) / 2;
    const uint32_t bp = d == 1 ? x : 0;  // past no pawn: 0 lies below every pawn square
    // Square 8 becomes 0. With Black's pawn on 20, a white pawn on 12 becomes 4 and one on 30
    // becomes 30 - 8 - 1 = 21.
    auto pawn = [&](uint32_t sq) { return uint64_t{sq} - 8 - (d == 1 && bp < sq); };
    auto pawn_pair = [&](uint32_t p, uint32_t q) {
      // The higher pawn goes first, so both orders of two like pawns give one index. pawn()
      // preserves the order of squares, so comparing raw squares is enough; p and q are copies,
      // and m.w keeps its order.
      if (p < q) std::swap(p, q);
      return PairDigit(pawn(p), pawn(q));
    };
    if constexpr (c == 1 && d == 1) {
      if (m.ep != kNoEnPassant) {
        // White's pawn has just passed from origin over ep, so both squares are empty. The pieces
        // below are numbered past them as well as past the men.
        const uint32_t ep = m.ep, origin = m.ep - 8;
        const uint64_t block = HalfKings(k1, k2);
        if constexpr (a == 1) {
          uint32_t p0 = m.w[0], p1 = m.w[1], p2 = m.w[2];
          // IndEnPassant31B is given the pawns in ascending order, the reverse of the sort in the
          // ordinary branch further down. Three exchanges are enough to order three values.
          if (p0 > p1) std::swap(p0, p1);
          if (p1 > p2) std::swap(p1, p2);
          if (p0 > p1) std::swap(p0, p1);
          // 16215 = 47 * 46 * 45 / 6 is the multiplier of e in the ordinary branch, so this block
          // starts right after the last ordinary index. The bases of the other cases match their
          // ordinary branches likewise: 63779 = 59 * 1081, 83190 = 47 * 1770 and 166380 = 47 *
          // 3540.
          return uint64_t{rgcSinglePawnPresent[1]} * 16215 + 13244 * block +
                 IndEnPassant31B(p0, p1, p2, x, ep);
        } else if constexpr (b == 1) {
          const uint32_t lo = std::min(m.w[1], m.w[2]), hi = std::max(m.w[1], m.w[2]);
          // Seven squares are barred to the piece, which leaves 57, and 57 * 616 = 35112.
          return uint64_t{rgcSinglePawnPresent[1]} * 63779 + 35112 * block +
                 616 * Red(m.w[0], k1, k2, x, m.w[1], m.w[2], ep, origin) +
                 IndEnPassant21B(lo, hi, x, ep);
        } else if constexpr (a == b) {
          // Six barred squares leave 58, hence 58 * 57 / 2 = 1653 pairs, and 1653 * 14 = 23142.
          return uint64_t{rgcSinglePawnPresent[1]} * 83190 + 23142 * block +
                 14 * PairRed(m.w[0], m.w[1], k1, k2, x, m.w[2], ep, origin) +
                 IndEnPassant11B(m.w[2], x, ep);
        } else {
          // Different pieces have 58 * 57 ordered placements, and times 14 that is 46284. The
          // second piece also skips the first, so its digit has 57 values.
          return uint64_t{rgcSinglePawnPresent[1]} * 166380 + 46284 * block +
                 14 * (57 * Red(m.w[0], k1, k2, x, m.w[2], ep, origin) +
                       Red(m.w[1], k1, k2, x, m.w[2], ep, origin, m.w[0])) +
                 IndEnPassant11B(m.w[2], x, ep);
        }
      }
    }
    const uint64_t e = TEnumerate1<d, true, true>::Index(m.bk, m.b[0], m.wk);
    if constexpr (a == 1) {
      uint32_t p0 = m.w[0], p1 = m.w[1], p2 = m.w[2];
      // The formula below needs h > mid > l. Distinct pawns then also guarantee h >= 2 and mid >=
      // 1, so the unsigned subtractions cannot wrap.
      if (p0 < p1) std::swap(p0, p1);
      if (p1 < p2) std::swap(p1, p2);
      if (p0 < p1) std::swap(p0, p1);
      const uint64_t h = pawn(p0), mid = pawn(p1), l = pawn(p2);
      // Each set of three pawns gets one number: pawn numbers 21, 4 and 1 give 21 * 20 * 19 / 6 +
      // 4 * 3 / 2 + 1 = 1330 + 6 + 1 = 1337. The division by 6 comes before the multiplication by
      // e and is exact, as a product of three consecutive numbers.
      return kSquares * (kSquares - 1) * (kSquares - 2) / 6 * e + h * (h - 1) * (h - 2) / 6 +
             mid * (mid - 1) / 2 + l;
    } else if constexpr (b == 1) {
      // The piece skips both pawns although they are the lower digit, leaving it 64 - 5 = 59
      // squares.
      return 59 * kPawnPairs * e + kPawnPairs * Red(m.w[0], k1, k2, x, m.w[1], m.w[2]) +
             pawn_pair(m.w[1], m.w[2]);
    } else if constexpr (a == b) {
      // The kings, Black's man and the pawn leave 60 squares, so the pair has 60 * 59 / 2 = 1770
      // placements.
      return kSquares * 1770 * e + kSquares * PairRed(m.w[0], m.w[1], k1, k2, x, m.w[2]) +
             pawn(m.w[2]);
    } else {
      return kSquares * 3540 * e + kSquares * 59 * Red(m.w[0], k1, k2, x, m.w[2]) +
             kSquares * Red(m.w[1], k1, k2, x, m.w[2], m.w[0]) + pawn(m.w[2]);
    }
  }
}

// The member bodies are defined in this source file, so other files can link only against the
// combinations listed from here on. The 35 with d == 1 are the ones that can reach the en passant
// code, and only where c == 1 too.
template struct T42<1, 1, 1, 1>;
template struct T42<2, 1, 1, 1>;
template struct T42<2, 2, 1, 1>;
template struct T42<2, 2, 2, 1>;
template struct T42<3, 1, 1, 1>;
template struct T42<3, 2, 1, 1>;
template struct T42<3, 2, 2, 1>;
template struct T42<3, 3, 1, 1>;
template struct T42<3, 3, 2, 1>;
template struct T42<3, 3, 3, 1>;
template struct T42<4, 1, 1, 1>;
template struct T42<4, 2, 1, 1>;
template struct T42<4, 2, 2, 1>;
template struct T42<4, 3, 1, 1>;
template struct T42<4, 3, 2, 1>;
template struct T42<4, 3, 3, 1>;
template struct T42<4, 4, 1, 1>;
template struct T42<4, 4, 2, 1>;
template struct T42<4, 4, 3, 1>;
template struct T42<4, 4, 4, 1>;
template struct T42<5, 1, 1, 1>;
template struct T42<5, 2, 1, 1>;
template struct T42<5, 2, 2, 1>;
template struct T42<5, 3, 1, 1>;
template struct T42<5, 3, 2, 1>;
template struct T42<5, 3, 3, 1>;
template struct T42<5, 4, 1, 1>;
template struct T42<5, 4, 2, 1>;
template struct T42<5, 4, 3, 1>;
template struct T42<5, 4, 4, 1>;
template struct T42<5, 5, 1, 1>;
template struct T42<5, 5, 2, 1>;
template struct T42<5, 5, 3, 1>;
template struct T42<5, 5, 4, 1>;
template struct T42<5, 5, 5, 1>;
// From here on d is a piece. The choice of branch no longer depends on its type, which matters
// just to Loader and, with Black to move, to TEnumerate1.
template struct T42<1, 1, 1, 2>;
template struct T42<2, 1, 1, 2>;
template struct T42<2, 2, 1, 2>;
template struct T42<2, 2, 2, 2>;
template struct T42<3, 1, 1, 2>;
template struct T42<3, 2, 1, 2>;
template struct T42<3, 2, 2, 2>;
template struct T42<3, 3, 1, 2>;
template struct T42<3, 3, 2, 2>;
template struct T42<3, 3, 3, 2>;
template struct T42<4, 1, 1, 2>;
template struct T42<4, 2, 1, 2>;
template struct T42<4, 2, 2, 2>;
template struct T42<4, 3, 1, 2>;
template struct T42<4, 3, 2, 2>;
template struct T42<4, 3, 3, 2>;
template struct T42<4, 4, 1, 2>;
template struct T42<4, 4, 2, 2>;
template struct T42<4, 4, 3, 2>;
template struct T42<4, 4, 4, 2>;
template struct T42<5, 1, 1, 2>;
template struct T42<5, 2, 1, 2>;
template struct T42<5, 2, 2, 2>;
template struct T42<5, 3, 1, 2>;
template struct T42<5, 3, 2, 2>;
template struct T42<5, 3, 3, 2>;
template struct T42<5, 4, 1, 2>;
template struct T42<5, 4, 2, 2>;
template struct T42<5, 4, 3, 2>;
template struct T42<5, 4, 4, 2>;
template struct T42<5, 5, 1, 2>;
template struct T42<5, 5, 2, 2>;
template struct T42<5, 5, 3, 2>;
template struct T42<5, 5, 4, 2>;
template struct T42<5, 5, 5, 2>;
template struct T42<1, 1, 1, 3>;
template struct T42<2, 1, 1, 3>;
template struct T42<2, 2, 1, 3>;
template struct T42<2, 2, 2, 3>;
template struct T42<3, 1, 1, 3>;
template struct T42<3, 2, 1, 3>;
template struct T42<3, 2, 2, 3>;
template struct T42<3, 3, 1, 3>;
template struct T42<3, 3, 2, 3>;
template struct T42<3, 3, 3, 3>;
template struct T42<4, 1, 1, 3>;
template struct T42<4, 2, 1, 3>;
template struct T42<4, 2, 2, 3>;
template struct T42<4, 3, 1, 3>;
template struct T42<4, 3, 2, 3>;
template struct T42<4, 3, 3, 3>;
template struct T42<4, 4, 1, 3>;
template struct T42<4, 4, 2, 3>;
template struct T42<4, 4, 3, 3>;
template struct T42<4, 4, 4, 3>;
template struct T42<5, 1, 1, 3>;
template struct T42<5, 2, 1, 3>;
template struct T42<5, 2, 2, 3>;
template struct T42<5, 3, 1, 3>;
template struct T42<5, 3, 2, 3>;
template struct T42<5, 3, 3, 3>;
template struct T42<5, 4, 1, 3>;
template struct T42<5, 4, 2, 3>;
template struct T42<5, 4, 3, 3>;
template struct T42<5, 4, 4, 3>;
template struct T42<5, 5, 1, 3>;
template struct T42<5, 5, 2, 3>;
template struct T42<5, 5, 3, 3>;
template struct T42<5, 5, 4, 3>;
template struct T42<5, 5, 5, 3>;
template struct T42<1, 1, 1, 4>;
template struct T42<2, 1, 1, 4>;
template struct T42<2, 2, 1, 4>;
template struct T42<2, 2, 2, 4>;
template struct T42<3, 1, 1, 4>;
template struct T42<3, 2, 1, 4>;
template struct T42<3, 2, 2, 4>;
template struct T42<3, 3, 1, 4>;
template struct T42<3, 3, 2, 4>;
template struct T42<3, 3, 3, 4>;
template struct T42<4, 1, 1, 4>;
template struct T42<4, 2, 1, 4>;
template struct T42<4, 2, 2, 4>;
template struct T42<4, 3, 1, 4>;
template struct T42<4, 3, 2, 4>;
template struct T42<4, 3, 3, 4>;
template struct T42<4, 4, 1, 4>;
template struct T42<4, 4, 2, 4>;
template struct T42<4, 4, 3, 4>;
template struct T42<4, 4, 4, 4>;
template struct T42<5, 1, 1, 4>;
template struct T42<5, 2, 1, 4>;
template struct T42<5, 2, 2, 4>;
template struct T42<5, 3, 1, 4>;
template struct T42<5, 3, 2, 4>;
template struct T42<5, 3, 3, 4>;
template struct T42<5, 4, 1, 4>;
template struct T42<5, 4, 2, 4>;
template struct T42<5, 4, 3, 4>;
template struct T42<5, 4, 4, 4>;
template struct T42<5, 5, 1, 4>;
template struct T42<5, 5, 2, 4>;
template struct T42<5, 5, 3, 4>;
template struct T42<5, 5, 4, 4>;
template struct T42<5, 5, 5, 4>;
template struct T42<1, 1, 1, 5>;
template struct T42<2, 1, 1, 5>;
template struct T42<2, 2, 1, 5>;
template struct T42<2, 2, 2, 5>;
template struct T42<3, 1, 1, 5>;
template struct T42<3, 2, 1, 5>;
template struct T42<3, 2, 2, 5>;
template struct T42<3, 3, 1, 5>;
template struct T42<3, 3, 2, 5>;
template struct T42<3, 3, 3, 5>;
template struct T42<4, 1, 1, 5>;
template struct T42<4, 2, 1, 5>;
template struct T42<4, 2, 2, 5>;
template struct T42<4, 3, 1, 5>;
template struct T42<4, 3, 2, 5>;
template struct T42<4, 3, 3, 5>;
template struct T42<4, 4, 1, 5>;
template struct T42<4, 4, 2, 5>;
template struct T42<4, 4, 3, 5>;
template struct T42<4, 4, 4, 5>;
template struct T42<5, 1, 1, 5>;
template struct T42<5, 2, 1, 5>;
template struct T42<5, 2, 2, 5>;
template struct T42<5, 3, 1, 5>;
template struct T42<5, 3, 2, 5>;
template struct T42<5, 3, 3, 5>;
template struct T42<5, 4, 1, 5>;
template struct T42<5, 4, 2, 5>;
template struct T42<5, 4, 3, 5>;
template struct T42<5, 4, 4, 5>;
template struct T42<5, 5, 1, 5>;
template struct T42<5, 5, 2, 5>;
template struct T42<5, 5, 3, 5>;
template struct T42<5, 5, 4, 5>;
template struct T42<5, 5, 5, 5>;
