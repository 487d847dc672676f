// The en passant sub-indices. The constants fold the capture code (the
// capturer's file - 1 towards file a, file + 7 towards file h) together with
// the removal of the pawn ranks, so each formula is a handful of adds.
#include "egtb/index/en_passant.h"

#include <utility>

namespace {

uint32_t F(uint32_t sq) { return sq & 7; }
uint32_t Below(uint32_t a, uint32_t x) { return a < x ? 1 : 0; }  // [a < x]

// A white pawn on w captures towards file a onto ep.
bool WhiteTakesLeft(uint32_t w, uint32_t ep) { return w + 7 == ep && F(w) != 0; }
// The file test stops a wrap round the board edge: a pawn on h4 (31) plus 9 is a6 (40), which it
// does not attack.
bool WhiteTakesRight(uint32_t w, uint32_t ep) { return w + 9 == ep && F(w) != 7; }
// A black pawn on b captures towards file a onto ep.
bool BlackTakesLeft(uint32_t b, uint32_t ep) { return b == ep + 9 && F(b) != 0; }
bool BlackTakesRight(uint32_t b, uint32_t ep) { return b == ep + 7 && F(b) != 7; }

void Sort2(uint32_t& a, uint32_t& b) {
  if (a > b) std::swap(a, b);
}

void Sort3(uint32_t& a, uint32_t& b, uint32_t& c) {
  Sort2(a, b);
  Sort2(b, c);
  Sort2(a, b);
}

}  // namespace

// The pawn must be able to capture, since every square other than ep - 7 is read as a capture
// towards file h. With w on e5 (36), ep 43 gives 3 and ep 45 gives 11, out of 14 codes.
uint32_t IndEnPassant11W(uint32_t w, uint32_t, uint32_t ep) {
  return w + 7 == ep ? F(w) - 1 : F(w) + 7;
}

uint32_t IndEnPassant11B(uint32_t, uint32_t b, uint32_t ep) {
  return b - 9 == ep ? F(b) - 1 : F(b) + 7;
}

uint32_t IndEnPassant21W(uint32_t w1, uint32_t w2, uint32_t b, uint32_t ep) {
  uint32_t lo = w1, hi = w2;
  Sort2(lo, hi);
  // Closes the gaps in the other pawn's squares: the black pawn, the square it passed over and the
  // one it left cannot hold a white pawn.
  auto r = [&](uint32_t x) { return x - Below(b, x) - Below(ep, x) - Below(ep + 8, x); };
  // The 127 is 1 for the capture code plus 14 * 9 for the first rank and lo, which is always below
  // hi. Pawns on 36 and 55 with b 35 and ep 43 give 4 + 14 * 52 - 127 = 605. Testing lo first
  // gives one number when both pawns can capture.
  if (WhiteTakesLeft(lo, ep)) return F(lo) + 14 * r(hi) - 127;
  if (WhiteTakesRight(lo, ep)) return F(lo) + 14 * r(hi) - 119;
  if (WhiteTakesLeft(hi, ep)) return F(hi) + 14 * r(lo) - 113;
  return F(hi) + 14 * r(lo) - 105;
}

uint32_t IndEnPassant21B(uint32_t w1, uint32_t w2, uint32_t b, uint32_t ep) {
  auto r = [&](uint32_t x) { return x - Below(b, x) - Below(ep, x) - Below(ep - 8, x); };
  const bool left = BlackTakesLeft(b, ep);
  // Here w2 is the pawn that moved and lies above w1, so it leaves no gap. In the other case it
  // lies below w2 and costs another 14, which is why the white pawns must come in increasing
  // order.
  if (w1 != ep + 8) return F(b) + 14 * r(w1) - (left ? 113 : 105);
  return F(b) + 14 * r(w2) - (left ? 127 : 119);
}

uint32_t IndEnPassant12W(uint32_t w, uint32_t b1, uint32_t b2, uint32_t ep) {
  const uint32_t moved = b2 == ep - 8 ? b2 : b1;
  const uint32_t o = b2 == ep - 8 ? b1 : b2;
  const uint32_t r = o - Below(moved, o) - Below(w, o) - Below(ep, o) - Below(ep + 8, o);
  return F(w) + 14 * r - (WhiteTakesLeft(w, ep) ? 113 : 105);
}

uint32_t IndEnPassant12B(uint32_t, uint32_t b1, uint32_t b2, uint32_t ep) {
  uint32_t lo = b1, hi = b2;
  Sort2(lo, hi);
  // The 169 is 1 + 14 * 12: the first rank, ep, ep - 8, the moved pawn on ep + 8 and lo are all
  // below hi, so no comparison is needed.
  if (BlackTakesLeft(lo, ep)) return F(lo) + 14 * hi - 169;
  if (BlackTakesRight(lo, ep)) return F(lo) + 14 * hi - 161;
  const uint32_t g = F(hi) + 14 * (lo - Below(ep, lo) - Below(ep - 8, lo));
  return g - (BlackTakesLeft(hi, ep) ? 113 : 105);
}

uint32_t IndEnPassant22W(uint32_t w1, uint32_t w2, uint32_t b1, uint32_t b2, uint32_t ep) {
  uint32_t lo = w1, hi = w2;
  Sort2(lo, hi);
  const uint32_t moved = b2 + 8 == ep ? b2 : b1;
  const uint32_t o = b2 + 8 == ep ? b1 : b2;
  // 616 is 14 capture codes times the 44 squares left to the other white pawn (48 less the
  // capturer, the moved pawn, ep and ep + 8).
  const uint32_t m =
      616 * (o - Below(ep + 8, o) - Below(ep, o) - Below(hi, o) - Below(moved, o) - Below(lo, o));
  const uint32_t rest = 14 * (hi - Below(ep, hi) - Below(ep + 8, hi));
  if (WhiteTakesLeft(lo, ep)) return m + F(lo) + rest - 5069;
  if (WhiteTakesRight(lo, ep)) return m + F(lo) + rest - 5061;
  return m + F(hi) + 14 * lo - (WhiteTakesLeft(hi, ep) ? 5041 : 5033);
}

uint32_t IndEnPassant31W(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t, uint32_t ep) {
  uint32_t lo = w1, mid = w2, hi = w3;
  Sort3(lo, mid, hi);
  const uint32_t l = hi - Below(ep, hi) - Below(ep + 8, hi);
  // The two pawns that do not capture form an unordered pair, numbered as upper * (upper - 1) / 2
  // + lower. The 10 takes off the first rank, the moved pawn and the capturer, so this term holds
  // only while hi is not the capturer.
  const uint32_t big = 14 * ((l - 10) * (l - 11) / 2);
  const uint32_t mid_digit = 14 * (mid - Below(ep, mid) - Below(ep + 8, mid));
  if (WhiteTakesLeft(lo, ep)) return big + F(lo) + mid_digit - 141;
  if (WhiteTakesRight(lo, ep)) return big + F(lo) + mid_digit - 133;
  if (WhiteTakesLeft(mid, ep)) return big + F(mid) + 14 * lo - 113;
  if (WhiteTakesRight(mid, ep)) return big + F(mid) + 14 * lo - 105;
  const uint32_t sum = 14 * lo + F(hi) + 14 * ((mid - 8) * (mid - 9) / 2);
  return sum - (WhiteTakesLeft(hi, ep) ? 113 : 105);
}

uint32_t IndEnPassant31B(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t b, uint32_t ep) {
  const uint32_t moved = ep + 8;
  uint32_t s = w1, t = w2;
  if (w1 == moved)
    s = w2, t = w3;
  else if (w2 == moved)
    s = w1, t = w3;
  Sort2(s, t);
  auto r = [&](uint32_t x) {
    return x - Below(moved, x) - Below(b, x) - Below(ep, x) - Below(ep - 8, x);
  };
  const uint32_t sr = r(s), tr = r(t);
  // With sr 10 and tr 13 the digits are 2 and 5, so the pair's number is 5 * 4 / 2 + 2 = 12. The
  // constant takes the first rank off sr.
  return F(b) + 14 * sr + 14 * ((tr - 8) * (tr - 9) / 2) - (BlackTakesLeft(b, ep) ? 113 : 105);
}
