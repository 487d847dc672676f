// The display, information, help and console-setting commands: "display"
// and its options, "info", "help" with the shipped help file, "history",
// "output", "ansi", "alarm", "speech", "batch" and "perf".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Lines;
using e2e::ReadWholeFile;
using e2e::Replies;
using e2e::RunEngine;

namespace {

const std::string kHelpFile = ReadWholeFile(std::string(BRAMIK_SOURCE_DIR) + "/bramik.hlp");

EngineRun RunWithHelp(const std::string& lines, const std::string& help = kHelpFile) {
  EngineInput input;
  input.stdin_text = lines + "quit\n";
  input.files = {{"bramik.hlp", help}};
  return RunEngine(input);
}

// The replies to the console lines, one per line.
std::vector<std::string> RepliesTo(const std::string& lines) {
  return Replies(RunWithHelp(lines).out);
}

const std::string kDefaultDisplay =
    "display time for moves\n"
    "display variation when it changes.\n"
    "display variation at end of iteration.\n"
    "display basic search stats.\n"
    "display extended search stats.\n"
    "display ply-1 moves as they are searched.\n"
    "display move numbers in variations.\n"
    "display general messages.\n";

}  // namespace

TEST(DisplayCommands, RepliesToEachLine) {
  struct Case {
    const char* lines;  // the last line's reply is compared
    std::string reply;
  };
  const Case cases[] = {
      {"display no\n", "don't display time for moves played in game.\n"},
      {"display m\n", "display move numbers in variations.\n"},
      {"display moves\n", "display ply-1 moves as they are searched.\n"},
      {"display nodes\n", "display ply-1 node counts after each iteration.\n"},
      {"display stats\ndisplay nostats\n", "don't.display statistics at end of each search.\n"},
      {"display *\n", kDefaultDisplay},
      {"display nostats\ndisplay noext\ndisplay *\n",
       "display time for moves\ndisplay variation when it changes.\n"
       "display variation at end of iteration.\ndisplay ply-1 moves as they are searched.\n"
       "display move numbers in variations.\ndisplay general messages.\n"},
      {"display xyz\n", ""},
      {"output\n", "usage:  output long|short\n"},
      {"output long\n", "output moves in long algebraic format\n"},
      {"output long\noutput x\n",
       "usage:  output long|short\noutput moves in long algebraic format\n"},
      {"output short\n", "output moves in short algebraic format\n"},
      {"ansi\n", "usage:  ansi on|off\n"},
      {"ansi off\n", ""},
      {"ansi maybe\n", ""},
      {"alarm\n", "usage:  alarm on|off\n"},
      {"alarm loud\n", "usage:  alarm on|off\n"},
      {"alarm off\n", ""},
      {"speech\n", "usage:  speech on|off\n"},
      {"speech on\n", "Audio output enabled\n"},
      {"speech off\n", "Audio output disabled\n"},
      {"speech on\nspeech x\n", "Audio output enabled\n"},
      {"batch\n", "usage:  batch on|off\n"},
      {"batch maybe\n", "usage:  batch on|off\n"},
      {"batch on\n", ""},
      {"history\n", "    white       black\n"},
  };
  for (const Case& c : cases) {
    const auto replies = RepliesTo(c.lines);
    ASSERT_FALSE(replies.empty()) << c.lines;
    const int lines = static_cast<int>(Lines(c.lines).size());
    ASSERT_GE(static_cast<int>(replies.size()), lines) << c.lines;
    EXPECT_EQ(replies[lines - 1], c.reply) << c.lines;
  }
}

// Moves entered in analysis mode are game moves, without a reply.
std::string AfterMoves(const std::string& moves, const std::string& line) {
  const std::string out = RunWithHelp("analyze\n" + moves + "exit\n" + line).out;
  const auto end = out.find("analyze complete.\n");
  return end == std::string::npos ? out : out.substr(end);
}

TEST(DisplayCommands, HistoryListsTheGame) {
  EXPECT_NE(AfterMoves("e4\n", "history\n").find("    white       black\n  1  e4          ...\n"),
            std::string::npos);
  EXPECT_NE(AfterMoves("e4\ne5\nNf3\n", "history\n")
                .find("    white       black\n  1  e4          e5        \n  2  Nf3         ...\n"),
            std::string::npos);
}

TEST(DisplayCommands, DisplayShowsTheBoard) {
  const std::string board = AfterMoves("e4\n", "display\n");
  EXPECT_NE(board.find("    8  |<R>|<N>|<B>|<Q>|<K>|<B>|<N>|<R>|\n"), std::string::npos) << board;
  EXPECT_NE(board.find("    4  |   | . |   | . |-P-| . |   | . |\n"), std::string::npos) << board;
  EXPECT_NE(board.find("         a   b   c   d   e   f   g   h\n"), std::string::npos) << board;
}

TEST(DisplayCommands, InfoForEachTimeControlForm) {
  const std::string head =
      "Bramik version 22.0 QX\n"
      "hash table memory =         3M bytes.\n"
      "pawn hash table memory = 1280K bytes.\n"
      "EGTB cache memory =         1M bytes.\n";
  const std::string weights =
      "frequency (freq)..............1.00\n"
      "static evaluation (eval)......0.10\n"
      "learning (learn)..............1.00\n";
  struct Case {
    const char* setup;
    std::string control;
  };
  const Case cases[] = {
      {"",
       "60 moves/30 minutes 0 seconds primary time control\n"
       "30 moves/15 minutes 0 seconds secondary time control\n"},
      {"level 0 5 90\n", " game/5 minutes primary time control\nincrement 90 seconds.\n"},
  };
  for (const Case& c : cases) {
    const std::string lines = std::string(c.setup) + "info\n";
    const auto replies = RepliesTo(lines);
    ASSERT_EQ(replies.size(), Lines(lines).size() + 1);
    EXPECT_EQ(replies[replies.size() - 2], head + c.control + weights) << c.setup;
  }
}

TEST(DisplayCommands, HelpFindsTopicsAndReportsWhatItLacks) {
  const auto replies = RepliesTo("help level\nhelp zzzz\nhelp e\nhelp\n");
  ASSERT_EQ(replies.size(), 5u);
  EXPECT_EQ(replies[0],
            "level <moves> <minutes> <increment>\n"
            "  The time control: <moves> in <minutes> (0 moves: the whole game),\n"
            "  plus <increment> seconds a move. Example: level 40 5 0\n");
  EXPECT_EQ(replies[1], "Sorry, no help available for \"zzzz\"\n");
  // The lines that close the topics are no topics: "e" finds the first
  // header with an "e" in it, not the text after some "<end>".
  EXPECT_EQ(replies[2].rfind("accepted <feature> / rejected <feature>\n", 0), 0u) << replies[2];
  EXPECT_EQ(replies[3].rfind("Bramik plays chess", 0), 0u) << replies[3];
  EXPECT_EQ(replies[3].find("<end>"), std::string::npos);

  EngineInput input;
  input.stdin_text = "help\nquit\n";
  const auto missing = RunEngine(input);
  EXPECT_EQ(Replies(missing.out)[0], "ERROR.  Unable to open \"bramik.hlp\" -- help unavailable\n");
}

TEST(DisplayCommands, HelpPrefersTheTopicThatIsNamedAsAWord) {
  // A topic word within a longer one ("st" in "evtest") is taken only when
  // no header names the topic itself; a line inside a topic is never a
  // header, even when it begins with '<'.
  const std::string fixture =
      "general\n<end>\n<evtest>\nevtest topic\n<end>\n<alpha>\n<inner> in alpha\n<end>\n"
      "<st inner>\nst topic\n<end>\n";
  struct Case {
    const std::string* help;
    const char* line;
    const char* reply;
  };
  const Case cases[] = {
      {&kHelpFile, "help st", "st <seconds>\n  Searches every move for that time.\n"},
      {&fixture, "help st", "st topic\n"},
      {&fixture, "help inner", "st topic\n"},
      {&fixture, "help alp", "<inner> in alpha\n"},  // the rule for a part of a word
      {&fixture, "help vtes", "evtest topic\n"},
  };
  for (const Case& c : cases) {
    const auto replies = Replies(RunWithHelp(std::string(c.line) + "\n", *c.help).out);
    ASSERT_FALSE(replies.empty()) << c.line;
    EXPECT_EQ(replies[0], c.reply) << c.line;
  }
  // The shipped file: no line inside a topic begins with '<'.
  bool inside = true;  // the general help before the first "<end>"
  for (const auto& line : Lines(kHelpFile)) {
    if (line == "<end>") {
      inside = false;
    } else if (!line.empty() && line[0] == '<') {
      EXPECT_FALSE(inside) << "inside a topic: " << line;
      inside = true;
    }
  }
}

TEST(DisplayCommands, HelpPagesOnlyForAPersonAtATerminal) {
  // A long topic from a pipe: every line at once, and the next line is a
  // command, not the answer to a page prompt.
  std::string help = "general\n<end>\n<long>\n";
  for (int i = 1; i <= 30; i++) help += "line " + std::to_string(i) + "\n";
  help += "<end>\n";
  const auto replies = Replies(RunWithHelp("help long\nsavepos\n", help).out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0].find("<return> for more..."), std::string::npos) << replies[0];
  EXPECT_NE(replies[0].find("line 30\n"), std::string::npos) << replies[0];
  EXPECT_EQ(replies[1].rfind("setboard ", 0), 0u) << replies[1];
}

TEST(DisplayCommands, EveryCommandHasAHelpTopic) {
  // The command words of the interpreter's table, read from its source.
  const std::string table =
      ReadWholeFile(std::string(BRAMIK_SOURCE_DIR) + "/src/driver/option.cpp");
  static const std::regex row("\\{\"([^\"(]+)\", [A-Za-z:]+, [A-Z], ");
  std::set<std::string> words;
  for (auto it = std::sregex_iterator(table.begin(), table.end(), row);
       it != std::sregex_iterator(); ++it)
    words.insert((*it)[1]);
  ASSERT_GT(words.size(), 100u);
  // Each topic header names its words between '<' and '>'.
  std::set<std::string> topics;
  for (const auto& line : Lines(kHelpFile)) {
    if (line.empty() || line[0] != '<' || line == "<end>") continue;
    std::string names = line.substr(1, line.find('>') - 1);
    size_t at = 0;
    while (at < names.size()) {
      const size_t blank = names.find(' ', at);
      topics.insert(names.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
      if (blank == std::string::npos) break;
      at = blank + 1;
    }
  }
  for (const auto& word : words) EXPECT_TRUE(topics.count(word)) << "no help topic for " << word;
  // No help line is longer than the 127 characters the reader takes.
  for (const auto& line : Lines(kHelpFile)) EXPECT_LE(line.size(), 127u) << line;
}

TEST(DisplayCommands, SpeechRunsItsProgramWithTheMoveOrTurnsItselfOff) {
  // No speech program: one message, then no more attempts.
  EngineInput input;
  input.stdin_text = "speech on\nsd 2\ngo\nsd 2\ngo\nquit\n";
  input.timeout_seconds = 60;
  const auto missing = RunEngine(input);
  static const std::regex message("unable to run the speech program");
  int count = 0;
  for (const auto& line : Lines(missing.out)) count += std::regex_search(line, message);
  EXPECT_EQ(count, 1) << missing.out;
  // A program that records its arguments: one word, the move, each time.
  input.files = {{"speak", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> spoken.txt\n"}};
  input.executables = {"speak"};
  input.stdin_text = "speech on\nsd 2\ngo\nsd 2\ngo\nquit\n";
  const auto run = RunEngine(input);
  const auto spoken = Lines(run.File("spoken.txt"));
  ASSERT_EQ(spoken.size(), 2u) << run.out;
  static const std::regex move("^1\\|[A-Za-z][A-Za-z0-9+#=-]*$");
  for (const auto& line : spoken) EXPECT_TRUE(std::regex_match(line, move)) << line;
}

#ifdef NDEBUG
TEST(DisplayCommands, PerfReportsTheGeneratorsSpeed) {
  const auto replies = RepliesTo("perf\n");
  ASSERT_FALSE(replies.empty());
  static const std::regex report(
      "generated 80000000 moves, time=[0-9.]+ seconds\n"
      "generated [0-9]+ moves per second\n"
      "generated/made/unmade 80000000 moves, time=[0-9.]+ seconds\n"
      "generated/made/unmade [0-9]+ moves per second\n");
  EXPECT_TRUE(std::regex_match(replies[0], report)) << replies[0];
}
#endif
