// The six-men index functions: the known indices (first and last entries, the
// diagonal and transposition cases, a position and its eight images, en
// passant, one file for both sides), the largest legal index of every table
// side (pawnless and with pawns) equal to its count less one, and on random
// positions of every table the symmetries, the invert flag, the en passant
// square where it is not read, the free slot order and no index shared by two
// classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "../support/index_check.h"
#include "../support/index_examples.h"
#include "../support/table_walk.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/six_men_tables.h"

namespace {

using index_examples::B;
using index_examples::Example;
using index_examples::Sq;
using index_examples::W;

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

TEST(SixMenIndex, KnownIndices) {
  for (const Example& e : index_examples::SixMenExamples())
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

enum class Tables { kAll, kPawnless, kWithPawns };

std::vector<TableSide> Sides(Tables which) {
  std::vector<TableSide> sides;
  for (int row = 0; row < kSixMenTableCount; row++) {
    const bool pawns = table_walk::MaterialOf(kSixMenTables[row].table.name).pawns();
    if ((which == Tables::kPawnless && pawns) || (which == Tables::kWithPawns && !pawns)) continue;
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

INSTANTIATE_TEST_SUITE_P(SixMen, SixMenPawnless, ::testing::ValuesIn(Sides(Tables::kPawnless)),
                         Name);

class SixMenWithPawns : public ::testing::TestWithParam<TableSide> {};

// Tables with pawns: the largest index of a legal position is the count less
// one. The search follows the order of the index's digits, taking the order
// from the index function itself: the king pair is the most significant digit,
// so the king pairs are ranked by the index of any legal position of theirs;
// within the highest one the mover's men come next (ranked by an index with
// the other men on the lowest free squares), and the first placement of them
// that a legal position completes holds the largest index. Where both sides
// have pawns the largest index lies in the en passant part, whose king pair
// is again the most significant digit: there every en passant position of the
// highest king pair is walked.
TEST_P(SixMenWithPawns, LargestLegalIndexIsCountLessOne) {
  VInitEnumerations();
  const auto [row, side] = GetParam();
  const SixMenTable& t = kSixMenTables[row];
  const table_walk::Material m = table_walk::MaterialOf(t.table.name);
  const bool white = side == W;
  const uint64_t count = t.table.entry_count[side];
  const bool en_passant = m.both_pawns();
  const std::vector<int>& mover = white ? m.white : m.black;
  const std::vector<int>& other = white ? m.black : m.white;
  const size_t nm = mover.size(), no = other.size();
  std::mt19937_64 rng(static_cast<uint64_t>(9000 + row * 2 + side));

  table_walk::Placement p;
  p.white_to_move = white;
  int* own = white ? p.w : p.b;
  int* opp = white ? p.b : p.w;
  auto index = [&]() { return IndexOf(t, side, m, p); };
  auto free_square = [&](int sq, int men_placed_own, int men_placed_opp) {
    if (sq == p.wk || sq == p.bk) return false;
    for (int i = 0; i < men_placed_own; i++)
      if (own[i] == sq) return false;
    for (int i = 0; i < men_placed_opp; i++)
      if (opp[i] == sq) return false;
    return true;
  };
  auto pawn_square = [](int type, int sq) { return type != 1 || (sq >= 8 && sq < 56); };
  // An en passant position: its square, or kNoEnPassant when there is none.
  auto ep_of = [&]() -> unsigned {
    const std::vector<unsigned> eps = table_walk::EnPassantSquares(m, p);
    return eps.empty() ? kNoEnPassant : eps[0];
  };
  auto legal = [&]() {
    p.ep = kNoEnPassant;
    if (!table_walk::Legal(m, p)) return false;
    if (en_passant) {
      p.ep = ep_of();
      return p.ep != kNoEnPassant;
    }
    return true;
  };
  auto random_men = [&]() {
    for (size_t i = 0; i < nm; i++)
      own[i] = mover[i] == 1 ? 8 + static_cast<int>(rng() % 48) : static_cast<int>(rng() % 64);
    for (size_t i = 0; i < no; i++)
      opp[i] = other[i] == 1 ? 8 + static_cast<int>(rng() % 48) : static_cast<int>(rng() % 64);
  };

  // King pairs by the index of a legal position of theirs (random ones: the
  // highest pairs have plenty).
  struct Pair {
    uint64_t key;
    int k1, k2;
  };
  std::vector<Pair> pairs;
  for (int k1 = 0; k1 < 64; k1++) {
    if (table_walk::FileOf(k1) > 3) continue;
    for (int k2 = 0; k2 < 64; k2++) {
      if (std::abs(table_walk::FileOf(k1) - table_walk::FileOf(k2)) <= 1 &&
          std::abs(table_walk::RankOf(k1) - table_walk::RankOf(k2)) <= 1)
        continue;
      p.wk = white ? k1 : k2;
      p.bk = white ? k2 : k1;
      for (int attempt = 0; attempt < (en_passant ? 400 : 40); attempt++) {
        random_men();
        if (en_passant) {
          // Put one of the other side's pawns just past its double step and
          // a pawn of the mover beside it.
          const int i = static_cast<int>(std::find(other.begin(), other.end(), 1) - other.begin());
          const int j = static_cast<int>(std::find(mover.begin(), mover.end(), 1) - mover.begin());
          const int file = static_cast<int>(rng() % 8);
          const int rank = white ? 4 : 3;
          opp[i] = rank * 8 + file;
          own[j] = rank * 8 + (file == 0 ? 1 : file == 7 ? 6 : file + (rng() % 2 ? 1 : -1));
        }
        if (legal()) {
          pairs.push_back({index(), k1, k2});
          break;
        }
      }
    }
  }
  std::sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) { return a.key > b.key; });
  ASSERT_FALSE(pairs.empty());

  uint64_t best = 0;
  bool found = false;
  // Calls f() for every placement of the men from `first` to `last` (the
  // mover's men 0..nm-1, then the other's) but those in `fixed` (a bit per
  // man); like men of one side on rising squares unless some man is fixed.
  auto walk = [&](auto&& self, size_t first, size_t last, unsigned fixed, auto&& f) -> void {
    if (first == last) {
      f();
      return;
    }
    if (fixed >> first & 1) return self(self, first + 1, last, fixed, f);
    const bool mine = first < nm;
    const size_t i = mine ? first : first - nm;
    const std::vector<int>& types = mine ? mover : other;
    int* squares = mine ? own : opp;
    const bool rising = !fixed && i > 0 && types[i - 1] == types[i];
    for (int sq = rising ? squares[i - 1] + 1 : 0; sq < 64; sq++) {
      if (!pawn_square(types[i], sq)) continue;
      if (!fixed && !free_square(sq, mine ? static_cast<int>(i) : static_cast<int>(nm),
                                 mine ? 0 : static_cast<int>(i)))
        continue;
      squares[i] = sq;
      self(self, first + 1, last, fixed, f);
    }
  };
  for (const Pair& pair : pairs) {
    p.wk = white ? pair.k1 : pair.k2;
    p.bk = white ? pair.k2 : pair.k1;
    if (en_passant) {
      // Every position of the pair with an en passant square: one of the
      // other side's pawns just past its double step, a mover's pawn beside it.
      for (size_t i = 0; i < no; i++)
        for (size_t j = 0; j < nm; j++) {
          if (other[i] != 1 || mover[j] != 1) continue;
          const unsigned fixed = (1u << j) | (1u << (nm + i));
          for (int file = 0; file < 8; file++)
            for (const int beside : {file - 1, file + 1}) {
              if (beside < 0 || beside > 7) continue;
              const int rank = white ? 4 : 3;
              opp[i] = rank * 8 + file;
              own[j] = rank * 8 + beside;
              const unsigned ep = static_cast<unsigned>(opp[i] + (white ? 8 : -8));
              walk(walk, 0, nm + no, fixed, [&]() {
                p.ep = kNoEnPassant;
                if (!table_walk::Legal(m, p)) return;
                const std::vector<unsigned> eps = table_walk::EnPassantSquares(m, p);
                if (std::find(eps.begin(), eps.end(), ep) == eps.end()) return;
                p.ep = ep;
                const uint64_t index_ep = index();
                EXPECT_LT(index_ep, count) << index_check::Describe(p, index_ep);
                best = std::max(best, index_ep), found = true;
              });
            }
        }
    } else {
      // The mover's placements, highest first by an index with the other
      // men on the lowest free squares.
      std::vector<std::pair<uint64_t, std::array<int, 3>>> placements;
      walk(walk, 0, nm, 0, [&]() {
        for (size_t i = 0; i < no; i++)
          for (int sq = 0; sq < 64; sq++)
            if (pawn_square(other[i], sq) &&
                free_square(sq, static_cast<int>(nm), static_cast<int>(i))) {
              opp[i] = sq;
              break;
            }
        const uint64_t i = index();
        // Men the enumeration excludes give an index far past every table.
        if (i < (uint64_t{1} << 40)) placements.push_back({i, {own[0], own[1], own[2]}});
      });
      std::sort(placements.begin(), placements.end(),
                [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& placement : placements) {
        std::copy(placement.second.begin(), placement.second.begin() + nm, own);
        walk(walk, nm, nm + no, 0, [&]() {
          if (!legal()) return;
          const uint64_t i = index();
          EXPECT_LT(i, count) << index_check::Describe(p, i);
          best = std::max(best, i), found = true;
        });
        if (found) break;
      }
    }
    if (found) break;
  }
  ASSERT_TRUE(found);
  EXPECT_EQ(best + 1, count) << t.table.name;
}

INSTANTIATE_TEST_SUITE_P(SixMen, SixMenWithPawns, ::testing::ValuesIn(Sides(Tables::kWithPawns)),
                         Name);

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
    table_walk::ToListsReversed(m, p, white, black);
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

INSTANTIATE_TEST_SUITE_P(SixMen, SixMenSides, ::testing::ValuesIn(Sides(Tables::kAll)), Name);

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
