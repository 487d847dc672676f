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
      // after start-up three of them warn (and then want their path)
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

TEST(Commands, ShellEscapeIsRefusedUnlessTypedAtAConsole) {
  // The tests run the engine from a pipe, never a terminal, so each way a
  // line can arrive must refuse: piped standard input, a front end, a chess
  // server, a command file, a personality file, a test-suite file and the
  // command line.
  const std::string shell = "!echo shell-ran > shell.txt\n";
  const std::string refused = "ERROR  shell commands run only when typed at the console\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string stdin_text;
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Case cases[] = {
      {"piped console", {}, shell + "quit\n", {}},
      {"xboard", {"xboard"}, shell + ".\nquit\n", {}},
      {"chess server", {}, "ics\n" + shell + "quit\n", {}},
      {"command file", {}, "input cmds.txt\nquit\n", {{"cmds.txt", shell}}},
      {"personality file", {}, "personality load p.bpf\nquit\n", {{"p.bpf", shell}}},
      {"test suite",
       {},
       "sd 2\ntest suite.txt\nquit\n",
       {{"suite.txt",
         "title t\n" + shell + "setboard 4k3/8/8/8/8/8/8/4KQ2 w\nsolution Qe2\nend\n"}}},
      {"command line", {"!echo shell-ran > shell.txt"}, "quit\n", {}},
  };
  for (const auto& c : cases) {
    EngineInput input;
    input.args = c.args;
    input.stdin_text = c.stdin_text;
    input.files = c.files;
    const auto run = RunEngine(input);
    EXPECT_FALSE(run.Exists("shell.txt")) << c.name;
    EXPECT_NE(run.out.find(refused), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_EQ(run.exit_code, 0) << c.name;
  }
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

TEST(Commands, CommandFileWithoutExitReturnsToStandardInput) {
  // The end of a command file is not the end of the input: the lines
  // standard input held after "input" still run.
  EngineInput input;
  input.files = {{"cmds.txt", "savepos one.fen\n"}};
  input.stdin_text = "input cmds.txt\nsavepos after.fen\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_TRUE(run.Exists("one.fen"));
  EXPECT_TRUE(run.Exists("after.fen"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Commands, PathCommandsAfterStartUpWarnAndTakeEffect) {
  // The directories are used after start-up too: the log directory by the
  // next game and by "log on", the personality directory by "personality",
  // the book directory by the players' start books.
  EngineInput input;
  input.files = {{"logs/.keep", ""}, {"pers/.keep", ""}, {"books/fast.bin", "x"}};
  input.stdin_text =
      "logpath (a;b\nbookpath (here\nbookpath books\nlogpath logs\nperspath pers\nlog on\n"
      "personality save p\nlist SP +opp book fast\nxboard\nforce\ne4\nnew\nquit\n";
  const auto run = RunEngine(input);
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 8u) << run.out;
  // "(" without ")": the warning, the error, and the directory stays.
  for (int i = 0; i < 2; i++)
    EXPECT_EQ(replies[i], kWarning + "ERROR multiple paths must be enclosed in ( and )\n") << i;
  for (int i = 2; i < 5; i++) EXPECT_EQ(replies[i], kWarning) << i;
  EXPECT_TRUE(run.Exists("logs/log.002"));
  EXPECT_TRUE(run.Exists("logs/game.002"));
  EXPECT_TRUE(run.Exists("pers/p.bpf"));
  EXPECT_EQ(replies[7], "opp added to SP list.\n");
  EXPECT_TRUE(run.Exists("logs/log.003")) << "the next game's log";
  EXPECT_EQ(run.exit_code, 0);
}
