// Analysis mode at the console and under a front end's protocol: prompts,
// moves played into the game, "back" with its clamping, commands, lines that
// arrive while the engine analyses, and the end of the mode.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Lines;
using e2e::RunEngine;

namespace {

// Lines arriving during an analysis give it this long to print something; a
// build without optimisation searches several times slower.
#ifdef NDEBUG
constexpr double kSlow = 1.0;
#else
constexpr double kSlow = 4.0;
#endif

// Eighteen half-moves of knight shuffles: White to move at move 10.
const std::string kNineMoves =
    "Nf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nNg8\nNf3\nNf6\n";

EngineRun Analyse(const std::string& lines) {
  EngineInput input;
  input.stdin_text = "analyze\n" + lines;
  input.timeout_seconds = 60;
  return RunEngine(input);
}

// The analysis prompts in the order written, without their text.
std::vector<std::string> Prompts(const std::string& out) {
  static const std::regex prompt("analyze\\.(White|Black)\\(\\d+\\): ");
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), prompt); it != std::sregex_iterator();
       ++it)
    found.push_back(it->str());
  return found;
}

std::string LastPrompt(const std::string& out) {
  const auto prompts = Prompts(out);
  return prompts.empty() ? "<none>" : prompts.back();
}

}  // namespace

TEST(Analyze, ConsoleEntersPlaysMovesAndLeaves) {
  const auto run = Analyse("e4\ne5\nexit\nhistory\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  const std::string& out = run.out;
  const auto enter = out.find("Analyze Mode: type \"exit\" to terminate.\n");
  ASSERT_NE(enter, std::string::npos) << out;
  // Each move is echoed with its number and recorded in the game.
  EXPECT_NE(out.find("White(1): e4\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Black(1): e5\n"), std::string::npos) << out;
  EXPECT_EQ(Prompts(out), (std::vector<std::string>{
                              "analyze.White(1): ", "analyze.Black(1): ", "analyze.White(2): "}));
  const auto complete = out.find("analyze complete.\n");
  ASSERT_NE(complete, std::string::npos) << out;
  EXPECT_GT(complete, enter);
  // After the mode the game holds the moves: "history" lists them.
  EXPECT_NE(out.find("    white       black\n  1  e4          e5        \n", complete),
            std::string::npos)
      << out;
  EXPECT_EQ(run.File("game.001").substr(0, 20), "       e4\n       e5\n");
}

TEST(Analyze, BackTakesHalfMovesAndStopsAtTheStart) {
  struct Case {
    std::string lines;
    std::string prompt;  // the prompt after the last line
  };
  const Case cases[] = {
      {kNineMoves, "analyze.White(10): "},
      {kNineMoves + "b 3\n", "analyze.Black(8): "},
      {kNineMoves + "back\n", "analyze.Black(9): "},
      {kNineMoves + "ba 2\n", "analyze.White(9): "},
      // no count below 1 moves, but the position is rebuilt all the same
      {kNineMoves + "back 0\n", "analyze.White(10): "},
      {kNineMoves + "back -2\n", "analyze.White(10): "},
      // more than was played: the start of the game
      {"e4\ne5\nback 5\n", "analyze.White(1): "},
      {"e4\nback 2000000000\n", "analyze.White(1): "},
  };
  // The runs are independent: side by side, so a slow build waits once.
  std::vector<std::future<EngineRun>> runs;
  for (const auto& c : cases)
    runs.push_back(
        std::async(std::launch::async, [&c] { return Analyse(c.lines + "exit\nquit\n"); }));
  for (size_t i = 0; i < runs.size(); i++) {
    const auto run = runs[i].get();
    EXPECT_EQ(LastPrompt(run.out), cases[i].prompt) << cases[i].lines;
    EXPECT_NE(run.out.find("analyze complete."), std::string::npos);
  }
  // The position after "back" is the replayed game: a move of the taken-back
  // side is legal again and lands in the history in the place it took.
  const auto run = Analyse("e4\ne5\nNf3\nback 2\nd5\nexit\nhistory\nquit\n");
  EXPECT_EQ(run.out.find("illegal move"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("    white       black\n  1  e4          d5        \n"), std::string::npos)
      << run.out;
}

TEST(Analyze, LinesThatAreNoMove) {
  const auto run = Analyse("xyzzy\n\ntimeleft 3000\ne9\ne4\nexit\nquit\n");
  const std::string& out = run.out;
  EXPECT_NE(out.find("illegal move: xyzzy\n"), std::string::npos) << out;
  EXPECT_NE(out.find("illegal move: e9\n"), std::string::npos) << out;
  // Neither the empty line nor the clock is answered or changes the position.
  EXPECT_EQ(out.find("illegal move: timeleft"), std::string::npos) << out;
  EXPECT_EQ(out.find("illegal move: \n"), std::string::npos) << out;
  EXPECT_NE(out.find("White(1): e4\n"), std::string::npos) << out;
  EXPECT_EQ(LastPrompt(out), "analyze.Black(1): ");
}

TEST(Analyze, CommandsRunAndTheEndOfInputEndsTheMode) {
  // "display" shows the board; then the input ends in the mode.
  const auto run = Analyse("e4\ndisplay\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("|<K>|"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("|-P-|"), std::string::npos) << run.out;
  const auto lines = Lines(run.out);
  bool complete = false;
  for (const auto& line : lines) complete |= line.find("analyze complete.") != std::string::npos;
  EXPECT_TRUE(complete) << run.out;
}

TEST(Analyze, ALineDuringTheSearchStopsItAndTheNextSearchStarts) {
  EngineInput input;
  // Every iteration's line shows, however few nodes it took.
  input.stdin_text = "noise 0\nanalyze\n";
  input.later_stdin = {{kSlow, "e4\n"}, {kSlow, "\n"}, {kSlow, "exit\n"}, {0.5, "quit\n"}};
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  const std::string& out = run.out;
  // Analysis lines of the start position, the move, those of the new one.
  const auto move = out.find("White(1): e4\n");
  ASSERT_NE(move, std::string::npos) << out;
  EXPECT_NE(out.find(" 1. e4", 0), std::string::npos);
  EXPECT_NE(out.find("1. ...", move), std::string::npos) << out;
  // The empty line is answered and the search goes on.
  EXPECT_NE(out.find("ok.\n", move), std::string::npos) << out;
  // "exit" during the search ends the mode; the mode's last line.
  const auto complete = out.find("analyze complete.\n");
  ASSERT_NE(complete, std::string::npos) << out;
  EXPECT_EQ(out.find("analyze.", complete), std::string::npos) << out;
}

TEST(Analyze, UnderTheProtocolNoPromptAndTheOptionsStay) {
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\npost\nnoise 0\nforce\ne4\ndisplay *\nanalyze\n";
  input.later_stdin = {
      {kSlow, ".\n"}, {0.5, "e5\n"}, {kSlow, "exit\n"}, {0.2, "display *\nquit\n"}};
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  const std::string& out = run.out;
  EXPECT_NE(out.find("feature sigint=0 sigterm=0 reuse=1 analyze=1\n"), std::string::npos);
  EXPECT_EQ(out.find("analyze."), std::string::npos) << out;
  EXPECT_NE(out.find("stat01: "), std::string::npos) << out;
  // Thinking lines of the position after 1. e4 and after 1... e5.
  static const std::regex post("\\n\\t ?\\d+ +-?\\d+ +\\d+ +\\d+  1\\. \\.\\.\\. ");
  static const std::regex post2("\\n\\t ?\\d+ +-?\\d+ +\\d+ +\\d+  2\\. ");
  EXPECT_TRUE(std::regex_search(out, post)) << out;
  EXPECT_TRUE(std::regex_search(out, post2)) << out;
  EXPECT_NE(out.find("analyze complete.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Illegal move"), std::string::npos) << out;
  // The message classes are those from before the mode.
  std::vector<std::string> listed;
  for (const auto& line : Lines(out))
    if (line.rfind("display ", 0) == 0) listed.push_back(line);
  ASSERT_EQ(listed.size() % 2, 0u) << out;
  const std::vector<std::string> before(listed.begin(), listed.begin() + listed.size() / 2);
  const std::vector<std::string> after(listed.begin() + listed.size() / 2, listed.end());
  EXPECT_EQ(before, after);
  EXPECT_FALSE(before.empty());
}

TEST(Analyze, BackNeverLeavesAKingToBeTaken) {
  // Each set-up has Black to move; "back" takes back White's pass before it.
  struct Case {
    const char* setup;
    bool refused;        // White to move could capture the king
    const char* prompt;  // the last prompt
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/8/4RK2 b - -", true, "analyze.Black(1): "},      // Black in check
      {"4R1k1/5ppp/8/8/8/8/8/6K1 b - -", true, "analyze.Black(1): "},  // Black mated
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", false, "analyze.White(1): "},     // Black stalemated
      {"4k3/8/8/8/8/8/8/4RK2 w - -", false, "analyze.White(1): "},     // nothing before it
  };
  const std::string refusal = "ERROR.  White to move could capture the king, nothing taken back\n";
  std::vector<std::future<EngineRun>> runs;
  for (const auto& c : cases)
    runs.push_back(std::async(std::launch::async, [&c] {
      EngineInput input;
      input.stdin_text = std::string("setboard ") + c.setup + "\nanalyze\nback\nexit\nquit\n";
      // A search of a position whose king can be taken would never end.
      input.timeout_seconds = 30;
      return RunEngine(input);
    }));
  for (size_t i = 0; i < runs.size(); i++) {
    const auto run = runs[i].get();
    const Case& c = cases[i];
    const std::string head = run.out.substr(0, 4000);
    EXPECT_EQ(run.exit_code, 0) << c.setup << "\n" << head;
    EXPECT_LT(run.out.size(), 100000u) << c.setup << "\n" << head;
    EXPECT_EQ(run.out.find(refusal) != std::string::npos, c.refused) << c.setup << "\n" << head;
    EXPECT_EQ(LastPrompt(run.out), c.prompt) << c.setup << "\n" << head;
    EXPECT_NE(run.out.find("analyze complete.\n"), std::string::npos) << c.setup << "\n" << head;
  }
  // The refused take-back left the position as it was: Black's move is legal.
  const auto run =
      RunEngine("setboard 4k3/8/8/8/8/8/8/4RK2 b - -\nanalyze\nback\nKd7\nexit\nhistory\nquit\n");
  EXPECT_NE(run.out.find("Black(1): Kd7\n"), std::string::npos) << run.out.substr(0, 4000);
  EXPECT_EQ(run.out.find("illegal move"), std::string::npos) << run.out.substr(0, 4000);
}

TEST(Analyze, AnalyzeInsideTheModeIsRefused) {
  EngineInput input;
  input.stdin_text = "analyze\nanalyze\nping 3\nexit\nquit\n";
  input.timeout_seconds = 30;
  const auto run = RunEngine(input);
  const std::string& out = run.out;
  EXPECT_EQ(run.exit_code, 0) << out;
  EXPECT_NE(out.find("ERROR.  analyze mode is on already\n"), std::string::npos) << out;
  // One mode, entered and left once; it still answers and leaves on "exit".
  static const std::regex enter("Analyze Mode: type \"exit\" to terminate\\.\\n");
  EXPECT_EQ(
      std::distance(std::sregex_iterator(out.begin(), out.end(), enter), std::sregex_iterator()), 1)
      << out;
  const auto pong = out.find("pong 3\n");
  const auto complete = out.find("analyze complete.\n");
  ASSERT_NE(complete, std::string::npos) << out;
  EXPECT_LT(pong, complete) << out;
  EXPECT_EQ(out.find("analyze complete.", complete + 1), std::string::npos) << out;
}

TEST(Analyze, ASearchThatEndedByItselfStillAnswersAtOnce) {
  // The search ends on its own: a mate found, a mated position, a fixed
  // depth; at the console and under the protocol. The lines come after it
  // has ended.
  const char* const starts[] = {
      "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\n",
      "setboard 4R1k1/5ppp/8/8/8/8/8/6K1 b - -\n",
      "sd 2\n",
      "xboard\nprotover 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\n",
      "xboard\nprotover 2\nsd 2\n",
  };
  std::vector<std::future<EngineRun>> runs;
  for (const char* start : starts)
    runs.push_back(std::async(std::launch::async, [start] {
      EngineInput input;
      input.stdin_text = std::string(start) + "analyze\n";
      input.later_stdin = {{2 * kSlow, "ping 7\n"}, {2 * kSlow, "exit\n"}, {0.5, "ping 8\nquit\n"}};
      input.timeout_seconds = 60;
      return RunEngine(input);
    }));
  for (size_t i = 0; i < runs.size(); i++) {
    const auto run = runs[i].get();
    const std::string& out = run.out;
    const auto pong = out.find("pong 7\n");
    const auto complete = out.find("analyze complete.\n");
    ASSERT_NE(pong, std::string::npos) << starts[i] << out;
    ASSERT_NE(complete, std::string::npos) << starts[i] << out;
    EXPECT_LT(pong, complete) << starts[i] << out;
    EXPECT_NE(out.find("pong 8\n", complete), std::string::npos) << starts[i] << out;
  }
}

TEST(Analyze, UnderTheProtocolTheStatusShowsTheEndedSearch) {
  // A mate in one: the search ends by itself at once. The status request
  // that comes later gives that search's figures, not a blank status.
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nanalyze\n";
  input.later_stdin = {{2 * kSlow, ".\n"}, {kSlow, "exit\nquit\n"}};
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  static const std::regex status("stat01: (\\d+) (\\d+) (\\d+) (\\d+) (\\d+)\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, status)) << run.out;
  EXPECT_GT(std::stoull(m[2]), 0u) << m[0];  // nodes
  EXPECT_GT(std::stoi(m[3]), 0) << m[0];     // depth
  EXPECT_GT(std::stoi(m[5]), 0) << m[0];     // root moves
  EXPECT_LE(std::stoi(m[4]), std::stoi(m[5])) << m[0];
}
