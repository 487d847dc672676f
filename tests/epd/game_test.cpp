// Game records and PGN output: the exact text of small games, numbering from
// a Black first move, line wrapping, tag escaping and "ptp" copying; and real
// games written by the kit read back by pgn-extract and chess.js.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "kit_support.h"
#include "outside_tools.h"
#include "support/games.h"

namespace {

class GameTest : public KitTest {
 protected:
  void TearDown() override {
    while (tail_gamptr) EPDGameClose(tail_gamptr);
    KitTest::TearDown();
  }
};

std::string Take(char* text) {
  std::string s = text;
  EPDMemoryFree(text);
  return s;
}

// Records and plays canonical SAN moves in the kit.
void RecordMoves(EPDGame* game, const std::vector<std::string>& moves) {
  for (const std::string& san : moves) {
    EPDGenMoves();
    EPDMove* m = EPDSANDecodeAux(san.c_str(), 1);
    ASSERT_NE(m, nullptr) << san;
    EPDGameAppendMove(game, m);
    tse.cursor = m;
    ASSERT_TRUE(EPDExecute(m));
    if (ply >= kEPDPlyLimit - 1) EPDCollapse();
  }
}

TEST_F(GameTest, NewGameText) {
  EPDGame* game = EPDGameOpen();
  EXPECT_EQ(EPDGetGTIM(game), gtim_u);
  EXPECT_EQ(Take(EPDPGNHistory(game)),
            "[Event \"\"]\n[Site \"\"]\n[Date \"\"]\n[Round \"\"]\n[White \"\"]\n[Black \"\"]\n"
            "[Result \"\"]\n\n*\n\n");
}

TEST_F(GameTest, ScholarsMateAndIndependentResultFields) {
  EPDGame* game = EPDGameOpen();
  RecordMoves(game, {"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7#"});
  EPDPutGTIM(game, gtim_w);
  EPDPGNPutSTR(game, 6, "0-1");  // disagrees with the marker: both written as they stand
  const std::string pgn = Take(EPDPGNHistory(game));
  EXPECT_NE(pgn.find("[Result \"0-1\"]\n\n1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0\n\n"),
            std::string::npos)
      << pgn;
  EXPECT_EQ(game->played_head->env.fmvn, 1);
  EXPECT_EQ(game->played_tail->env.actc, c_w);
}

TEST_F(GameTest, BlackFirstMoveIsNumberedWithEllipsis) {
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/8/4K3 b - - fmvn 12;"));
  EPDRecord* epd = EPDDecode("4k3/8/8/8/8/8/8/4K3 b - - fmvn 12;");
  EPDRealize(epd);
  EPDReleaseEPD(epd);
  EPDGame* game = EPDGameOpen();
  RecordMoves(game, {"Kd7", "Kd2", "Ke6"});
  EXPECT_EQ(Take(EPDMoveList(game)), "12. ... Kd7 13. Kd2 Ke6 *\n");
}

TEST_F(GameTest, MovetextWrapsAt79WithoutSplittingTokens) {
  const std::string fischer = test_support::GamesFile("Fischer.pgn");
  ASSERT_TRUE(test_support::HasGames(fischer));
  const auto games = outside::PgnExtractGames(fischer, 40);
  std::vector<std::string> longest;
  for (const auto& g : games)
    if (g.size() > longest.size()) longest = g;
  if (longest.empty())  // without pgn-extract: a long shuffle of the knights
    for (int i = 0; i < 60; i++)
      for (const char* mv : {"Nf3", "Nf6", "Ng1", "Ng8"}) longest.push_back(mv);
  EPDGame* game = EPDGameOpen();
  RecordMoves(game, longest);
  const std::string text = Take(EPDMoveList(game));
  std::istringstream lines(text);
  std::string line, joined;
  int count = 0;
  for (; std::getline(lines, line); count++) {
    EXPECT_LE(line.size(), 79u) << line;
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_GT(count, 3);
  // Joining the lines with blanks gives the tokens back: none was split.
  std::istringstream tokens(joined);
  std::vector<std::string> moves;
  for (std::string t; tokens >> t;)
    if (t.back() != '.' && t != "*") moves.push_back(t);
  EXPECT_EQ(moves, longest);
}

// Tag values are written as PGN strings: quotes and backslashes escaped.
TEST_F(GameTest, TagValuesAreEscaped) {
  EPDGame* game = EPDGameOpen();
  EPDPGNPutSTR(game, 4, "Smith \"The Rook\" \\ Jr.");
  std::string long_value(400, 'x');  // past the 256-byte working line of old
  EPDPGNPutSTR(game, 0, long_value.c_str());
  const std::string tags = Take(EPDPGNGenSTR(game));
  EXPECT_NE(tags.find("[White \"Smith \\\"The Rook\\\" \\\\ Jr.\"]\n"), std::string::npos) << tags;
  EXPECT_NE(tags.find("[Event \"" + long_value + "\"]\n"), std::string::npos);
  EXPECT_STREQ(EPDPGNGetSTR(game, 4), "Smith \"The Rook\" \\ Jr.");
}

TEST_F(GameTest, TagNamesAndPtpCopy) {
  EXPECT_EQ(EPDPGNFetchTagIndex("White"), 4);
  EXPECT_EQ(EPDPGNFetchTagIndex("white"), -1);
  EXPECT_STREQ(EPDPGNFetchTagName(6), "Result");
  EPDGame* game = EPDGameOpen();
  EPDCopyOutPTP(game, nullptr);
  EPDRecord* epd = EPDDecode("8/8/8/8/8/8/8/8 w - - ptp White \"Kasparov, Garry\" Elo 2851 Black;");
  ASSERT_NE(epd, nullptr);
  EPDCopyOutPTP(game, epd);
  EPDReleaseEPD(epd);
  EXPECT_STREQ(EPDPGNGetSTR(game, 4), "Kasparov, Garry");
  EXPECT_STREQ(EPDPGNGetSTR(game, 5), "");
}

TEST_F(GameTest, CloseUnlinksAndTermReleasesEverything) {
  EPDGame* a = EPDGameOpen();
  EPDGame* b = EPDGameOpen();
  EPDGame* c = EPDGameOpen();
  EXPECT_EQ(head_gamptr, a);
  EXPECT_EQ(tail_gamptr, c);
  EPDGameClose(b);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  EPDGameClose(a);
  EXPECT_EQ(head_gamptr, c);
  EPDGameClose(c);
  EXPECT_EQ(head_gamptr, nullptr);
  EXPECT_EQ(tail_gamptr, nullptr);

  // Shut-down releases open games and the token list; start-up restores the
  // initial state (sanitizer builds check nothing leaks).
  EPDGameOpen();
  EPDGameOpen();
  EPDTokenize("a b c");
  EPDTerm();
  EXPECT_EQ(head_gamptr, nullptr);
  EXPECT_EQ(head_tknptr, nullptr);
  EXPECT_EQ(treebaseptr, nullptr);
  EPDInit();
  EXPECT_EQ(ply, 0);
  EXPECT_EQ(EPDFetchMoveCount(), 20);
}

// Real games written by the kit, read back by independent PGN readers.
class GameReadBackTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(test_support::HasGames(test_support::GamesFile("Tal.pgn")));
  }
  // Writes the first games of Tal's through the kit; returns their moves.
  std::vector<std::vector<std::string>> WriteGames(const std::filesystem::path& file, int n,
                                                   const char* white) {
    auto games = outside::PgnExtractGames(test_support::GamesFile("Tal.pgn"), n);
    std::string all;
    for (const auto& moves : games) {
      EPDReset();
      EPDGame* game = EPDGameOpen();
      EPDPGNPutSTR(game, 0, "Read-back test");
      EPDPGNPutSTR(game, 4, white);
      EPDPGNPutSTR(game, 6, "*");
      RecordMoves(game, moves);
      all += Take(EPDPGNHistory(game));
      EPDGameClose(game);
      EPDCollapse();
    }
    outside::WriteFile(file, all);
    return games;
  }
};

TEST_F(GameReadBackTest, PgnExtractReadsTheSameMovesAndTags) {
  if (outside::PgnExtract().empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const auto dir = outside::ScratchDir("pgn-extract");
  const auto file = dir / "kit.pgn";
  const auto games = WriteGames(file, 60, "O'Kelly \"Quote\" \\ Back");
  ASSERT_EQ(games.size(), 60u);
  EXPECT_EQ(outside::PgnExtractGames(file.string(), 1000), games);
  int status = 0;
  const std::string out =
      outside::Capture(outside::PgnExtract() + " -s " + outside::Quote(file.string()), &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("[White \"O'Kelly \\\"Quote\\\" \\\\ Back\"]"), std::string::npos)
      << out.substr(0, 400);
  std::filesystem::remove_all(dir);
}

// chess.js comes from npm into a scratch directory; without npm (or without
// the registry) the check is skipped. chess.js refuses escaped quotes in tag
// values, so its file carries plain tags.
TEST_F(GameReadBackTest, ChessJsReadsTheSameMoves) {
  if (outside::PgnExtract().empty()) GTEST_SKIP() << "pgn-extract is not installed";
  if (outside::Capture("command -v npm node 2>/dev/null").empty())
    GTEST_SKIP() << "npm or node is not installed";
  const auto dir = outside::ScratchDir("chessjs");
  int status = 0;
  outside::Capture("cd " + outside::Quote(dir.string()) +
                       " && timeout 180 npm install --silent --no-audit --no-fund chess.js "
                       ">/dev/null 2>&1",
                   &status);
  if (status != 0 || !std::filesystem::exists(dir / "node_modules" / "chess.js")) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "chess.js could not be installed";
  }
  const auto games = WriteGames(dir / "kit.pgn", 20, "Tal, Mihail");
  // Splits the file at its blank line pairs (tags, blank, movetext, blank) and
  // prints each game's moves on one line.
  outside::WriteFile(dir / "read.js", R"(
const { Chess } = require('chess.js');
const text = require('fs').readFileSync(process.argv[2], 'utf8');
const games = text.split(/\n\n(?=\[)/);
for (const g of games) {
  if (!g.trim()) continue;
  const c = new Chess();
  c.loadPgn(g);
  console.log(c.history().join(' '));
}
)");
  const std::string out = outside::Capture(
      "cd " + outside::Quote(dir.string()) + " && node read.js kit.pgn 2>&1", &status);
  EXPECT_EQ(status, 0) << out.substr(0, 400);
  std::istringstream lines(out);
  std::string line;
  size_t i = 0;
  for (; std::getline(lines, line) && i < games.size(); i++) {
    std::string expected;
    for (const std::string& mv : games[i]) expected += (expected.empty() ? "" : " ") + mv;
    EXPECT_EQ(line, expected) << "game " << i;
  }
  EXPECT_EQ(i, games.size());
  std::filesystem::remove_all(dir);
}

}  // namespace
