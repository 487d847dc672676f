// The tablebases through the real binary, with the three-men tables the test
// generator wrote at build time: "tbpath" and "egtb" find them, the engine
// mates from won positions in exactly the distance the tables give (checked
// against Gaviota's), the tablebase line, the cache command, and bad input:
// missing directories, corrupt files, bad sizes.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/run_engine.h"
#include "support/sparse_file.h"

#ifndef BRAMIK_TB3_DIR
#error "BRAMIK_TB3_DIR must name the directory of the generated three-men tables"
#endif

using e2e::EngineInput;
using e2e::Lines;
using e2e::ReadWholeFile;
using e2e::RunEngine;

namespace {

const std::string kTables = BRAMIK_TB3_DIR;

bool Has(const std::string& out, const std::string& text) {
  return out.find(text) != std::string::npos;
}

// The engine plays both sides from `fen` with the tables on, `plies` moves in
// all; the moves it played. (A "go" after the game has ended is not asked:
// the engine would search a mated position.)
std::vector<std::string> SelfPlay(const std::string& fen, int plies) {
  EngineInput input;
  input.stdin_text =
      "xboard\nprotover 2\ntbpath " + kTables + "\negtb\nforce\nsetboard " + fen + "\nsd 12\n";
  for (int i = 0; i < plies; i++) input.stdin_text += "go\n";
  input.stdin_text += "quit\n";
  input.timeout_seconds = 120;
  const auto run = RunEngine(input);
  std::vector<std::string> played;
  for (const auto& line : Lines(run.out))
    if (line.rfind("move ", 0) == 0) played.push_back(line.substr(5));
  return played;
}

TEST(EgtbPlay, MatesInExactlyTheTableDistanceAgainstBestDefence) {
  // Distances to mate from Gaviota's three-men tables (moves of the winner).
  const struct {
    const char* fen;
    int moves;
  } cases[] = {
      {"8/8/8/4k3/8/8/8/KQ6 w - -", 9},     // KQK
      {"8/8/8/4k3/8/8/8/KR6 w - -", 15},    // KRK
      {"k7/8/8/8/4K3/8/8/7r b - -", 16},    // KRK, Black wins: the longest
      {"3k4/8/8/8/8/8/3P4/3K4 w - -", 22},  // KPK through the promotion
      {"4k3/5p2/7K/8/8/8/8/8 b - -", 23},   // KPK, Black wins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    const auto played = SelfPlay(c.fen, 2 * c.moves - 1);
    ASSERT_EQ(static_cast<int>(played.size()), 2 * c.moves - 1);
    EXPECT_NE(played.back().find('#'), std::string::npos) << played.back();
    for (size_t i = 0; i + 1 < played.size(); i++)
      EXPECT_EQ(played[i].find('#'), std::string::npos);
  }
}

// Eight search threads probe the tables at once (also under ThreadSanitizer):
// the longest KRK win is still played in exactly its distance. At the
// console: under xboard, "mt 8" with force and go plays no move at all (a
// fault of the game loop, not of the tables).
TEST(SmpEgtb, EightThreadsMateInTheTableDistance) {
  EngineInput input;
  input.stdin_text =
      "mt 8\ntbpath " + kTables + "\negtb\nforce\nsetboard k7/8/8/8/4K3/8/8/7r b - -\nsd 12\n";
  for (int i = 0; i < 31; i++) input.stdin_text += "go\n";
  input.stdin_text += "quit\n";
  input.timeout_seconds = 300;
  const auto run = RunEngine(input);
  static const std::regex move_line(
      "^\x07?(?:White|Black)\\(\\d+\\): ([KQRBN]?[a-h1-8x]*[a-h][1-8]\\S*) $");
  std::vector<std::string> played;
  for (const auto& line : Lines(run.out)) {
    std::smatch m;
    if (std::regex_match(line, m, move_line)) played.push_back(m[1]);
  }
  ASSERT_EQ(played.size(), 31u) << run.out;
  EXPECT_EQ(played.back(), "Rh1#");
}

TEST(EgtbCommands, EgtbFindsTheTablesOnTheTbpath) {
  const auto run = RunEngine("tbpath " + kTables + "\negtb\nquit\n");
  EXPECT_TRUE(Has(run.out, "EGTB access enabled\nusing tbpath=" + kTables +
                               "\n3 piece tablebase files found\n"))
      << run.out;
  EXPECT_FALSE(Has(run.out, "RAM used")) << "plain files need no decoders";
  EXPECT_EQ(run.exit_code, 0);
}

// Six-men files (sparse, of the sizes the tables have): a symmetric one-byte
// table and a two-byte side are found; a file one entry short is reported.
TEST(EgtbCommands, SixMenTablesAreFoundAndWrongSizesReported) {
  test_support::ScratchDir good, bad;
  if (!test_support::SparseFilesWork(good.Dir())) GTEST_SKIP() << test_support::kNotSparseMessage;
  const uint64_t knnknn = 1301488080, krnknn_black = 2602976160;
  ASSERT_TRUE(test_support::ResizeSparse(good.Path("knnknn.nbw"), knnknn));
  ASSERT_TRUE(test_support::ResizeSparse(good.Path("krnknn.nbb"), 2 * krnknn_black));
  ASSERT_TRUE(test_support::ResizeSparse(bad.Path("knnknn.nbw"), knnknn - 1));
  const auto run =
      RunEngine("tbpath " + bad.Dir() + "\negtb\ntbpath " + good.Dir() + "\negtb\nquit\n");
  EXPECT_TRUE(Has(run.out, "*** " + bad.Path("knnknn.nbw") +
                               " corrupted 1301488080 1301488080 1301488079\n0 piece tablebase"))
      << run.out;
  EXPECT_TRUE(Has(run.out, "using tbpath=" + good.Dir() + "\n6 piece tablebase files found\n"))
      << run.out;
  EXPECT_EQ(run.exit_code, 0);
}

TEST(EgtbCommands, TablebaseLineFromTheGamePosition) {
  const auto run =
      RunEngine("tbpath " + kTables + "\negtb\nsetboard 8/8/8/4k3/8/8/8/KQ6 b - -\negtb\nquit\n");
  // Black to move: the line starts "1. ...", White's moves carry numbers, the
  // last one mates; no line is longer than 80 characters.
  static const std::regex line("1\\. \\.\\.\\. K[a-h][1-8]!? 2\\. .*#\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("1\\. \\.\\.\\.[^]*?#\\n"))) << run.out;
  const std::string text = m.str();
  for (const auto& l : Lines(text)) EXPECT_LE(l.size(), 80u) << l;
  std::string joined;
  for (const auto& l : Lines(text)) joined += (joined.empty() ? "" : " ") + l;
  EXPECT_TRUE(std::regex_match(joined + "\n", line)) << joined;
}

TEST(EgtbCommands, MissingDirectoryFindsNothingAndALaterEgtbTriesAgain) {
  const auto run =
      RunEngine("tbpath /nonexistent/tables\negtb\ntbpath " + kTables + "\negtb\nquit\n");
  EXPECT_TRUE(Has(run.out, "using tbpath=/nonexistent/tables\n0 piece tablebase files found\n"));
  EXPECT_TRUE(Has(run.out, "using tbpath=" + kTables + "\n3 piece tablebase files found\n"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(EgtbCommands, CorruptFilesAreReportedAndLeftOutTheOthersAreUsed) {
  EngineInput input;
  const std::string kqk = ReadWholeFile(kTables + "/kqk.nbw");
  input.files = {{"TB/kqk.nbw", kqk.substr(0, kqk.size() - 1)},  // one entry short
                 {"TB/kqk.nbb", ReadWholeFile(kTables + "/kqk.nbb")},
                 {"TB/krk.nbw.emd", "not a compressed table file at all"},
                 {"TB/kpk.nbw", ReadWholeFile(kTables + "/kpk.nbw")}};
  input.stdin_text =
      "egtb\nsetboard 8/8/8/4k3/8/8/8/KQ6 w - -\negtb\nsetboard 8/8/8/4k3/8/8/8/KQ6 b - -\n"
      "egtb\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_TRUE(Has(run.out, "*** ./TB/kqk.nbw corrupted 25629 25629 25628\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "*** Unable to read ./TB/krk.nbw.emd - read error\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "3 piece tablebase files found\n"));
  // White to move has no table now and gets no line; Black to move still
  // has its own, but none of its moves leads to a position with an answer.
  EXPECT_FALSE(Has(run.out, "1. Q"));
  EXPECT_TRUE(Has(run.out, "Black(1): 1. ...\n"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(EgtbCommands, CacheSizes) {
  const auto run = RunEngine(
      "cache 64M\ncache 3K\ncache 0\ncache abc\ncache -5\ncache 9999999M\ncache 2MB\nquit\n");
  EXPECT_TRUE(Has(run.out, "EGTB cache memory =   64M bytes.\n")) << run.out;
  EXPECT_TRUE(Has(run.out, "EGTB cache memory =    3K bytes.\n"));
  EXPECT_TRUE(Has(run.out, "EGTB cache memory =     0 bytes.\n"));
  size_t usages = 0;
  for (size_t at = 0; (at = run.out.find("usage:  cache <bytes>[K|M]\n", at)) != std::string::npos;
       at++)
    usages++;
  EXPECT_EQ(usages, 3u);
  EXPECT_TRUE(Has(run.out, "EGTB cache memory =    2M bytes.\n"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(EgtbCommands, CacheOffBeforeEgtbIsNoAllocationFailure) {
  const auto run = RunEngine("cache 0\ntbpath " + kTables + "\negtb\nquit\n");
  EXPECT_TRUE(Has(run.out, "3 piece tablebase files found\n"));
  EXPECT_FALSE(Has(run.out, "malloc failed"));
}

TEST(EgtbCommands, WithTheCacheOffNoTableAnswers) {
  const auto run = RunEngine("tbpath " + kTables +
                             "\negtb\ncache 0\nsetboard 8/8/8/4k3/8/8/8/KQ6 w - -\negtb\n"
                             "cache 1M\negtb\nquit\n");
  const size_t off = run.out.find("EGTB cache memory =     0 bytes.");
  const size_t on = run.out.find("EGTB cache memory =    1M bytes.");
  ASSERT_NE(off, std::string::npos);
  ASSERT_NE(on, std::string::npos);
  EXPECT_EQ(run.out.substr(off, on - off).find('#'), std::string::npos);
  EXPECT_NE(run.out.find('#', on), std::string::npos);
}

}  // namespace
