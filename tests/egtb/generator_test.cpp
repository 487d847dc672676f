// The table generator on the three-men tables, built on every run: the
// longest mates are the published ones (KQK 10, KRK 16, KPK 28 moves), single
// positions read through the index functions have their known values, and
// the written files hold the tables byte for byte.
#include "egtb/tbgen/generator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "egtb/index/tables.h"
#include "egtb/support/table_walk.h"

namespace {

int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

class ThreeMenTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    generator_ = new tbgen::Generator(threads);
    for (const char* name : {"kqk", "krk", "kpk", "knk", "kbk"})
      ASSERT_NE(generator_->Build(name), nullptr);
  }
  static void TearDownTestSuite() { delete generator_; }

  static const tbgen::Table& Table(const char* name) { return *generator_->Build(name); }

  // Value of a position through the table's index function: White's king and
  // man, Black's king.
  static int8_t Value(const char* name, int side, const char* wk, const char* man, const char* bk) {
    const table_walk::Material m = table_walk::MaterialOf(name);
    table_walk::Placement p;
    p.wk = Sq(wk);
    p.bk = Sq(bk);
    p.w[0] = Sq(man);
    PieceSquareList w, b;
    table_walk::ToLists(m, p, w, b);
    const tbgen::Table& t = Table(name);
    const uint64_t index = kIndexTables[t.id].index_function[side](w, b, kNoEnPassant, 0);
    return t.values[side][index];
  }

  static tbgen::Generator* generator_;
};

tbgen::Generator* ThreeMenTables::generator_ = nullptr;

// One test: under the sanitizers building the tables is the expensive part.
TEST_F(ThreeMenTables, LongestMatesKnownPositionsAndFiles) {
  struct {
    const char* name;
    int moves;
  } expected[] = {{"kqk", 10}, {"krk", 16}, {"kpk", 28}, {"knk", 0}, {"kbk", 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(Table(e.name).longest_win[0], e.moves) << e.name;
    EXPECT_EQ(Table(e.name).longest_win[1], 0) << e.name << ": the bare king never wins";
  }
  EXPECT_EQ(Table("kqk").longest_loss[1], 10);

  // Single positions through the index functions.
  constexpr int W = 0, B = 1;
  EXPECT_EQ(Value("kqk", W, "b6", "h2", "a8"), tbgen::WinIn(1));  // Qh8 mates
  EXPECT_EQ(Value("kqk", B, "b6", "b7", "a8"), tbgen::kMated);
  EXPECT_EQ(Value("kqk", B, "b6", "c7", "a8"), tbgen::kDraw);     // stalemate
  EXPECT_EQ(Value("kqk", W, "g6", "c7", "h8"), tbgen::WinIn(1));  // mirrored board: Qh7 or Qc8
  EXPECT_TRUE(tbgen::IsWin(Value("kpk", W, "e6", "e5", "e8")));   // king in front on the sixth
  EXPECT_TRUE(tbgen::IsLoss(Value("kpk", B, "e6", "e5", "e8")));
  EXPECT_EQ(Value("kpk", W, "a6", "a5", "b8"), tbgen::kDraw);  // rook pawn, king in the corner
  EXPECT_EQ(Value("kpk", B, "a1", "e2", "e4"), tbgen::kDraw);  // Black's king takes the pawn's way
  EXPECT_EQ(Value("knk", W, "a1", "c3", "h8"), tbgen::kDraw);

  // The files hold the tables byte for byte.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tbgen_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* name : {"kqk", "kpk"}) {
    const tbgen::Table& t = Table(name);
    std::string error;
    ASSERT_TRUE(tbgen::WriteTable(t, dir.string(), &error)) << error;
    for (int side = 0; side < 2; side++) {
      std::ifstream in(dir / (std::string(name) + (side ? ".nbb" : ".nbw")), std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
      ASSERT_EQ(bytes.size(), kIndexTables[t.id].entry_count[side]) << name;
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), t.values[side].begin(),
                             [](char a, int8_t b) { return static_cast<int8_t>(a) == b; }));
    }
  }
  // Every kpk index holds a position; krk with White to move has indices that
  // none reaches (the rook checking from afar), marked 127.
  const auto& kpk = Table("kpk").values[0];
  EXPECT_EQ(std::count(kpk.begin(), kpk.end(), tbgen::kUnused), 0);
  const auto& krk = Table("krk").values[0];
  EXPECT_GT(std::count(krk.begin(), krk.end(), tbgen::kUnused), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
