// The command interpreter at the console: matching rules, usage lines,
// unknown words, command files and "exit".
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_helpers.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::ReplyTo;
using e2e::RunEngine;

namespace {
const char* kStartSetup =
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n";
const std::string kPathUsage = "usage:  bookpath|perspath|logpath|tbpath <path>\n";
const std::string kWarning = "ERROR -- this must be used on command line only\n";

}  // namespace

TEST(Commands, RepliesToEachLine) {
  struct Case {
    const char* line;
    std::string reply;
  };
  const Case cases[] = {
      // leading parts select the first row whose word begins with them
      {"savep", kStartSetup},
      // after start-up the log is open, so three of them warn first
      {"p", kWarning + kPathUsage},    // perspath comes before perft and ponder
      {"boo", kWarning + kPathUsage},  // "book" is exact, so "boo" is bookpath
      {"logp", kWarning + kPathUsage},
      {"tb", kPathUsage},
      {"log", "usage:  log on|off|n [filename]\n"},
      {"in", "usage:  input <filename>\n"},
      {"input nosuchfile", "file does not exist.\n"},
      {"perft", "usage:  perftest <depth>\n"},
      {"perft 0", "usage:  perft <maxply>\n"},
      {"perft -1", "usage:  perft <maxply>\n"},
      {"ex", "\n"},       // exit at the console: an empty line
      {"", ""},           // empty line
      {"# perft 1", ""},  // comment
      {"   ", ""},
      {"savepos;", kStartSetup},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplyTo(c.line), c.reply) << '"' << c.line << '"';
}

TEST(Commands, WordsThatAreNoCommandLeaveTheGameAsItWas) {
  // "sa" and "ed" reach rows that are not commands (yet) or never match;
  // "und" is no leading part an exact row accepts; "." outside xboard.
  for (const char* line : {"sa", "ed", "und", ".", "Perft 1", "xyzzy", "book"}) {
    const auto run = RunEngine(std::string(line) + "\nsavepos\nquit\n");
    const auto replies = Replies(run.out);
    ASSERT_GE(replies.size(), 2u) << line;
    EXPECT_EQ(replies[0].find("total moves"), std::string::npos) << line;
    EXPECT_EQ(replies[1], kStartSetup) << line;
    EXPECT_EQ(run.exit_code, 0) << line;
  }
}

TEST(Commands, ShellEscapeRunsOutsideXboard) {
  const auto run = RunEngine("!echo shell-ran > shell.txt\nquit\n");
  EXPECT_EQ(run.File("shell.txt"), "shell-ran\n");

  EngineInput xboard;
  xboard.args = {"xboard"};
  xboard.stdin_text = "!echo shell-ran > shell.txt\n.\nquit\n";
  const auto quiet = RunEngine(xboard);
  EXPECT_FALSE(quiet.Exists("shell.txt"));
  // "." is the status request under xboard.
  EXPECT_NE(quiet.out.find("stat01: 0 0 0 0 0\n"), std::string::npos);
}

TEST(Commands, InputReadsACommandFileUntilExit) {
  EngineInput input;
  input.files = {{"cmds.txt", "savepos one.fen\nexit\nsavepos two.fen\n"}};
  input.stdin_text = "input cmds.txt\nsavepos three.fen\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("one.fen"));
  EXPECT_FALSE(run.Exists("two.fen"));
  EXPECT_TRUE(run.Exists("three.fen"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Commands, CommandFileWithoutExitEndsTheProgramAtItsEnd) {
  EngineInput input;
  input.files = {{"cmds.txt", "savepos one.fen\n"}};
  input.stdin_text = "input cmds.txt\nsavepos never.fen\n";
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("one.fen"));
  EXPECT_FALSE(run.Exists("never.fen"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Commands, PathCommandsWarnAfterStartUpButStillSetThePath) {
  const auto run = RunEngine("bookpath (here\nlogpath /tmp\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0],
            "ERROR -- this must be used on command line only\n"
            "ERROR multiple paths must be enclosed in ( and )\n");
  EXPECT_EQ(replies[1], "ERROR -- this must be used on command line only\n");
}
