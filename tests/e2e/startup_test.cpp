// Start-up: the report lines in their order, the ways the program ends, the
// early xboard notice, the directories from the environment, and the two
// passes over the command-line arguments and the rc file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::kPlainStartup;
using e2e::RunEngine;

// Compares the whole output, so an extra, missing or moved line fails. The text ends at the prompt
// because the engine does not echo its input.
TEST(Startup, PrintsItsReportLinesInOrderThenPrompts) {
  const auto run = RunEngine("quit\n");
  EXPECT_EQ(run.out, std::string(kPlainStartup) + "White(1): ");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_code, 0);
}

// Short forms such as "q" and "en" end the program too, and so does input that simply runs out.
// The prompt count shows how many lines were read: a comment and an empty line each bring a new
// prompt, and the third prompt meets the end of input.
TEST(Startup, EndsWithCodeZeroOnQuitEndAndEndOfInput) {
  struct Case {
    const char* input;
    int prompts;
  };
  const Case cases[] = {
      {"quit\n", 1}, {"end\n", 1}, {"q\n", 1}, {"en\n", 1}, {"", 1}, {"# note\n\n", 3},
  };
  for (const auto& c : cases) {
    const auto run = RunEngine(c.input);
    EXPECT_EQ(run.exit_code, 0) << c.input;
    EXPECT_EQ(e2e::Replies(run.out).size(), static_cast<size_t>(c.prompts)) << c.input;
  }
}

// The log repeats each prompt together with the line typed after it, which the console output does
// not show. The results of "perft 1" stay out of the log. The game file is created at start-up but
// is still empty without a move.
TEST(Startup, LogGetsTheBannerAndEveryInputLine) {
  const auto run = RunEngine("perft 1\nquit\n");
  ASSERT_TRUE(run.Exists("log.001"));
  EXPECT_EQ(run.File("log.001"),
            "\nBramik v22.0 QX (1 cpus)\n\n"
            "White(1): perft 1\n"
            "White(1): quit\n");
  EXPECT_TRUE(run.Exists("game.001"));
  EXPECT_EQ(run.File("game.001"), "");
}

TEST(Startup, XboardVariableAnnouncesFeatureDoneButKeepsTheConsole) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.env = {{"BRAMIK_XBOARD", "1"}};
  const auto run = RunEngine(input);
  const std::string numa = "\nInitializing multiple threads.\nSystem is SMP, not NUMA.\n";
  // Has to stop the test on a mismatch: substr below throws when its start lies past the end of a
  // shorter output.
  ASSERT_EQ(run.out.substr(0, numa.size()), numa);
  const std::string rest = run.out.substr(numa.size());
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check. It places the notice before the first line that follows the thread report.
  EXPECT_EQ(rest.rfind("feature done=0\nEPD Kit revision date: 1996.04.21\n", 0), 0u) << run.out;
  // Not yet in xboard mode: banner and console prompt stay.
  EXPECT_NE(run.out.find("\nBramik v22.0 QX (1 cpus)\n\nWhite(1): "), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

// The first pass gives only the early "feature done=0"; the mode itself starts in the second pass,
// after the book messages. From then on the "tellicsnoalias" lines replace the banner and no
// prompts appear, so the output ends with the reply to "savepos".
TEST(Startup, XboardFirstArgumentStartsTheProtocolModeInTheSecondPass) {
  EngineInput input;
  input.stdin_text = "savepos\nquit\n";
  input.args = {"xboard"};
  const auto run = RunEngine(input);
  EXPECT_EQ(run.out,
            "\nInitializing multiple threads.\n"
            "System is SMP, not NUMA.\n"
            "feature done=0\n"
            "EPD Kit revision date: 1996.04.21\n"
            "unable to open book file [./book.bin].\n"
            "book is disabled\n"
            "unable to open book file [./books.bin].\n"
            "\n"
            "tellicsnoalias set 1 Bramik v22.0 QX (1 cpus)\n"
            "tellicsnoalias kibitz Hello from Bramik v22.0 QX! (1 cpus)\n"
            "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"
            "FEN save complete.\n");
  EXPECT_EQ(run.exit_code, 0);
  // The general messages are no longer shown but still logged.
  EXPECT_NE(run.File("log.001").find("feature done=1\n"), std::string::npos);
}

// The early notice depends on "xboard" being the first argument. In second place it still switches
// the mode, as the "tellicsnoalias" line shows, but without "feature done=0".
TEST(Startup, XboardAsALaterArgumentGivesNoEarlyNotice) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"perft 1", "xboard"};
  const auto run = RunEngine(input);
  EXPECT_EQ(run.out.find("feature done=0"), std::string::npos);
  EXPECT_NE(run.out.find("tellicsnoalias set 1"), std::string::npos);
}

TEST(Startup, BookAndLogDirectoriesComeFromTheEnvironment) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.env = {{"BRAMIK_BOOK_PATH", "books"}, {"BRAMIK_LOG_PATH", "logs"}};
  // The placeholder files make the directories exist before the engine starts; a log directory
  // that does not exist would end the program.
  input.files = {{"logs/.keep", ""}, {"books/.keep", ""}};
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("unable to open book file [books/book.bin].\n"), std::string::npos);
  EXPECT_NE(run.out.find("unable to open book file [books/books.bin].\n"), std::string::npos);
  EXPECT_TRUE(run.Exists("logs/log.001"));
  EXPECT_TRUE(run.Exists("logs/game.001"));
  EXPECT_FALSE(run.Exists("log.001"));
}

// The two rc files differ in depth so that the output tells which one ran: 20 moves from the
// starting position at depth 1, 20 * 20 = 400 at depth 2. The directory from the environment
// replaces the current one, so the second file must not run as well.
TEST(Startup, RcDirectoryComesFromTheEnvironment) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.env = {{"BRAMIK_RC_PATH", "conf"}};
  input.files = {{"conf/bramik.rc", "perft 2\n"}, {"bramik.rc", "perft 1\n"}};
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("total moves=400  time="), std::string::npos);
  EXPECT_EQ(run.out.find("total moves=20  time="), std::string::npos);
}

TEST(Startup, OverLongDirectoryValuesAreCutNotOverrun) {
  // The tablebase directory is only stored at start-up; a huge value must
  // simply be cut.
  EngineInput input;
  input.stdin_text = "quit\n";
  input.env = {{"BRAMIK_TB_PATH", std::string(5000, 't')},
               {"BRAMIK_BOOK_PATH", std::string(3000, 'b')}};
  const auto run = RunEngine(input);
  EXPECT_EQ(run.exit_code, 0);
  // The brackets enclose the whole path, so exactly 127 of the 3000 characters must be left, with
  // the file name still complete behind them.
  EXPECT_NE(run.out.find("[" + std::string(127, 'b') + "/book.bin]"), std::string::npos);
}

TEST(Startup, UnusableLogDirectoryEndsTheProgramWithCodeOne) {
  // Whoever starts the engine learns from the exit code that its log
  // directory cannot be used: missing, or too long for the file names.
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> files;
  };
  // The same failure is reached through each source of the log directory: environment, argument
  // and rc file.
  const Case cases[] = {
      {"environment", {{"BRAMIK_LOG_PATH", "nosuchdir"}}, {}, {}},
      {"too long", {{"BRAMIK_LOG_PATH", std::string(100, 'l')}}, {}, {}},
      {"argument", {}, {"logpath nosuchdir"}, {}},
      {"rc file", {}, {}, {{"bramik.rc", "logpath nosuchdir\n"}}},
  };
  for (const Case& c : cases) {
    EngineInput input;
    input.stdin_text = "savepos\nquit\n";
    input.env = c.env;
    input.args = c.args;
    input.files = c.files;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 1) << c.name;
    EXPECT_NE(run.out.find("ERROR, unable to open game history file, exiting\n"), std::string::npos)
        << c.name << run.out;
    // The program has to end before the banner and before it runs any command from its input, so
    // "savepos" must leave no trace.
    EXPECT_EQ(run.out.find("Bramik v"), std::string::npos) << c.name;
    EXPECT_EQ(run.out.find("FEN save complete."), std::string::npos) << c.name;
  }
}

TEST(Startup, LogDirectoryThatBecomesUnusableKeepsTheGameInATemporaryFile) {
  // A log directory set during the session that cannot take the next game's
  // files must not end the program: the game goes on without a log, and can
  // still be taken back.
  for (const std::string& path : {std::string(100, 'l'), std::string("nosuchdir")}) {
    EngineInput input;
    // The new directory matters only at "new", when the next game's files are opened. "force" is
    // repeated after each "new" so that the engine does not answer the moves itself. The first
    // game without a log tries a take-back, the second plays only d4.
    input.stdin_text = "xboard\nforce\ne4\nlogpath " + path +
                       "\nnew\nforce\ne4\ne5\nundo\nnew\nforce\nd4\nsavepos\nquit\n";
    const auto run = RunEngine(input);
    EXPECT_NE(run.out.find("ERROR, unable to open game history file in " + path +
                           ", no log kept for this game\n"),
              std::string::npos)
        << run.out;
    // Only the d4 pawn has moved, so nothing of the earlier e4 and e5 games leaked into this one.
    EXPECT_NE(run.out.find("setboard rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.exit_code, 0);
  }
}

// The rc file is read twice. Lines containing "path" run in the first pass, wherever they stand,
// and the others in the second, so "savepos" comes first in the file but prints after the
// "nosuchpath" error. The exact comparison also shows that no line runs or is reported in both
// passes.
TEST(Startup, RcFileRunsPathLinesFirstAndTheRestAfterInitialize) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.files = {{"logs/.keep", ""},
                 {"bramik.rc",
                  "savepos\n"
                  "logpath logs\n"
                  "nosuchpath x\n"
                  "frobnicate\n"
                  "# a comment\n"
                  "exit\n"
                  "savepos after-exit.fen\n"}};
  const auto run = RunEngine(input);
  const std::string numa = "\nInitializing multiple threads.\nSystem is SMP, not NUMA.\n";
  EXPECT_EQ(run.out, numa +
                         // first pass: only the lines with "path", before the tables exist
                         "ERROR \"nosuchpath x\" is unknown rc-file option\n"
                         "EPD Kit revision date: 1996.04.21\n"
                         "unable to open book file [./book.bin].\n"
                         "book is disabled\n"
                         "unable to open book file [./books.bin].\n"
                         // second pass: the others, up to "exit"
                         "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"
                         "FEN save complete.\n"
                         "ERROR \"frobnicate\" is unknown rc-file option\n"
                         "\n"
                         "\nBramik v22.0 QX (1 cpus)\n\nWhite(1): ");
  // logpath ran before the log was opened.
  EXPECT_TRUE(run.Exists("logs/log.001"));
  EXPECT_FALSE(run.Exists("log.001"));
  // The file would exist if reading had gone on past "exit".
  EXPECT_FALSE(run.Exists("after-exit.fen"));
}

// The last line has to run although only the end of the file closes it; its depth 2 gives the 400
// moves.
TEST(Startup, RcFileWithoutFinalNewlineStillRunsItsLastLine) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.files = {{"bramik.rc", "perft 1\nperft 2"}};
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("total moves=20  time="), std::string::npos);
  EXPECT_NE(run.out.find("total moves=400  time="), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

// "logpath=logs" stands fourth but contains "path", so it already applies in the first pass and
// the log opens in the right place. The others keep their order in the second pass, where
// "savepos" prints before the error for "zzz". The "=" separates command and value as a space
// does.
TEST(Startup, ArgumentsRunInTwoPassesAndAPlainCIsSkipped) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.files = {{"logs/.keep", ""}};
  input.args = {"savepos", "c", "c 5", "logpath=logs", "zzz"};
  const auto run = RunEngine(input);
  const std::string numa = "\nInitializing multiple threads.\nSystem is SMP, not NUMA.\n";
  EXPECT_EQ(run.out, numa +
                         "EPD Kit revision date: 1996.04.21\n"
                         "unable to open book file [./book.bin].\n"
                         "book is disabled\n"
                         "unable to open book file [./books.bin].\n"
                         "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"
                         "FEN save complete.\n"
                         // "c 5" runs as "channel 5"; a plain "c" would print its usage line
                         "ERROR \"zzz\" is unknown command-line option\n"
                         "\nBramik v22.0 QX (1 cpus)\n\nWhite(1): ");
  EXPECT_TRUE(run.Exists("logs/log.001"));
}

TEST(Startup, UnknownPathArgumentIsReportedInTheFirstPass) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"mypath"};
  const auto run = RunEngine(input);
  const std::string numa = "\nInitializing multiple threads.\nSystem is SMP, not NUMA.\n";
  // The error must stand between the thread report and the "EPD Kit" line. An unknown argument
  // without "path" in it, like "zzz" above, is reported only after the book messages.
  EXPECT_EQ(run.out.rfind(numa + "ERROR \"mypath\" is unknown command-line option\nEPD Kit", 0), 0u)
      << run.out;
}

// Depths 1 and 2 mark the two sources, so the positions of 20 and 400 in the output give the
// order: arguments, rc file, banner.
TEST(Startup, RcFileRunsAfterTheArguments) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"perft 1"};
  input.files = {{"bramik.rc", "perft 2\n"}};
  const auto run = RunEngine(input);
  // The space after the number keeps 20 from matching a longer number that begins with the same
  // digits.
  const auto first = run.out.find("total moves=20 ");
  const auto second = run.out.find("total moves=400 ");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_LT(second, run.out.find("Bramik v22.0 QX"));
}

// The file holds only a comment, so it is loaded without changing a setting. The notice goes to
// the console and the log; the exact log in the test further up shows that it does not appear when
// there is no such file.
TEST(Startup, LoadsTheDefaultPersonalityFileAfterTheBanner) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.files = {{"bramik.bpf", "# no settings\n"}};
  const auto run = RunEngine(input);
  const auto banner = run.out.find("\nBramik v22.0 QX (1 cpus)\n\n");
  const auto notice = run.out.find("using default personality file \"bramik.bpf\"\n");
  ASSERT_NE(banner, std::string::npos);
  ASSERT_NE(notice, std::string::npos) << run.out;
  EXPECT_LT(banner, notice);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.File("log.001").find("using default personality file"), std::string::npos);
}
