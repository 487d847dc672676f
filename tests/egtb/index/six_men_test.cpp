// The six-men index functions: the known indices (first and last entries, the
// diagonal and transposition cases, a position and its eight images, en
// passant, one file for both sides), the last entry of every pawnless table
// side equal to its count less one, and on random positions of every table
// the symmetries, the invert flag, the en passant square where it is not read,
// the free slot order and no index shared by two classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "../support/index_check.h"
#include "../support/table_walk.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/six_men_tables.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

constexpr int W = 0, B = 1;

uint64_t IndexOf(const SixMenTable& t, int side, const table_walk::Material& m,
                 const table_walk::Placement& p, int invert = 0) {
  PieceSquareList white, black;
  table_walk::ToLists(m, p, white, black);
  return t.table.index_function[side](white, black, p.ep, invert);
}

// White's king then its men in the name's order, the same for Black.
table_walk::Placement PlacementOf(const std::vector<const char*>& white,
                                  const std::vector<const char*>& black, int side) {
  table_walk::Placement p;
  p.white_to_move = side == W;
  p.wk = Sq(white[0]);
  p.bk = Sq(black[0]);
  for (size_t i = 1; i < white.size(); i++) p.w[i - 1] = Sq(white[i]);
  for (size_t i = 1; i < black.size(); i++) p.b[i - 1] = Sq(black[i]);
  return p;
}

uint64_t Index(const char* table, int side, const std::vector<const char*>& white,
               const std::vector<const char*>& black, const char* ep = nullptr) {
  VInitEnumerations();
  const SixMenTable* t = FindSixMenTable(table);
  EXPECT_NE(t, nullptr) << table;
  if (!t) return 0;
  table_walk::Placement p = PlacementOf(white, black, side);
  if (ep) p.ep = static_cast<unsigned>(Sq(ep));
  return IndexOf(*t, side, table_walk::MaterialOf(table), p);
}

struct Example {
  const char* table;
  int side;
  std::vector<const char*> white, black;
  const char* ep;
  uint64_t index;
};

TEST(SixMenIndex, KnownIndices) {
  const Example examples[] = {
      {"knnknn", W, {"a1", "b1", "d1"}, {"c1", "e1", "f1"}, nullptr, 0},
      // The last entry of krbkrb: the count passes 2^32.
      {"krbkrb", W, {"d4", "f8", "g8"}, {"h8", "e8", "d8"}, nullptr, 5644742399},
      {"krbkrb", B, {"h8", "e8", "d8"}, {"d4", "f8", "g8"}, nullptr, 5644742399},
      // Reflected into a1-d4, then transposed.
      {"kqrkbn", B, {"c3", "h1", "a8"}, {"g6", "e4", "b2"}, nullptr, 3231730184},
      // Both kings on the diagonal: the diagonal mirror has an entry of its own.
      {"knnknn", W, {"b2", "c1", "d1"}, {"g7", "e1", "f1"}, nullptr, 653875175},
      {"knnknn", W, {"b2", "a3", "a4"}, {"g7", "a5", "a6"}, nullptr, 654341375},
      // K1 on the diagonal, K2 above it: transposed.
      {"knnknn", W, {"c3", "c1", "d1"}, {"b7", "e1", "f1"}, nullptr, 1003519858},
      {"knnknn", W, {"c3", "a3", "a4"}, {"g2", "a5", "a6"}, nullptr, 1003519858},
      // With pawns: the other pair's pawns skip only the mover's pawns.
      {"knpkpp", W, {"c1", "f3", "d4"}, {"e8", "a7", "e5"}, nullptr, 483282357},
      // Black to move: reflected to files a-d, the enumeration flips the ranks.
      {"knpkpp", B, {"c1", "f3", "d4"}, {"e8", "a7", "e5"}, nullptr, 643501453},
      // En passant: behind the ordinary part.
      {"kbpknp", W, {"g1", "b3", "e5"}, {"a8", "c6", "d5"}, "d6", 13363409098},
      {"kbpknp", W, {"g1", "b3", "e5"}, {"a8", "c6", "d5"}, nullptr, 877614539},
      {"knpkpp", B, {"c1", "f3", "e4"}, {"e8", "a7", "d4"}, "e3", 4964866891},
      {"knnkpp", W, {"a1", "b1", "d1"}, {"c1", "a2", "b2"}, nullptr, 0},
      // Last entries: the largest count, the end of an en passant part, and a
      // table whose last ordinals belong to no legal position.
      {"krbknp", W, {"d8", "f8", "g8"}, {"h8", "e8", "h7"}, nullptr, 17652988799},
      {"kppkpp", W, {"d8", "f5", "h7"}, {"h8", "g5", "f7"}, "g6", 1917741811},
      {"kqrkpp", W, {"d8", "c8", "b8"}, {"h8", "g7", "h7"}, nullptr, 6616853639},
      // One file for both sides: the colours exchanged and the ranks mirrored.
      {"kppkpp", B, {"c2", "a2", "d4"}, {"f7", "c5", "g6"}, nullptr, 408259871},
      {"kppkpp", W, {"f2", "c4", "g3"}, {"c7", "a7", "d5"}, nullptr, 408259871},
      // Three men against one: the last entries, both kings on the diagonal.
      {"krbnkn", W, {"d4", "f8", "g8", "e8"}, {"h8", "d8"}, nullptr, 5356454121},
      {"krbnkb", B, {"h8", "f8", "e8", "d8"}, {"d4", "g8"}, nullptr, 5882853419},
      {"kqrbkn", W, {"b1", "d1", "h1", "c4"}, {"e7", "f6"}, nullptr, 882868784},
      // Reflected into a1-d4 without a transposition.
      {"kqrbkn", B, {"b1", "d1", "h1", "c4"}, {"e7", "f6"}, nullptr, 4231768781},
      {"kqrbkn", B, {"h1", "a1", "b8", "c8"}, {"d4", "a8"}, nullptr, 5403253860},
      {"knnnkn", B, {"e1", "c2", "b5", "c7"}, {"e3", "h8"}, nullptr, 778845067},
      {"knnnkn", B, {"e1", "c7", "c2", "b5"}, {"e3", "h8"}, nullptr, 778845067},
      // Three men and pawns against one.
      {"krbpkn", W, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, nullptr, 1031705013},
      {"krbpkn", W, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, "c6", 1031705013},
      {"krbpkn", B, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, nullptr, 15798499795},
      {"kbnpkp", W, {"c1", "d3", "f3", "e5"}, {"g8", "d5"}, nullptr, 1252689429},
      {"kbnpkp", W, {"c1", "d3", "f3", "e5"}, {"g8", "d5"}, "d6", 12902733305},
      {"kbnpkp", B, {"c1", "d3", "f3", "e4"}, {"g8", "d4"}, nullptr, 880869225},
      {"kbnpkp", B, {"c1", "d3", "f3", "e4"}, {"g8", "d4"}, "e3", 13663037021},
      {"kpppkp", W, {"a1", "a2", "c5", "h2"}, {"h8", "b5"}, "b6", 1173558371},
      {"kpppkp", W, {"a1", "h2", "a2", "c5"}, {"h8", "b5"}, "b6", 1173558371},
      {"knppkp", B, {"c1", "f3", "d4", "h2"}, {"e8", "e4"}, "d3", 5270008842},
      {"knppkp", B, {"c1", "f3", "h2", "d4"}, {"e8", "e4"}, "d3", 5270008842},
      {"krnnkp", B, {"b1", "h1", "c3", "f3"}, {"e8", "e7"}, nullptr, 1147181437},
      {"kpppkn", W, {"a1", "a2", "b2", "c2"}, {"c1", "b1"}, nullptr, 0},
      // The largest count of all, and its mirror image.
      {"kbnpkb", B, {"h8", "f8", "e8", "h7"}, {"d8", "g8"}, nullptr, 18096479999},
      {"kbnpkb", B, {"a8", "c8", "d8", "a7"}, {"e8", "b8"}, nullptr, 18096479999},
      // Pawns on one side only: the en passant square is not read.
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, nullptr, 208186744},
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, "e6", 208186744},
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, "b3", 208186744},
  };
  for (const Example& e : examples)
    EXPECT_EQ(Index(e.table, e.side, e.white, e.black, e.ep), e.index)
        << e.table << (e.side ? " btm" : " wtm") << (e.ep ? " ep" : "");
}

// The entry counts: every side of a table is its last legal index plus one,
// with the end of the range less the indices no legal position reaches.
TEST(SixMenIndex, TellingEntryCounts) {
  struct Row {
    const char* name;
    int id, flags;
    uint64_t white, black;
  };
  const Row rows[] = {
      {"krnknn", 151, 2, 2723107830, 2602976160},   {"kqnkrn", 190, 4, 5167040640, 5446215660},
      {"krnkbn", 186, 6, 5446215660, 5489194800},   {"kppkpp", 201, 3, 1917741812, 1917741812},
      {"kqpkqp", 245, 7, 12651597608, 12651597608}, {"krbknp", 228, 6, 17652988800, 16455976740},
  };
  for (const Row& r : rows) {
    const SixMenTable* t = FindSixMenTable(r.name);
    ASSERT_NE(t, nullptr) << r.name;
    EXPECT_EQ(t->id, r.id) << r.name;
    EXPECT_EQ(t->flags, r.flags) << r.name;
    EXPECT_EQ(t->table.entry_count[0], r.white) << r.name;
    EXPECT_EQ(t->table.entry_count[1], r.black) << r.name;
  }
  EXPECT_EQ(kSixMenTableCount, 295);
  for (int i = 0; i < kSixMenTableCount; i++) EXPECT_EQ(kSixMenTables[i].id, 146 + i);
}

TEST(SixMenIndex, EightImagesOfOnePosition) {
  VInitEnumerations();
  const SixMenTable* t = FindSixMenTable("kqrkbn");
  ASSERT_NE(t, nullptr);
  const table_walk::Material m = table_walk::MaterialOf("kqrkbn");
  const table_walk::Placement p = PlacementOf({"c3", "h1", "a8"}, {"g6", "e4", "b2"}, B);
  for (int sym = 0; sym < 8; sym++)
    EXPECT_EQ(IndexOf(*t, B, m, table_walk::Mapped(p, sym)), 3231730184u);
}

struct TableSide {
  int row, side;
};

std::string Name(const ::testing::TestParamInfo<TableSide>& info) {
  return std::string(kSixMenTables[info.param.row].table.name) +
         (info.param.side ? "_btm" : "_wtm");
}

std::vector<TableSide> Sides(bool pawnless_only) {
  std::vector<TableSide> sides;
  for (int row = 0; row < kSixMenTableCount; row++) {
    if (pawnless_only && table_walk::MaterialOf(kSixMenTables[row].table.name).pawns()) continue;
    sides.push_back({row, 0}), sides.push_back({row, 1});
  }
  return sides;
}

// A man of the side to move that attacks the other king by contact (or by a
// knight's jump) has no entry: with every square occupied only contact counts.
bool ContactCheck(int type, bool white, int from, int king) {
  return table_walk::Attacks(type, white, from, king, ~0ull);
}

class SixMenPawnless : public ::testing::TestWithParam<TableSide> {};

// The largest index lies in the last king pair (K1 d4, K2 h8 after the
// normalisation): the mover's men as far up as their ordinals go, then the
// other men on the highest free squares. It is the count less one.
TEST_P(SixMenPawnless, LastEntryIsCountLessOne) {
  VInitEnumerations();
  const auto [row, side] = GetParam();
  const SixMenTable& t = kSixMenTables[row];
  const table_walk::Material m = table_walk::MaterialOf(t.table.name);
  const bool white = side == W;
  const std::vector<int>& mover = white ? m.white : m.black;
  const std::vector<int>& other = white ? m.black : m.white;
  ASSERT_EQ(mover.size() + other.size(), 4u);
  const int k1 = Sq("d4"), k2 = Sq("h8");
  uint64_t best = 0;
  bool found = false;
  int men[4];
  auto index_of = [&]() {
    table_walk::Placement p;
    p.white_to_move = white;
    p.wk = white ? k1 : k2;
    p.bk = white ? k2 : k1;
    int* own = white ? p.w : p.b;
    int* opp = white ? p.b : p.w;
    for (size_t j = 0; j < mover.size(); j++) own[j] = men[j];
    for (size_t j = 0; j < other.size(); j++) opp[j] = men[mover.size() + j];
    const uint64_t index = IndexOf(t, side, m, p);
    EXPECT_LT(index, t.table.entry_count[side]) << index_check::Describe(p, index);
    return index;
  };
  auto place = [&](auto&& self, size_t i) -> void {
    if (i == mover.size()) {
      // The other men's digits are largest on the highest free squares, in
      // one of the ways of sharing those squares out.
      std::vector<int> top;
      for (int s = 63; s >= 0 && top.size() < other.size(); s--)
        if (s != k1 && s != k2 && std::find(men, men + i, s) == men + i) top.push_back(s);
      std::sort(top.begin(), top.end());
      do {
        std::copy(top.begin(), top.end(), men + i);
        best = std::max(best, index_of());
        found = true;
      } while (std::next_permutation(top.begin(), top.end()));
      return;
    }
    for (int s = 63; s >= 0; s--) {
      if (s == k1 || s == k2 || std::find(men, men + i, s) != men + i) continue;
      if (ContactCheck(mover[i], white, s, k2)) continue;
      men[i] = s;
      self(self, i + 1);
    }
  };
  place(place, 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(best + 1, t.table.entry_count[side]);
}

INSTANTIATE_TEST_SUITE_P(SixMen, SixMenPawnless, ::testing::ValuesIn(Sides(true)), Name);

class SixMenSides : public ::testing::TestWithParam<TableSide> {};

// Random legal positions: below the count, every image of the board's eight
// symmetries shares the index (unless both kings stand on one long diagonal
// and the image transposes), the en passant square and the invert flag are
// ignored, so is the order of like men in their slots, and no index is shared
// by two different classes. Same men on both sides: the Black-to-move index is
// the White-to-move index of the colours exchanged.
TEST_P(SixMenSides, RandomPositionsSymmetriesAndClasses) {
  VInitEnumerations();
  const auto [row, side] = GetParam();
  const SixMenTable& t = kSixMenTables[row];
  const table_walk::Material m = table_walk::MaterialOf(t.table.name);
  std::mt19937_64 rng(static_cast<uint64_t>(7000 + row * 2 + side));
  std::unordered_map<uint64_t, uint64_t> class_of_index;
  for (int trial = 0; trial < 3000; trial++) {
    const table_walk::Placement p = table_walk::RandomPosition(m, side == W, rng);
    const uint64_t index = IndexOf(t, side, m, p);
    ASSERT_LT(index, t.table.entry_count[side]) << index_check::Describe(p, index);
    const int symmetries = m.pawns() ? 2 : 8;
    for (int sym = 1; sym < symmetries; sym++) {
      if ((sym & 4) && table_walk::KingsOnOneLongDiagonal(p)) continue;
      ASSERT_EQ(IndexOf(t, side, m, table_walk::Mapped(p, sym)), index)
          << index_check::Describe(p, index);
    }
    PieceSquareList white, black;
    table_walk::ToLists(m, p, white, black);
    if (m.pawns()) {
      // The invert flag flips the ranks; one side's pawns alone ignore the
      // en passant square.
      ASSERT_EQ(IndexOf(t, side, m, table_walk::Mapped(p, 2), 1), index)
          << index_check::Describe(p, index);
      if (!m.both_pawns()) {
        ASSERT_EQ(t.table.index_function[side](white, black, Sq("e3"), 0), index);
      }
    } else {
      ASSERT_EQ(t.table.index_function[side](white, black, Sq("e3"), 1), index);
    }
    table_walk::Placement r = p;
    std::reverse(r.w, r.w + m.white.size());
    std::reverse(r.b, r.b + m.black.size());
    table_walk::Material rm = m;
    std::reverse(rm.white.begin(), rm.white.end());
    std::reverse(rm.black.begin(), rm.black.end());
    table_walk::ToLists(rm, r, white, black);
    ASSERT_EQ(t.table.index_function[side](white, black, p.ep, 0), index)
        << index_check::Describe(p, index);
    if ((t.flags & 1) && !m.pawns()) {
      table_walk::ToLists(m, p, white, black);
      ASSERT_EQ(t.table.index_function[1 - side](black, white, p.ep, 0), index);
    }
    const uint64_t cls = table_walk::ClassOf(m, p);
    const auto [it, fresh] = class_of_index.emplace(index, cls);
    if (!fresh && it->second != cls) {
      ADD_FAILURE() << "shared index: " << index_check::Describe(p, index);
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SixMen, SixMenSides, ::testing::ValuesIn(Sides(false)), Name);

// Input outside the domain (a man of the side to move on an excluded square,
// touching kings) gets an index at or beyond the count; the sanitizer builds
// see that nothing outside a table is read.
TEST(SixMenIndex, OutOfDomainBeyondCount) {
  VInitEnumerations();
  const SixMenTable* t = FindSixMenTable("krbkrb");
  ASSERT_NE(t, nullptr);
  EXPECT_GE(Index("krbkrb", W, {"d4", "g8", "f8"}, {"h8", "e8", "d8"}), t->table.entry_count[W]);
  EXPECT_GE(Index("krbkrb", W, {"a1", "c3", "d4"}, {"b2", "e8", "d8"}), t->table.entry_count[W]);
  EXPECT_GE(Index("krbkrb", B, {"a1", "c3", "d4"}, {"b2", "e8", "d8"}), t->table.entry_count[B]);
}

}  // namespace

namespace {

// Lists of any squares (men on one square, kings touching, squares past the
// board, any en passant square, either invert flag) through every six-men
// function: nothing outside a table is read, which the sanitizer builds see.
TEST(SixMenIndex, GarbageListsReadNothingOutsideATable) {
  VInitEnumerations();
  std::mt19937_64 rng(99);
  uint64_t sink = 0;
  for (const SixMenTable& t : kSixMenTables)
    for (int trial = 0; trial < 200; trial++) {
      PieceSquareList white, black;
      for (unsigned& sq : white) sq = static_cast<unsigned>(rng() % 256);
      for (unsigned& sq : black) sq = static_cast<unsigned>(rng() % 256);
      const unsigned ep = rng() % 2 ? kNoEnPassant : static_cast<unsigned>(rng() % 128);
      const int invert = static_cast<int>(rng() % 2);
      for (int side = 0; side < 2; side++)
        sink += t.table.index_function[side](white, black, ep, invert);
    }
  EXPECT_NE(sink, 0u);
}

}  // namespace
