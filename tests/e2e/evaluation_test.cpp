// The evaluation commands through the real program: listing, changing and
// saving weights, reading them back from a command file, personality files
// and the default personality bramik.bpf at start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/e2e_helpers.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::Reply;
using e2e::RunEngine;

namespace {

// A single-weight line of "evaluation list".
std::string Row(int slot, const char* description, int value) {
  // A line in the usual widths is 46 characters plus the terminator, so it fits; snprintf would
  // cut a longer one instead of overrunning. Row(12, "pawn duo", 9) gives " 12  pawn duo", padded
  // to a 32-column description, then 9 right-aligned in 7 columns.
  char line[80];
  std::snprintf(line, sizeof line, "%3d  %-32s %7d\n", slot, description, value);
  return line;
}

}  // namespace

// Two separate engine runs: the first changes one single-value and one eight-value term, lists and
// saves them; the second gets the saved text as a file and must print the very same listing.
// Replies count from 0 in command order, so the list is reply 2 and the save reply 3.
TEST(Evaluation, SavedWeightsComeBackThroughInput) {
  const auto tuned = RunEngine(
      "evaluation 12 7\n"
      "evaluation 76 1 2 3 4 5 6 7 8\n"
      "evaluation list\n"
      "evaluation save tuned\n"
      "quit\n");
  const std::string list = Reply(tuned, 2);
  ASSERT_NE(list.find("76  king safe open file [file]"), std::string::npos) << list;
  ASSERT_NE(list.find("      1   2   3   4   5   6   7   8 \n"), std::string::npos);
  EXPECT_EQ(Reply(tuned, 3), "saving to file \"tuned.bpf\"\n");
  const std::string saved = tuned.File("tuned.bpf");
  // The last five characters are compared, so the file must end in an "exit" line with no newline
  // after it.
  EXPECT_EQ(saved.substr(saved.size() - 5), "\nexit");

  EngineInput input;
  input.files = {{"tuned.bpf", saved}};
  input.stdin_text = "evaluation list\ninput tuned.bpf\nevaluation list\nquit\n";
  const auto reloaded = RunEngine(input);
  // This also gives the later search its meaning: since the first listing differs from the tuned
  // one, a match can only come from a listing made after the input.
  EXPECT_NE(Reply(reloaded, 0), list);  // the defaults first
  // The command file's lines run without prompts; the list after it is the
  // tuned one.
  const auto replies = Replies(reloaded.out);
  ASSERT_FALSE(replies.empty());
  EXPECT_NE(reloaded.out.find(list), std::string::npos);
  EXPECT_EQ(reloaded.exit_code, 0);
}

// The same listing is taken before and after four rejected commands: two undefined slots, two
// values for a one-value term, and three values for a 64-value table. Comparing the whole listings
// shows that no term was partly written.
TEST(Evaluation, BadSlotAndWrongCountAreReportedAndChangeNothing) {
  const auto run = RunEngine(
      "evaluation list\n"
      "evaluation 0 5\n"
      "evaluation 300 5\n"
      "evaluation 1 100 200\n"
      "evaluation 32 1 2 3\n"
      "evaluation list\n"
      "quit\n");
  EXPECT_EQ(Reply(run, 1), "ERROR.  evaluation term 0 is not defined\n");
  EXPECT_EQ(Reply(run, 2), "ERROR.  evaluation term 300 is not defined\n");
  EXPECT_EQ(Reply(run, 3), "this eval term requires exactly 1 value.\n");
  EXPECT_EQ(Reply(run, 4).rfind("this eval term (knight piece/square table", 0), 0u)
      << Reply(run, 4);
  EXPECT_NE(Reply(run, 4).find("[32]) requires exactly 64 values.\n"), std::string::npos);
  EXPECT_EQ(Reply(run, 5), Reply(run, 0));
}

TEST(Evaluation, DefaultPersonalityIsLoadedAtStartUp) {
  EngineInput input;
  // The lines cover a comment, a description after "->" that must not count as a second value, a
  // CRLF ending and a bare value.
  input.files = {{"bramik.bpf",
                  "# a hand-written personality\n"
                  "evaluation  42     150  -> bishop trapped\r\n"
                  "evaluation  12       9\n"}};
  input.stdin_text = "evaluation list\nquit\n";
  const auto run = RunEngine(input);
  // Loading happens before the first command is answered, so the messages are looked for in the
  // whole output.
  EXPECT_NE(run.out.find("using default personality file \"bramik.bpf\"\n"
                         "Loading personality file ./bramik.bpf\n"),
            std::string::npos)
      << run.out;
  const std::string list = Reply(run, 0);
  EXPECT_NE(list.find(Row(42, "bishop trapped", 150)), std::string::npos) << list;
  EXPECT_NE(list.find(Row(12, "pawn duo", 9)), std::string::npos);
}

TEST(Evaluation, MalformedDefaultPersonalityIsReportedAndStartUpGoesOn) {
  EngineInput input;
  // Each line fails in its own way: two values where nine are needed, a word for a number, an
  // undefined slot, unknown words, and a file that loads itself until the nesting limit stops it.
  input.files = {{"bramik.bpf",
                  "evaluation 13 1 2\n"
                  "evaluation 1 lots\n"
                  "evaluation 999 1\n"
                  "garbage words here\n"
                  "personality load bramik.bpf\n"}};
  input.stdin_text = "evaluation list\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("requires exactly 9 values."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ERROR.  evaluation term 1: \"lots\" is not a number\n"),
            std::string::npos);
  EXPECT_NE(run.out.find("ERROR.  evaluation term 999 is not defined\n"), std::string::npos);
  EXPECT_NE(run.out.find("nested too deeply"), std::string::npos);
  // The rejected "lots" must leave slot 1 at its default of 100.
  EXPECT_NE(Reply(run, 0).find(Row(1, "pawn value", 100)), std::string::npos);
}

TEST(Evaluation, NoDefaultPersonalityMeansNoMessage) {
  const auto run = RunEngine("quit\n");
  EXPECT_EQ(run.out.find("personality"), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Evaluation, PersonalitySaveAndLoadRestoreWeightsQuietly) {
  const auto saved = RunEngine("evaluation 18 140\npersonality save p1\nquit\n");
  EXPECT_EQ(Reply(saved, 1), "saving personality to file \"./p1.bpf\"\n");
  const std::string file = saved.File("p1.bpf");
  EXPECT_EQ(file.rfind("# Bramik v22.0 QX personality file\n", 0), 0u) << file;
  // The leading newline ties the match to the start of a line; the description is padded with
  // trailing spaces.
  EXPECT_NE(file.find("\nevaluation  18     140  -> outside passed pawn             \n"),
            std::string::npos);

  EngineInput input;
  input.files = {{"p1.bpf", file}};
  // Saving adds ".bpf" to the name but loading takes it as given, so only the second load finds
  // the file.
  input.stdin_text = "personality load p1\npersonality load p1.bpf\nevaluation list\nquit\n";
  const auto loaded = RunEngine(input);
  // "p1" names a file without extension, which does not exist.
  EXPECT_EQ(Reply(loaded, 0),
            "Loading personality file ./p1\n"
            "ERROR.  Unable to open personality file ./p1 for reading\n");
  // The exact match shows that a load prints no line per weight.
  EXPECT_EQ(Reply(loaded, 1), "Loading personality file ./p1.bpf\n");
  EXPECT_NE(Reply(loaded, 2).find(Row(18, "outside passed pawn", 140)), std::string::npos);
}

TEST(Evaluation, LoadingAMissingPersonalityFileSaysSo) {
  const auto run = RunEngine("personality load nosuch\nquit\n");
  EXPECT_NE(run.out.find("ERROR.  Unable to open personality file ./nosuch for reading\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.exit_code, 0);
}
