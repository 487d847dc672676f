// Games whose movetext is one long line, as many collections and servers
// write them, must read exactly as the same games wrapped: the same book, the
// same moves played by "read", the same annotated replay; and a comment of
// more than 100 lines is skipped whole. pgn-extract counts the moves
// independently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../epd/outside_tools.h"
#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::RunEngine;

namespace {

// Four real games, wrapped at 80 columns.
constexpr const char* kWrapped = R"([Event "Paris"]
[Site "Paris FRA"]
[Date "1858.??.??"]
[White "Morphy, Paul"]
[Black "Duke Karl / Count Isouard"]
[Result "1-0"]

1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7
8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7
14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0

[Event "London"]
[Site "London ENG"]
[Date "1851.06.21"]
[White "Anderssen, Adolf"]
[Black "Kieseritzky, Lionel"]
[Result "1-0"]

1. e4 e5 2. f4 exf4 3. Bc4 Qh4+ 4. Kf1 b5 5. Bxb5 Nf6 6. Nf3 Qh6 7. d3 Nh5
8. Nh4 Qg5 9. Nf5 c6 10. g4 Nf6 11. Rg1 cxb5 12. h4 Qg6 13. h5 Qg5 14. Qf3 Ng8
15. Bxf4 Qf6 16. Nc3 Bc5 17. Nd5 Qxb2 18. Bd6 Bxg1 19. e5 Qxa1+ 20. Ke2 Na6
21. Nxg7+ Kd8 22. Qf6+ Nxf6 23. Be7# 1-0

[Event "Rosenwald Memorial"]
[Site "New York, NY USA"]
[Date "1956.10.17"]
[White "Byrne, Donald"]
[Black "Fischer, Robert James"]
[Result "0-1"]

1. Nf3 Nf6 2. c4 g6 3. Nc3 Bg7 4. d4 O-O 5. Bf4 d5 6. Qb3 dxc4 7. Qxc4 c6
8. e4 Nbd7 9. Rd1 Nb6 10. Qc5 Bg4 11. Bg5 Na4 12. Qa3 Nxc3 13. bxc3 Nxe4
14. Bxe7 Qb6 15. Bc4 Nxc3 16. Bc5 Rfe8+ 17. Kf1 Be6 18. Bxb6 Bxc4+ 19. Kg1 Ne2+
20. Kf1 Nxd4+ 21. Kg1 Ne2+ 22. Kf1 Nc3+ 23. Kg1 axb6 24. Qb4 Ra4 25. Qxb6 Nxd1
26. h3 Rxa2 27. Kh2 Nxf2 28. Re1 Rxe1 29. Qd8+ Bf8 30. Nxe1 Bd5 31. Nf3 Ne4
32. Qb8 b5 33. h4 h5 34. Ne5 Kg7 35. Kg1 Bc5+ 36. Kf1 Ng3+ 37. Ke1 Bb4+
38. Kd1 Bb3+ 39. Kc1 Ne2+ 40. Kb1 Nc3+ 41. Kc1 Rc2# 0-1

[Event "Hoogovens"]
[Site "Wijk aan Zee NED"]
[Date "1999.01.20"]
[White "Kasparov, Garry"]
[Black "Topalov, Veselin"]
[Result "1-0"]

1. e4 d6 2. d4 Nf6 3. Nc3 g6 4. Be3 Bg7 5. Qd2 c6 6. f3 b5 7. Nge2 Nbd7 8. Bh6
Bxh6 9. Qxh6 Bb7 10. a3 e5 11. O-O-O Qe7 12. Kb1 a6 13. Nc1 O-O-O 14. Nb3 exd4
15. Rxd4 c5 16. Rd1 Nb6 17. g3 Kb8 18. Na5 Ba8 19. Bh3 d5 20. Qf4+ Ka7 21. Rhe1
d4 22. Nd5 Nbxd5 23. exd5 Qd6 24. Rxd4 cxd4 25. Re7+ Kb6 26. Qxd4+ Kxa5 27. b4+
Ka4 28. Qc3 Qxd5 29. Ra7 Bb7 30. Rxb7 Qc4 31. Qxf6 Kxa3 32. Qxa6+ Kxb4 33. c3+
Kxc3 34. Qa1+ Kd2 35. Qb2+ Kd1 36. Bf1 Rd2 37. Rd7 Rxd7 38. Bxc4 bxc4 39. Qxh8
Rd3 40. Qa8 c3 41. Qa4+ Ke1 42. f4 f5 43. Kc1 Rd2 44. Qa7 1-0
)";
constexpr int kGames = 4;

// The games with each movetext on one line; with `clocks`, a comment with an
// evaluation and a clock after every move, as servers export them, which
// makes lines of a few thousand characters.
std::string OneLine(bool clocks) {
  std::istringstream in(kWrapped);
  std::string out, movetext;
  auto flush = [&] {
    if (!movetext.empty()) out += movetext + "\n\n";
    movetext.clear();
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      flush();
      out += line + "\n";
      if (line.rfind("[Result ", 0) == 0) out += "\n";
      continue;
    }
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      movetext += (movetext.empty() ? "" : " ") + word;
      if (clocks && std::isalpha(static_cast<unsigned char>(word[0])) != 0)
        movetext += " { [%eval 0.31] [%clk 1:59:58] }";
    }
  }
  flush();
  return out;
}

size_t LongestLine(const std::string& text) {
  size_t longest = 0;
  for (const std::string& line : e2e::Lines(text)) longest = std::max(longest, line.size());
  return longest;
}

// pgn-extract's moves of a file, per game.
std::vector<std::vector<std::string>> OracleGames(const EngineRun& run, const char* name) {
  return outside::PgnExtractGames(run.Path(name).string(), 1000);
}

size_t Moves(const std::vector<std::vector<std::string>>& games) {
  size_t moves = 0;
  for (const auto& game : games) moves += game.size();
  return moves;
}

// What book creation reported for the file it read: moves, games, errors.
struct Parsed {
  long moves = -1, games = -1, errors = -1;
};
std::vector<Parsed> Reports(const std::string& out) {
  static const std::regex report(
      "parsed ([0-9]+) moves \\(([0-9]+) games\\)\\.\nfound ([0-9]+) errors during parsing");
  std::vector<Parsed> reports;
  for (std::sregex_iterator it(out.begin(), out.end(), report), end; it != end; ++it)
    reports.push_back({std::stol((*it)[1]), std::stol((*it)[2]), std::stol((*it)[3])});
  return reports;
}

class PgnLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(outside::PgnExtract().empty()) << "pgn-extract is not installed (make deps-test)";
  }
  static EngineInput Files() {
    EngineInput input;
    input.files = {
        {"wrapped.pgn", kWrapped}, {"oneline.pgn", OneLine(false)}, {"clocks.pgn", OneLine(true)}};
    return input;
  }
};

}  // namespace

TEST_F(PgnLines, OneLineGamesBuildTheSameBookAsWrapped) {
  EngineInput input = Files();
  input.stdin_text =
      "wrapped create wrapped.pgn 400\noneline create oneline.pgn 400\n"
      "clocks create clocks.pgn 400\nquit\n";
  const EngineRun run = RunEngine(input);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  EXPECT_GT(LongestLine(run.File("oneline.pgn")), 511u);
  EXPECT_GT(LongestLine(run.File("clocks.pgn")), 3000u);
  const auto oracle = OracleGames(run, "clocks.pgn");
  ASSERT_EQ(oracle.size(), static_cast<size_t>(kGames));
  ASSERT_EQ(OracleGames(run, "wrapped.pgn"), oracle);
  const auto reports = Reports(run.out);
  ASSERT_EQ(reports.size(), 3u) << run.out;
  for (const Parsed& p : reports) {
    EXPECT_EQ(p.moves, static_cast<long>(Moves(oracle))) << run.out;
    EXPECT_EQ(p.games, kGames);
    EXPECT_EQ(p.errors, 0) << run.out;
  }
  EXPECT_EQ(run.out.find("illegal"), std::string::npos) << run.out;
  const std::string book = run.File("wrapped.bin");
  EXPECT_GT(book.size(), 131072u);
  EXPECT_EQ(run.File("oneline.bin"), book);
  EXPECT_EQ(run.File("clocks.bin"), book);
}

TEST_F(PgnLines, ReadPlaysEveryMoveOfAOneLineGame) {
  // The last game alone, its movetext on one line; the opening comment puts
  // 41...Ke1 across the 511th character of the line.
  const std::string games = OneLine(false);
  std::string last = games.substr(games.rfind("[Event "));
  const size_t movetext = last.find("\n\n") + 2;
  last.insert(movetext, "{Round 4} ");
  ASSERT_EQ(last.substr(movetext + 509, 4), " Ke1");
  EngineInput input;
  input.files = {{"last.pgn", last}};
  input.stdin_text = "read last.pgn\nquit\n";
  const EngineRun run = RunEngine(input);
  const auto oracle = OracleGames(run, "last.pgn");
  ASSERT_EQ(oracle.size(), 1u);
  // "read" prints each move it plays, eight moves to a line.
  const size_t from = run.out.find("White(1): ");
  const size_t to = run.out.find("NOTICE: ");
  ASSERT_NE(from, std::string::npos) << run.out;
  ASSERT_NE(to, std::string::npos) << run.out;
  std::istringstream played(run.out.substr(from + 10, to - from - 10));
  std::vector<std::string> moves;
  for (std::string move; played >> move;) moves.push_back(move);
  EXPECT_EQ(moves, oracle[0]);
  EXPECT_NE(run.out.find("NOTICE: 17 moves to next time control"), std::string::npos) << run.out;
}

TEST_F(PgnLines, AnnotateReplaysOneLineGamesAsWrapped) {
  // Move 999 of White only: every game is replayed and written, none searched.
  EngineInput input = Files();
  input.stdin_text =
      "annotate wrapped.pgn w 999 0.5 1\nannotate oneline.pgn w 999 0.5 1\n"
      "annotate clocks.pgn w 999 0.5 1\nquit\n";
  const EngineRun run = RunEngine(input);
  ASSERT_EQ(run.exit_code, 0) << run.out;
  const std::string ann = run.File("wrapped.pgn.ann");
  EXPECT_EQ(run.File("oneline.pgn.ann"), ann);
  EXPECT_EQ(run.File("clocks.pgn.ann"), ann);
  const auto games = outside::PgnExtractGames(run.Path("clocks.pgn.ann").string(), 1000);
  EXPECT_EQ(games, OracleGames(run, "wrapped.pgn")) << ann;
}

// A comment of more than 100 lines is reported and still skipped whole: the
// moves named in its text are never played.
TEST_F(PgnLines, ALongCommentIsReportedAndSkippedWhole) {
  std::string games = kWrapped;
  std::string comment = "{";
  for (int i = 0; i < 120; i++) comment += "\n4. Qh5 and 4. Nf3 were tried here too";
  comment += "}\n";
  const size_t at = games.find("4. Kf1 b5");  // the second game
  games.insert(at, comment);
  const int line = 1 + static_cast<int>(std::count(games.begin(), games.begin() + at, '\n'));
  EngineInput input;
  input.files = {{"long.pgn", games}};
  input.stdin_text = "long create long.pgn 400\nquit\n";
  const EngineRun run = RunEngine(input);
  const auto oracle = OracleGames(run, "long.pgn");
  ASSERT_EQ(oracle.size(), static_cast<size_t>(kGames));
  const auto reports = Reports(run.out);
  ASSERT_EQ(reports.size(), 1u) << run.out;
  EXPECT_EQ(reports[0].moves, static_cast<long>(Moves(oracle))) << run.out;
  EXPECT_EQ(reports[0].errors, 0) << run.out;
  const std::string message =
      "ERROR.  comment spans over 100 lines, starting at line " + std::to_string(line) + "\n";
  EXPECT_NE(run.out.find(message), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find(message), run.out.rfind("ERROR.  comment spans")) << run.out;
}
