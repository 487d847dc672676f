// The tables the generator writes, read through the engine's probe, against
// Debian's Gaviota three-men tables (run as a black box through their
// library): on many random positions of every three-men material, in both
// colour orientations and with either side to move, the probe's score is the
// one the Gaviota distance to mate gives.
#include <gtb-probe.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "board/attacks.h"
#include "egtb/cache.h"
#include "egtb/probe.h"
#include "egtb/registry.h"
#include "egtb/tbgen/generator.h"
#include "support/engine_setup.h"

namespace {

const char* const kGaviotaDir = "/usr/share/gaviotatb/gtb1";

class GaviotaOracle : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitializeEngineOnce();
    dir_ = std::filesystem::temp_directory_path() / ("bramik-oracle-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    tbgen::Generator generator(4);
    for (const char* name : {"kqk", "krk", "kpk", "knk", "kbk"}) {
      const tbgen::Table* table = generator.Build(name);
      ASSERT_NE(table, nullptr);
      std::string error;
      ASSERT_TRUE(tbgen::WriteTable(*table, dir_.string(), &error)) << error;
    }
    ASSERT_EQ(IInitializeTb(dir_.string().c_str()), 3);
    cache_.resize(1 << 20);
    ASSERT_TRUE(FTbSetCacheSize(cache_.data(), cache_.size()));
    paths_ = tbpaths_add(tbpaths_init(), kGaviotaDir);
    tb_init(0, tb_CP1, paths_);
    tbcache_init(1 << 20, 0);
  }
  static void TearDownTestSuite() {
    tbcache_done();
    tb_done();
    tbpaths_done(paths_);
    FTbSetCacheSize(nullptr, 0);
    IInitializeTb(nullptr);
    std::filesystem::remove_all(dir_);
  }

  static std::filesystem::path dir_;
  static std::vector<uint8_t> cache_;
  static const char** paths_;
};

std::filesystem::path GaviotaOracle::dir_;
std::vector<uint8_t> GaviotaOracle::cache_;
const char** GaviotaOracle::paths_ = nullptr;

// Gaviota's answer as an engine score for the side to move, or false.
bool GaviotaScore(int wtm, int wk, int bk, int man_square, int man_type, bool man_white,
                  int* score) {
  unsigned wsq[3] = {static_cast<unsigned>(wk), tb_NOSQUARE, tb_NOSQUARE};
  unsigned bsq[3] = {static_cast<unsigned>(bk), tb_NOSQUARE, tb_NOSQUARE};
  unsigned char wpc[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
  unsigned char bpc[3] = {tb_KING, tb_NOPIECE, tb_NOPIECE};
  (man_white ? wsq : bsq)[1] = static_cast<unsigned>(man_square);
  (man_white ? wpc : bpc)[1] = static_cast<unsigned char>(man_type);  // same codes 1-5
  unsigned info = 0, plies = 0;
  if (!tb_probe_hard(wtm ? tb_WHITE_TO_MOVE : tb_BLACK_TO_MOVE, tb_NOSQUARE, tb_NOCASTLE, wsq, bsq,
                     wpc, bpc, &info, &plies))
    return false;
  if (info == tb_DRAW) {
    *score = shared->draw_scores[wtm];
    return true;
  }
  if (info != tb_WMATE && info != tb_BMATE) return false;
  const bool mover_wins = (info == tb_WMATE) == (wtm == 1);
  *score = mover_wins ? 32768 - static_cast<int>(plies + 1) : static_cast<int>(plies) - 32768;
  return true;
}

TEST_F(GaviotaOracle, ProbeAgreesOnRandomPositions) {
  const char kLetters[] = " pnbrq";
  // Positions per material and colour orientation (the man White's or Black's).
  constexpr int kPerMaterial = 6000;
  std::mt19937 random(20261226);
  int checked = 0, wins = 0, losses = 0;
  for (int type = 1; type <= 5; type++)
    for (int man_white = 0; man_white < 2; man_white++)
      for (int here = 0, n = 0; here < kPerMaterial && n < 100000; n++) {
        const int wk = static_cast<int>(random() % 64), bk = static_cast<int>(random() % 64);
        const int man = static_cast<int>(random() % 64);
        const int wtm = static_cast<int>(random() % 2);
        if (wk == bk || wk == man || bk == man) continue;
        if (std::abs(File(wk) - File(bk)) <= 1 && std::abs(Rank(wk) - Rank(bk)) <= 1) continue;
        if (type == pawn && (Rank(man) == 0 || Rank(man) == 7)) continue;
        char board[64];
        std::memset(board, 0, sizeof board);
        board[wk] = 'K', board[bk] = 'k';
        board[man] = man_white ? static_cast<char>(std::toupper(kLetters[type])) : kLetters[type];
        std::string fen = FenPlacement(board);
        fen += wtm ? " w - -" : " b - -";
        ASSERT_TRUE(SetupFen(fen.c_str())) << fen;
        SearchState* tree = shared->blocks[0];
        // The side not to move must not be in check.
        if (Attacked(tree, tree->position.king_square[wtm ^ 1], wtm)) continue;
        int expected;
        ASSERT_TRUE(GaviotaScore(wtm, wk, bk, man, type, man_white, &expected)) << fen;
        int score = -99999;
        ASSERT_EQ(EGTBProbe(tree, 0, wtm, &score), 1) << fen;
        ASSERT_EQ(score, expected) << fen;
        checked++, here++;
        wins += score > 32000;
        losses += score < -32000;
      }
  EXPECT_EQ(checked, 10 * kPerMaterial);
  EXPECT_GT(wins, 10000);
  EXPECT_GT(losses, 1000);
}

}  // namespace
