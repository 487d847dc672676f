// Thread settings and worker threads through the real binary: the command
// texts, workers started for a search and ended after it (or kept), and a
// clean end on "quit" whatever the workers are doing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::RunEngine;

namespace {

// Counts the places where part starts in text. Each search resumes one character after the last
// hit, so overlapping hits count separately: "aa" in "aaa" gives 2. The part must not be empty,
// since an empty one matches at every position and gives the text's length plus one.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// All 17 commands run in one engine session, so each one meets the settings left by those before
// it.
TEST(SmpCommands, AnswerWithTheirTexts) {
  struct Case {
    const char* line;
    const char* reply;
  };
  const std::vector<Case> cases = {
      {"mt", "usage:  smpmt=<threads>\n"},
      {"smpmt", "usage:  smpmt=<threads>\n"},
      {"mt 4", "max threads set to 4\n"},
      {"smpmt=3", "max threads set to 3\n"},
      {"mt 12",
       "ERROR - Bramik was compiled with CPUS=8.  mt can not exceed this value.\nmax threads set "
       "to 8\n"},
      {"mt 0", "parallel threads disabled.\n"},
      {"mt -2", "parallel threads disabled.\n"},
      {"smpgroup", "usage:  smpgroup <threads>\n"},
      {"smpgroup 3", "maximum thread group size set to 3\n"},
      {"smpmin", "usage:  smpmin <plies>\n"},
      {"smpmin 30", "minimum thread depth set to 30%\n"},
      {"smpnice", "usage:  smpnice 0|1\n"},
      {"smpnice 0", "SMP keep extra processes when idle\n"},
      {"smpnice 1", "SMP terminate extra processes when idle\n"},
      {"smproot", "usage:  smproot 0|1\n"},
      {"smproot 0", "SMP search split at ply > 1\n"},
      {"smproot 1", "SMP search split at ply >= 1\n"},
  };
  std::string input;
  for (const auto& c : cases) input += std::string(c.line) + "\n";
  const auto run = RunEngine(input + "quit\n");
  const auto replies = Replies(run.out);
  // The extra reply belongs to "quit", so 17 commands need 18. A mismatch must end the test here,
  // because the loop below indexes replies by case number.
  ASSERT_EQ(replies.size(), cases.size() + 1) << run.out;
  for (size_t i = 0; i < cases.size(); i++) EXPECT_EQ(replies[i], cases[i].reply) << cases[i].line;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// The argument has to take effect before the banner is printed, or the banner would not show 4
// cpus.
TEST(SmpCommands, TheBannerCountsTheThreadsSetOnTheCommandLine) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"mt 4"};
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("max threads set to 4\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\nBramik v22.0 QX (4 cpus)\n\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.exit_code, 0);
}

// The limit includes the main thread, so "mt 4" starts workers 1 to 3. By default they end after
// each search, and two moves give two groups of starts and two endings. Pondering is off because
// it would keep the workers between the moves.
TEST(SmpSearch, WorkersStartForEachSearchAndEndAfterIt) {
  EngineInput input;
  input.stdin_text = "mt 4\nponder off\nsd 4\nmove\nmove\nquit\n";
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  EXPECT_EQ(Count(run.out, "starting thread 1\nstarting thread 2\nstarting thread 3\n"), 2)
      << run.out;
  EXPECT_EQ(Count(run.out, "starting thread 4"), 0);
  EXPECT_EQ(Count(run.out, "terminating SMP processes."), 2) << run.out;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// With "smpnice 0" the second search reuses the workers of the first, so two moves show each start
// line once.
TEST(SmpSearch, KeptWorkersAreStartedOnceAndEndWithTheProgram) {
  EngineInput input;
  input.stdin_text = "mt 3\nsmpnice 0\nponder off\nsd 4\nmove\nmove\nquit\n";
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  EXPECT_EQ(Count(run.out, "starting thread 1\n"), 1) << run.out;
  EXPECT_EQ(Count(run.out, "starting thread 2\n"), 1) << run.out;
  // Kept workers end at "quit" without this message, so even the program's end must not add one.
  EXPECT_EQ(Count(run.out, "terminating SMP processes."), 0);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// Without the "mt 0" the second move would reuse workers 1 and 2 and their start lines would
// appear once, as in the test above.
TEST(SmpSearch, MtZeroEndsKeptWorkersAndTheNextSearchStartsThemAgain) {
  EngineInput input;
  input.stdin_text = "mt 3\nsmpnice 0\nponder off\nsd 3\nmove\nmt 0\nmt 3\nmove\nquit\n";
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  EXPECT_EQ(Count(run.out, "starting thread 1\nstarting thread 2\n"), 2) << run.out;
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

// Changing the limit while workers wait between searches (pondering keeps
// them), then searching again, must neither hang nor start threads twice.
TEST(SmpSearch, ChangingTheLimitBetweenSearchesSettlesTheThreads) {
  for (int round = 0; round < 3; round++) {
    EngineInput input;
    // Only the first move runs with a limit that needs worker 3. The limit of 8 is replaced before
    // any search uses it, and the later moves run with limits 3 and 2, so "starting thread 3" must
    // appear exactly once.
    input.stdin_text = "mt 4\nsd 3\nmove\nmt 8\nmt 0\nmt 3\nmove\nmt 2\nmove\nquit\n";
    input.timeout_seconds = 60;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Count(run.out, "starting thread 3"), 1) << run.out;
  }
}

// Input is read during a search under a front end (xboard mode); there the
// general messages are not shown but still logged.
const char* kXboardStart = "xboard\nprotover 2\nmt 4\n";

// Depth 40 keeps the search busy when "quit" arrives a second later. A worker that failed to end
// would hold the process until the timeout.
TEST(SmpSearch, QuitDuringASearchEndsEveryThread) {
  for (const char* nice : {"smpnice 0\n", "smpnice 1\n"}) {
    EngineInput input;
    input.stdin_text = std::string(kXboardStart) + nice + "sd 40\ngo\n";
    input.later_stdin = {{1.0, "quit\n"}};
    input.timeout_seconds = 30;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << nice << run.out;
    EXPECT_EQ(run.err, "");
    // Shows that the workers really ran, so the clean exit is not that of a single-threaded
    // search.
    EXPECT_NE(run.File("log.001").find("starting thread 3\n"), std::string::npos)
        << run.File("log.001");
  }
}

// "mt" while a search runs stops it and takes effect afterwards.
TEST(SmpSearch, MtDuringASearchStopsItAndThenApplies) {
  EngineInput input;
  input.stdin_text = std::string(kXboardStart) + "sd 40\ngo\n";
  input.later_stdin = {{1.0, "mt 2\n"}, {1.0, "quit\n"}};
  input.timeout_seconds = 30;
  const auto run = RunEngine(input);
  // The stopped search still has to deliver its move.
  EXPECT_NE(run.out.find("move "), std::string::npos) << run.out;
  const std::string log = run.File("log.001");
  const auto started = log.find("starting thread 3\n");
  const auto applied = log.find("max threads set to 2\n");
  // Both positions must exist before they are compared: npos is the largest value, so a missing
  // "max threads" line would otherwise pass as coming later.
  ASSERT_NE(started, std::string::npos) << log;
  ASSERT_NE(applied, std::string::npos) << log;
  EXPECT_LT(started, applied);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
