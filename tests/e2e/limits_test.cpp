// Over-long input: lines, words, paths and file names are cut to their
// limits, never written past them, and the engine carries on.
#include <gtest/gtest.h>

#include <string>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::RunEngine;

namespace {
const std::string kStart =
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n";
}

TEST(Limits, OverLongLinesAreCutAndTheNextLineIsIntact) {
  for (size_t length : {511u, 512u, 600u, 4095u, 4096u, 5000u, 100000u}) {
    const auto run = RunEngine("#" + std::string(length - 1, 'x') + "\nsavepos\nquit\n");
    const auto replies = Replies(run.out);
    ASSERT_GE(replies.size(), 2u) << length;
    EXPECT_EQ(replies[1], kStart) << length;
    EXPECT_EQ(run.exit_code, 0) << length;
  }
}

TEST(Limits, TheKeptPartOfALongLineIsStillACommand) {
  // 511 characters are kept: the command word and its file name survive.
  const std::string line = "savepos kept.txt" + std::string(2000, ' ');
  const auto run = RunEngine(line + "\nquit\n");
  EXPECT_TRUE(run.Exists("kept.txt"));
  // The log shows the line as it was handed out: cut to 511 characters.
  const auto log = run.File("log.001");
  EXPECT_NE(log.find("White(1): " + line.substr(0, 511) + "\n"), std::string::npos);
  EXPECT_EQ(log.find("White(1): " + line.substr(0, 512)), std::string::npos);
  EXPECT_EQ(log.find(line.substr(0, 512)), std::string::npos);
}

TEST(Limits, LongWordsAndManyWordsAreBounded) {
  const std::string long_word = "savepos " + std::string(300, 'w');
  std::string many_words = "savepos";
  for (int i = 0; i < 400; i++) many_words += " a";
  const auto run =
      RunEngine(long_word + "\n" + many_words + "\nsetboard " + std::string(400, '8') + "\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  // The word was cut to 127 characters: that is the file written.
  EXPECT_TRUE(run.Exists(std::string(127, 'w')));
  // A file name of several words is refused, not cut to its first word.
  EXPECT_NE(run.out.find("usage:  savepos [filename|*]\n"), std::string::npos);
  EXPECT_FALSE(run.Exists("a"));
}

TEST(Limits, LongArgumentsAndRcLinesAreBounded) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {"bookpath " + std::string(1000, 'p'), std::string(3000, 'z')};
  input.files = {
      {"bramik.rc", "tbpath " + std::string(2000, 't') + "\n" + std::string(2000, 'r') + "\n"}};
  const auto run = RunEngine(input);
  // The book directory was cut to 127 characters.
  EXPECT_NE(run.out.find("unable to open book file [" + std::string(127, 'p') + "/book.bin]"),
            std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Limits, LongUnknownArgumentIsReportedCut) {
  EngineInput input;
  input.stdin_text = "quit\n";
  input.args = {std::string(3000, 'z')};
  const auto run = RunEngine(input);
  EXPECT_NE(
      run.out.find("ERROR \"" + std::string(511, 'z') + "\" is unknown command-line option\n"),
      std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Limits, LastLineWithoutNewlineIsStillRead) {
  const auto run = RunEngine("savepos last.txt");
  EXPECT_TRUE(run.Exists("last.txt"));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Limits, NulBytesAndCarriageReturnsDoNotCutLines) {
  const auto run =
      RunEngine(std::string("savepos\r\nsave", 13) + std::string(1, '\0') + "pos x\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0], kStart);
  EXPECT_EQ(run.exit_code, 0);
}
