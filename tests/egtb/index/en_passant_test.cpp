// The en passant sub-indices: every valid configuration of each function, its
// count, its range and that no two share a value; and the examples of single
// captures.
#include "egtb/index/en_passant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Calls f(white pawns, black pawns, ep) for every valid configuration with the
// given numbers of pawns: the side to move can take on ep, the pawn that just
// advanced stands beside it, and the others stand on free squares of ranks
// 2-7 off ep and the square the advanced pawn came from. Pawns of one colour
// come in increasing order.
void ForEachConfiguration(int n_white, int n_black, bool white_to_move,
                          const std::function<void(const std::vector<uint32_t>&,
                                                   const std::vector<uint32_t>&, uint32_t)>& f) {
  for (int file = 0; file < 8; file++) {
    const int ep = white_to_move ? 40 + file : 16 + file;
    const int advanced = white_to_move ? ep - 8 : ep + 8, origin = white_to_move ? ep + 8 : ep - 8;
    auto captures = [&](int pawn) {
      if (white_to_move)
        return (pawn + 7 == ep && (pawn & 7) != 0) || (pawn + 9 == ep && (pawn & 7) != 7);
      return (pawn - 9 == ep && (pawn & 7) != 0) || (pawn - 7 == ep && (pawn & 7) != 7);
    };
    const int n_mover = white_to_move ? n_white : n_black;
    const int n_other = (white_to_move ? n_black : n_white) - 1;  // besides the advanced pawn
    std::vector<int> movers, others;
    auto free_square = [&](int s) {
      if (s < 8 || s >= 56 || s == ep || s == origin || s == advanced) return false;
      return std::find(movers.begin(), movers.end(), s) == movers.end() &&
             std::find(others.begin(), others.end(), s) == others.end();
    };
    std::function<void(int)> place_others = [&](int from) {
      if (static_cast<int>(others.size()) == n_other) {
        std::vector<uint32_t> m(movers.begin(), movers.end()), o(others.begin(), others.end());
        o.push_back(static_cast<uint32_t>(advanced));
        std::sort(m.begin(), m.end());
        std::sort(o.begin(), o.end());
        if (white_to_move)
          f(m, o, static_cast<uint32_t>(ep));
        else
          f(o, m, static_cast<uint32_t>(ep));
        return;
      }
      for (int s = from; s < 56; s++)
        if (free_square(s)) {
          others.push_back(s);
          place_others(s + 1);
          others.pop_back();
        }
    };
    std::function<void(int)> place_movers = [&](int from) {
      if (static_cast<int>(movers.size()) == n_mover) {
        if (std::any_of(movers.begin(), movers.end(), captures)) place_others(8);
        return;
      }
      for (int s = from; s < 56; s++)
        if (free_square(s)) {
          movers.push_back(s);
          place_movers(s + 1);
          movers.pop_back();
        }
    };
    place_movers(8);
  }
}

struct Function {
  const char* name;
  int n_white, n_black;
  bool white_to_move;
  std::function<uint32_t(const std::vector<uint32_t>&, const std::vector<uint32_t>&, uint32_t)>
      index;
  uint32_t range;  // values 0 to range - 1
  size_t configurations;
  bool order_free;  // the pawns of one colour may come in any order
};

TEST(EnPassant, EveryConfigurationInRangeAndDistinct) {
  using V = std::vector<uint32_t>;
  const Function functions[] = {
      {"11W", 1, 1, true,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant11W(w[0], b[0], e); }, 14, 14,
       true},
      {"11B", 1, 1, false,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant11B(w[0], b[0], e); }, 14, 14,
       true},
      {"21W", 2, 1, true,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant21W(w[0], w[1], b[0], e); }, 616,
       610, true},
      {"21B", 2, 1, false,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant21B(w[0], w[1], b[0], e); }, 616,
       616, false},
      {"12W", 1, 2, true,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant12W(w[0], b[0], b[1], e); }, 616,
       616, true},
      {"12B", 1, 2, false,
       [](const V& w, const V& b, uint32_t e) { return IndEnPassant12B(w[0], b[0], b[1], e); }, 616,
       610, true},
      {"22W", 2, 2, true,
       [](const V& w, const V& b, uint32_t e) {
         return IndEnPassant22W(w[0], w[1], b[0], b[1], e);
       },
       26488, 26230, true},
      {"31W", 3, 1, true,
       [](const V& w, const V& b, uint32_t e) {
         return IndEnPassant31W(w[0], w[1], w[2], b[0], e);
       },
       13244, 12986, true},
      {"31B", 3, 1, false,
       [](const V& w, const V& b, uint32_t e) {
         return IndEnPassant31B(w[0], w[1], w[2], b[0], e);
       },
       13244, 13244, false},
  };
  for (const Function& fn : functions) {
    std::set<uint32_t> values;
    size_t configurations = 0;
    ForEachConfiguration(fn.n_white, fn.n_black, fn.white_to_move,
                         [&](const V& w, const V& b, uint32_t ep) {
                           const uint32_t v = fn.index(w, b, ep);
                           ASSERT_LT(v, fn.range) << fn.name;
                           ASSERT_TRUE(values.insert(v).second) << fn.name << " value " << v;
                           configurations++;
                           if (!fn.order_free) return;
                           V rw(w.rbegin(), w.rend()), rb(b.rbegin(), b.rend());
                           ASSERT_EQ(fn.index(rw, rb, ep), v) << fn.name << " in reverse order";
                         });
    EXPECT_EQ(configurations, fn.configurations) << fn.name;
  }
}

TEST(EnPassant, SingleCaptures) {
  EXPECT_EQ(IndEnPassant11W(Sq("b5"), Sq("a5"), Sq("a6")), 0u);
  EXPECT_EQ(IndEnPassant11W(Sq("g5"), Sq("h5"), Sq("h6")), 13u);
  EXPECT_EQ(IndEnPassant11B(Sq("e4"), Sq("d4"), Sq("e3")), 10u);  // d-pawn towards file h: 3 + 7
  EXPECT_EQ(IndEnPassant11B(Sq("d4"), Sq("e4"), Sq("d3")), 3u);   // e-pawn towards file a: 4 - 1
}

TEST(EnPassant, IncreasingOrderMattersFor21B) {
  const uint32_t ep = Sq("d3"), b = Sq("e4"), moved = Sq("d4"), other = Sq("a2");
  EXPECT_LT(IndEnPassant21B(other, moved, b, ep), 616u);
  EXPECT_GE(IndEnPassant21B(moved, other, b, ep), 616u);
}

// Both black pawns can take: the lower one is the capturer, so the value is
// that of the configuration in which only the lower one could.
TEST(EnPassant, TwoCapturersTakeTheLower) {
  const uint32_t ep = Sq("d3"), w = Sq("d4");
  const uint32_t both = IndEnPassant12B(w, Sq("c4"), Sq("e4"), ep);
  EXPECT_EQ(both, Sq("c4") % 8 + 14 * Sq("e4") - 161);
}

// Of three white pawns only the highest can take.
TEST(EnPassant, OnlyTheHighestOfThreeCaptures) {
  const uint32_t ep = Sq("g6");
  const uint32_t lo = Sq("a2"), mid = Sq("b3"), hi = Sq("h5");
  const uint32_t v = IndEnPassant31W(lo, mid, hi, Sq("g5"), ep);
  EXPECT_EQ(v, 14 * lo + 7 + 14 * ((mid - 8) * (mid - 9) / 2) - 113);
}

}  // namespace
