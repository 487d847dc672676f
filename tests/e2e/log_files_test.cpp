// The numbering of log.NNN and game.NNN, the "log" command and its argument.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::RunEngine;

namespace {
// Pads to three digits, so ("log", 7) gives "log.007"; a number above 999 would simply print
// wider.
std::string Numbered(const char* kind, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "%s.%03d", kind, n);
  return name;
}
}  // namespace

TEST(LogFiles, TakeTheFirstFreeNumber) {
  EngineInput input;
  input.stdin_text = "quit\n";
  // The gap at 3 lies below the taken 4, which tells the first free number from one past the
  // highest. The existing game.003 does not make 3 count as taken: only log files decide.
  input.files = {{"log.001", "old"}, {"log.002", "old"}, {"log.004", "old"}, {"game.003", "stale"}};
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("log.003"));
  EXPECT_EQ(run.File("game.003"), "");  // created anew
  EXPECT_EQ(run.File("log.001"), "old");
  EXPECT_FALSE(run.Exists("log.005"));
}

TEST(LogFiles, AllNumbersTakenUsesThreeHundred) {
  EngineInput input;
  input.stdin_text = "quit\n";
  // Fills 1 to 299, leaving 300 as the number to fall back on.
  for (int n = 1; n <= 299; n++) input.files.emplace_back(Numbered("log", n), "old");
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("log.300"));
  EXPECT_TRUE(run.Exists("game.300"));
  EXPECT_EQ(run.File("log.299"), "old");
}

TEST(LogFiles, LogArgumentChoosesTheNumberInTheFirstPass) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"log 7"};
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("log.007"));
  EXPECT_TRUE(run.Exists("game.007"));
  // log.001 would exist if start-up had opened its default pair before reading the argument.
  EXPECT_FALSE(run.Exists("log.001"));
  // Its second run, after start-up, changes nothing and reports nothing.
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos);
}

TEST(LogFiles, LogOffArgumentRemovesTheLogStartUpCreated) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"log off"};
  const auto run = RunEngine(input);
  EXPECT_FALSE(run.Exists("log.001"));
  // Only the log goes; the game file of the same number stays.
  EXPECT_TRUE(run.Exists("game.001"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(LogFiles, LogOnStartsTheNextPair) {
  const auto run = RunEngine("log on\nsavepos\nquit\n");
  EXPECT_TRUE(run.Exists("log.001"));
  ASSERT_TRUE(run.Exists("log.002"));
  // The new log starts after the command that opened it, so "log on" is not in it.
  EXPECT_EQ(run.File("log.002"), "White(1): savepos\nWhite(1): quit\n");
  EXPECT_TRUE(run.Exists("game.002"));
}

TEST(LogFiles, LogNumberAfterStartUpDoesNothing) {
  const auto run = RunEngine("log 5\nquit\n");
  EXPECT_FALSE(run.Exists("log.005"));
  EXPECT_EQ(Replies(run.out)[0], "");
}

TEST(LogFiles, LogTailPrintsTheLastLines) {
  // Each command is logged before it runs, so "log +2" counts itself: of savepos, savepos, log +2
  // it prints the last two.
  const auto run = RunEngine("savepos\nsavepos\nlog +2\nlog +3 tail.txt\nquit\n");
  // The tail of the log is its input lines, which look like prompts.
  EXPECT_NE(
      run.out.find("FEN save complete.\nWhite(1): White(1): savepos\nWhite(1): log +2\nWhite(1): "),
      std::string::npos)
      << run.out;
  // Given a file name, the tail goes there: the last three of four logged lines, dropping the
  // first savepos.
  EXPECT_EQ(run.File("tail.txt"),
            "White(1): savepos\nWhite(1): log +2\nWhite(1): log +3 tail.txt\n");
}

TEST(LogFiles, LogPathArgumentRunsBeforeTheFilesAreOpened) {
  EngineInput input;
  input.stdin_text = "quit\n";
  // Writing the placeholder makes RunEngine create the directory before the engine starts.
  input.files = {{"here/.keep", ""}};
  input.args = {"logpath here", "log 12"};
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("here/log.012"));
  EXPECT_TRUE(run.Exists("here/game.012"));
  EXPECT_EQ(run.out.find("ERROR"), std::string::npos) << run.out;
}
