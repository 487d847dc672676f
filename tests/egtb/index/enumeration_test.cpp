// The enumeration tables (king pairs, allowed squares, totals of every
// combination) and the enumeration functions, against the figures the
// tables are known to have.
#include "egtb/index/enumeration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }
int Pair(const char* k1, const char* k2) { return Sq(k1) * 64 + Sq(k2); }

class Enumeration : public ::testing::Test {
 protected:
  void SetUp() override { VInitEnumerations(); }
};

TEST_F(Enumeration, KingPairTables) {
  EXPECT_EQ(rgsHalfKings[Pair("a1", "c1")], 0);
  EXPECT_EQ(rgsHalfKings[Pair("a1", "d1")], 1);
  EXPECT_EQ(rgsHalfKings[Pair("a1", "h8")], 59);
  EXPECT_EQ(rgsHalfKings[Pair("d8", "h8")], 1805);
  EXPECT_EQ(rgsTriKings[Pair("d4", "h8")], 461);
  EXPECT_EQ(rgsTriKings[Pair("b2", "a3")], kNoKingPair);   // K1 on the diagonal, K2 above
  EXPECT_EQ(rgsHalfKings[Pair("e1", "a8")], kNoKingPair);  // K1 on files e-h
  EXPECT_EQ(rgsHalfKings[Pair("c3", "d4")], kNoKingPair);  // kings touch
  EXPECT_EQ(rgsTriKings[Pair("c3", "d4")], kNoKingPair);
  int half = 0, tri = 0;
  for (int i = 0; i < 4096; i++)
    half += rgsHalfKings[i] != kNoKingPair, tri += rgsTriKings[i] != kNoKingPair;
  EXPECT_EQ(half, kHalfKingPairs);
  EXPECT_EQ(tri, kTriKingPairs);
}

TEST_F(Enumeration, AllowedSquares) {
  const int e4 = Sq("e4"), a1 = Sq("a1");
  const int with_e4[] = {47, 45, 55, 59, 59, 55}, with_a1[] = {48, 48, 61, 62, 61, 60};
  for (int code = 0; code < kCodeCount; code++) {
    EXPECT_EQ(rgcLegal[code][e4], with_e4[code]) << code;
    EXPECT_EQ(rgcLegal[code][a1], with_a1[code]) << code;
  }
  EXPECT_EQ(rgcLegal[1][Sq("h8")], 47);  // g7 attacks h8
  EXPECT_EQ(rgprgsqPiece[1][e4 * 64 + Sq("d3")], kSquareNotAllowed);
  EXPECT_EQ(rgprgsqPiece[1][e4 * 64 + Sq("f3")], kSquareNotAllowed);
  EXPECT_EQ(rgprgsqPiece[1][e4 * 64 + Sq("a2")], 0);
}

// Totals by the letters of the codes "pPNBRQ" (p a pawn of the side not to move).
int Code(char c) { return static_cast<int>(std::strchr("pPNBRQ", c) - "pPNBRQ"); }

TEST_F(Enumeration, Totals) {
  const uint32_t single[] = {84012, 81664, 102748, 106500, 105684, 100212};
  const uint32_t single_pawnless[] = {0, 0, 26282, 27243, 27036, 25635};
  for (int c = 0; c < kCodeCount; c++) {
    EXPECT_EQ(rgcSinglePawnPresent[c], single[c]) << c;
    EXPECT_EQ(rgcSinglePawnless[c], single_pawnless[c]) << c;
  }
  struct Total {
    const char* codes;
    uint32_t pawns, pawnless;
  };
  const Total pairs[] = {
      {"pp", 1912372, 0},       {"PP", 1806671, 0},       {"NP", 4648581, 0},
      {"NN", 2874826, 735304},  {"BP", 4817128, 0},       {"BN", 6062284, 1550621},
      {"BB", 3087990, 789885},  {"RP", 4779624, 0},       {"RN", 6014436, 1538479},
      {"RB", 6233400, 1594560}, {"RR", 3039726, 777639},  {"QP", 4533584, 0},
      {"QN", 5706344, 1459616}, {"QB", 5912880, 1512507}, {"QR", 5866128, 1500642},
      {"QQ", 2732826, 699072},
  };
  for (const Total& t : pairs) {
    EXPECT_EQ(rgcPairPawnPresent[Code(t.codes[0])][Code(t.codes[1])], t.pawns) << t.codes;
    EXPECT_EQ(rgcPairPawnless[Code(t.codes[0])][Code(t.codes[1])], t.pawnless) << t.codes;
  }
  const Total triples[] = {
      {"ppp", 28388716, 0},         {"PPP", 26061704, 0},         {"NPP", 102898651, 0},
      {"NNP", 130135501, 0},        {"NNN", 52729628, 13486227},  {"BPP", 106602156, 0},
      {"BNP", 274352986, 0},        {"BNN", 169710844, 43406296}, {"BBP", 139715040, 0},
      {"BBN", 175872900, 44983620}, {"BBB", 58683360, 15010230},  {"RPP", 105758668, 0},
      {"RNP", 272153675, 0},        {"RNN", 168331696, 43056199}, {"RBP", 281991360, 0},
      {"RBN", 354930000, 90787360}, {"RBB", 180774540, 46242090}, {"RRP", 137496696, 0},
      {"RRN", 173042664, 44265261}, {"RRB", 179323020, 45873720}, {"RRR", 57280104, 14654106},
      {"QPP", 100347222, 0},        {"QNP", 258294639, 0},        {"QNN", 159803328, 40873647},
      {"QBP", 267576632, 0},        {"QBN", 336876476, 86166719}, {"QBB", 171545220, 43879680},
      {"QRP", 265427688, 0},        {"QRN", 334134732, 85470663}, {"QRB", 346191120, 88558020},
      {"QRR", 168779772, 43177698}, {"QQP", 123694264, 0},        {"QQN", 155755768, 39840787},
      {"QQB", 161341500, 41270973}, {"QQR", 160025364, 40936806}, {"QQQ", 48822000, 12489057},
  };
  for (const Total& t : triples) {
    const int a = Code(t.codes[0]), b = Code(t.codes[1]), c = Code(t.codes[2]);
    EXPECT_EQ(rgcTriplePawnPresent[a][b][c], t.pawns) << t.codes;
    EXPECT_EQ(rgcTriplePawnless[a][b][c], t.pawnless) << t.codes;
  }
}

TEST_F(Enumeration, FunctionEdgeCases) {
  const uint32_t a1 = Sq("a1"), c1 = Sq("c1"), b2 = Sq("b2"), h5 = Sq("h5"), e7 = Sq("e7");
  // Like men in either order.
  EXPECT_EQ((TEnumerate2<2, 2, false, false>::Index(a1, b2, h5, e7)),
            (TEnumerate2<2, 2, false, false>::Index(a1, h5, b2, e7)));
  // No reflection without a pawn code; with one, all three squares reflect.
  EXPECT_EQ((TEnumerate1<2, true, true>::Index(a1, h5, e7)),
            (TEnumerate1<2, true, false>::Index(a1, h5, e7)));
  EXPECT_EQ((TEnumerate1<1, true, true>::Index(c1 ^ 56, h5 ^ 56, e7 ^ 56)),
            (TEnumerate1<1, true, false>::Index(c1, h5, e7)));
  // The last king pair and the highest pawn square give the total - 1.
  EXPECT_EQ((TEnumerate1<1, true, false>::Index(Sq("d8"), Sq("h7"), Sq("h8"))), 81663u);
  // K1 a knight's move from K2 is no knight square, so squares above K1 keep
  // their ordinals: with kings a1 and b3 the knight's 57 squares run from b1
  // to h8 without a gap for K1.
  const uint32_t k1 = a1, k2 = Sq("b3");
  const uint32_t first = TEnumerate1<2, true, false>::Index(k1, Sq("b1"), k2);
  const uint32_t last = TEnumerate1<2, true, false>::Index(k1, Sq("h8"), k2);
  EXPECT_EQ(rgcLegal[2][k2], 57);
  EXPECT_EQ(last - first, 56u);
}

// Every single man over every king pair of its table numbers the positions
// 0 to total - 1, each once.
TEST_F(Enumeration, SinglesAreDense) {
  auto check = [](auto index, bool pawns, int code, uint32_t total) {
    std::vector<int> hits(total, 0);
    for (int k1 = 0; k1 < 64; k1++)
      for (int k2 = 0; k2 < 64; k2++) {
        const int16_t pair = pawns ? rgsHalfKings[k1 * 64 + k2] : rgsTriKings[k1 * 64 + k2];
        if (pair == kNoKingPair) continue;
        for (int x = 0; x < 64; x++) {
          if (x == k1 || rgprgsqPiece[code][k2 * 64 + x] == kSquareNotAllowed) continue;
          const uint32_t i = index(k1, x, k2);
          ASSERT_LT(i, total);
          hits[i]++;
        }
      }
    for (uint32_t i = 0; i < total; i++) ASSERT_EQ(hits[i], 1) << code << " " << i;
  };
  check(TEnumerate1<1, true, false>::Index, true, 1, rgcSinglePawnPresent[1]);
  check(TEnumerate1<2, true, false>::Index, true, 2, rgcSinglePawnPresent[2]);
  check(TEnumerate1<3, true, false>::Index, true, 3, rgcSinglePawnPresent[3]);
  check(TEnumerate1<4, true, false>::Index, true, 4, rgcSinglePawnPresent[4]);
  check(TEnumerate1<5, true, false>::Index, true, 5, rgcSinglePawnPresent[5]);
  check(TEnumerate1<2, false, false>::Index, false, 2, rgcSinglePawnless[2]);
  check(TEnumerate1<3, false, false>::Index, false, 3, rgcSinglePawnless[3]);
  check(TEnumerate1<4, false, false>::Index, false, 4, rgcSinglePawnless[4]);
  check(TEnumerate1<5, false, false>::Index, false, 5, rgcSinglePawnless[5]);
}

// A king pair or square the tables do not number answers the marker instead
// of reading beyond the offsets.
TEST_F(Enumeration, OutsideTheDomainAnswersTheMarker) {
  EXPECT_EQ((TEnumerate1<2, false, false>::Index(Sq("e5"), Sq("a8"), Sq("h8"))), 0xffffffffu);
  EXPECT_EQ((TEnumerate1<2, true, false>::Index(Sq("a1"), Sq("b2"), Sq("b1"))), 0xffffffffu);
  EXPECT_EQ((TEnumerate1<2, true, false>::Index(Sq("a1"), Sq("c2"), Sq("e1"))), 0xffffffffu);
  EXPECT_EQ((TEnumerate2<5, 1, true, false>::Index(Sq("a1"), Sq("c4"), Sq("a8"), Sq("h8"))),
            0xffffffffu);
}

}  // namespace
