// A real front end drives the engine: xboard, on a virtual display, plays a
// short match of Bramik against another engine (fairymax) at a fast time
// control with claim testing on. Every game must end with a legal result: no
// illegal move, no loss on time, no false claim, no protocol error.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_engine.h"
#include "support/games.h"

using e2e::FindProgram;
using e2e::Lines;
using e2e::ReadWholeFile;
using e2e::ScratchDir;
using e2e::ShellQuote;
using e2e::StartVirtualDisplay;

namespace {

struct Game {
  std::string white, black, result, reason, moves;
};

// The games of a PGN file with their result and the reason the front end
// gave for the end (the last comment before the result).
std::vector<Game> ReadGames(const std::string& pgn) {
  std::vector<Game> games;
  static const std::regex tag("^\\[(\\w+) \"(.*)\"\\]$");
  std::string moves;
  auto finish = [&]() {
    if (games.empty()) return;
    static const std::regex last_comment("\\{([^{}]*)\\}\\s*(1-0|0-1|1/2-1/2|\\*)\\s*$");
    std::smatch m;
    if (std::regex_search(moves, m, last_comment)) games.back().reason = m[1];
    games.back().moves = moves;
    moves.clear();
  };
  for (const auto& line : Lines(pgn)) {
    std::smatch m;
    if (std::regex_match(line, m, tag)) {
      if (m[1] == "Event") {
        finish();
        games.push_back({});
      }
      if (games.empty()) continue;
      if (m[1] == "White") games.back().white = m[2];
      if (m[1] == "Black") games.back().black = m[2];
      if (m[1] == "Result") games.back().result = m[2];
    } else {
      moves += line + " ";
    }
  }
  finish();
  return games;
}

}  // namespace

TEST(GameXboardMatch, EveryGameEndsWithALegalResult) {
  const std::string xboard = FindProgram("xboard");
  const std::string xvfb = FindProgram("Xvfb");
  const std::string fairymax = FindProgram("fairymax");
  if (xboard.empty() || xvfb.empty() || fairymax.empty())
    GTEST_SKIP() << "needs xboard, Xvfb and fairymax (Debian packages xboard, xvfb, fairymax)";

  ScratchDir scratch;
  const std::string dir = scratch.path().string();
#ifdef NDEBUG
  const int game_count = 4;
  const char* control = "-tc 0:10 -inc 0.1";
#else
  // A build without optimisation thinks more slowly: it gets more time, and
  // two games (one with each colour) keep the run short.
  const int game_count = 2;
  const char* control = "-tc 0:30 -inc 0.2";
#endif
  // Fairy-Max crashes on about half of the "computer" commands it gets (with
  // no front end at all), which xboard sends it at the start of every game;
  // it goes without that line, which only tunes how it plays.
  e2e::WriteWholeFile(
      scratch.path() / "opponent.sh",
      "#!/bin/sh\ngrep --line-buffered -vx computer | exec " + ShellQuote(fairymax) + "\n");
  std::filesystem::permissions(scratch.path() / "opponent.sh", std::filesystem::perms::owner_all);
  // Bramik plays from an opening book built from the real games.
  std::string collection;
  for (const char* name : test_support::kGamesFiles) {
    const std::string path = test_support::GamesFile(name);
    ASSERT_TRUE(test_support::HasGames(path));
    collection += ReadWholeFile(path);
  }
  e2e::WriteWholeFile(scratch.path() / "all.pgn", collection);
  // Xvfb picks a free display and writes its number when it is ready. xboard
  // keeps its settings under HOME: the scratch directory, so that nothing
  // from or for other runs is read or left.
  std::string script;
  script.append("cd ").append(ShellQuote(dir)).append(" || exit 90\n");
  script.append("printf 'book create all.pgn 30\\nquit\\n' | ")
      .append(ShellQuote(BRAMIK_BINARY))
      .append(" >book.log 2>&1 || exit 92\n");
  script.append(StartVirtualDisplay(xvfb));
  script.append("HOME=")
      .append(ShellQuote(dir))
      .append(" DISPLAY=:$(cat display.txt) timeout 900 ");
  script.append(ShellQuote(xboard))
      .append(" -fcp ")
      .append(ShellQuote(BRAMIK_BINARY))
      .append(" -fd ")
      .append(ShellQuote(dir))
      .append(" -scp ")
      .append(ShellQuote(dir + "/opponent.sh"))
      .append(" -sd ")
      .append(ShellQuote(dir));
  script.append(" -mg ")
      .append(std::to_string(game_count))
      .append(" ")
      .append(control)
      .append(" -mps 0 -matchPause 1000 -sgf games.pgn -xponder");
  script.append(
      " -autoCallFlag true -testClaims true -xexit -soundProgram true -popupExitMessage false");
  script.append(
      " -saveSettingsOnExit false -debug -nameOfDebugFile xboard.debug >xboard.out 2>&1\n");
  script.append("code=$?\nkill $xvfb 2>/dev/null\nwait $xvfb 2>/dev/null\nexit $code\n");
  e2e::WriteWholeFile(scratch.path() / "match.sh", script);
  const int status = std::system(("sh " + ShellQuote(dir + "/match.sh")).c_str());

  const std::string out = ReadWholeFile(scratch.path() / "xboard.out");
  const std::string debug = ReadWholeFile(scratch.path() / "xboard.debug");
  const std::string pgn = ReadWholeFile(scratch.path() / "games.pgn");
  const std::string context = "xboard said:\n" + out + "\ngames:\n" + pgn;
  ASSERT_EQ(status, 0) << context;

  // The final score line: "... final score W-L-D" over all games.
  static const std::regex score("final score (\\d+)-(\\d+)-(\\d+)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, score)) << context;
  EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]), game_count) << context;

  const auto games = ReadGames(pgn);
  ASSERT_EQ(games.size(), static_cast<size_t>(game_count)) << context;
  // What a game lost by a fault of the engine ends with: an illegal move, a
  // false claim, the flag, a crash or a broken connection.
  static const std::regex fault("illegal|false|forfeit|time|crash|exit|error|disconnect|terminat",
                                std::regex::icase);
  static const std::regex drawn_by_fault("illegal|false|forfeit|crash|error", std::regex::icase);
  for (size_t i = 0; i < games.size(); i++) {
    const Game& g = games[i];
    SCOPED_TRACE("game " + std::to_string(i + 1) + ": " + g.white + " - " + g.black + " " +
                 g.result + " {" + g.reason + "}");
    const bool bramik_white = g.white.rfind("Bramik", 0) == 0;
    EXPECT_TRUE(bramik_white || g.black.rfind("Bramik", 0) == 0);
    EXPECT_TRUE(g.result == "1-0" || g.result == "0-1" || g.result == "1/2-1/2") << context;
    EXPECT_FALSE(g.reason.empty()) << context;
    const bool bramik_lost = g.result == (bramik_white ? "0-1" : "1-0");
    if (bramik_lost) {
      EXPECT_FALSE(std::regex_search(g.reason, fault)) << context;
    }
    if (g.result == "1/2-1/2") {
      EXPECT_FALSE(std::regex_search(g.reason, drawn_by_fault)) << context;
    }
    std::printf("game %zu: %s - %s %s {%s}\n", i + 1, g.white.c_str(), g.black.c_str(),
                g.result.c_str(), g.reason.c_str());
  }
  // As White, Bramik opens with a move of the collection's games: the book.
  std::set<std::string> first_moves;
  static const std::regex first("\n1\\. ?([A-Za-z][A-Za-z0-9]*)");
  for (std::sregex_iterator it(collection.begin(), collection.end(), first), end; it != end; ++it)
    first_moves.insert((*it)[1]);
  static const std::regex opening("\\b1\\. ?([A-Za-z][A-Za-z0-9]*)");
  for (const Game& g : games) {
    if (g.white.rfind("Bramik", 0) != 0) continue;
    std::smatch first_move;
    ASSERT_TRUE(std::regex_search(g.moves, first_move, opening)) << g.moves;
    EXPECT_TRUE(first_moves.count(first_move[1])) << g.moves;
  }
  // Bramik plays both colours.
  EXPECT_NE(games[0].white.rfind("Bramik", 0) == 0, games[1].white.rfind("Bramik", 0) == 0);

  // Nothing Bramik wrote looked like a protocol error to the front end, and
  // nothing the front end sent was refused by Bramik.
  for (const auto& line : Lines(debug)) {
    if (line.find("<first :") == std::string::npos) continue;
    EXPECT_EQ(line.find("Illegal move"), std::string::npos) << line;
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    EXPECT_EQ(line.find("unrecognized"), std::string::npos) << line;
  }
  EXPECT_EQ(debug.find("False"), std::string::npos);
  EXPECT_EQ(debug.find("forfeit"), std::string::npos);
}
