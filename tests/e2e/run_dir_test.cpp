// The directory `make run` starts the engine in (run/ of the build tree): the
// book built from the whole game collection, the help file and the board
// pictures, so that a user's first game opens from the book and "help"
// answers. Builds with sanitizers make no such directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::ReadWholeFile;
using e2e::Replies;
using e2e::RunEngine;

#ifdef BRAMIK_RUN_DIR

namespace {

const std::filesystem::path kRunDir = BRAMIK_RUN_DIR;
const std::filesystem::path kSourceDir = BRAMIK_SOURCE_DIR;

}  // namespace

TEST(RunDirectory, HoldsTheHelpFileAndTheBoardPictures) {
  ASSERT_TRUE(std::filesystem::exists(kRunDir / "bramik.hlp")) << kRunDir;
  EXPECT_TRUE(ReadWholeFile(kRunDir / "bramik.hlp") == ReadWholeFile(kSourceDir / "bramik.hlp"));
  int pictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir / "bitmaps")) {
    const auto copy = kRunDir / "bitmaps" / entry.path().filename();
    ASSERT_TRUE(std::filesystem::exists(copy)) << copy;
    EXPECT_TRUE(ReadWholeFile(copy) == ReadWholeFile(entry.path())) << copy;
    pictures++;
  }
  EXPECT_EQ(pictures, 26);
}

TEST(RunDirectory, TheFirstGameOpensFromTheBookAndHelpAnswers) {
  const std::string book = ReadWholeFile(kRunDir / "book.bin");
  ASSERT_GT(book.size(), 131076u) << kRunDir / "book.bin";
  // The engine plays on copies: learning writes into its book.
  EngineInput input;
  input.files = {{"book.bin", book}, {"bramik.hlp", ReadWholeFile(kRunDir / "bramik.hlp")}};
  input.stdin_text = "help\ne4\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_EQ(run.out.find("unable to open book file [./book.bin]"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("book is disabled"), std::string::npos) << run.out;
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u) << run.out;
  EXPECT_EQ(replies[0].rfind("Bramik plays chess", 0), 0u) << replies[0];
  // The collection's four main answers to 1.e4, and one of them played.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(replies[1], m, std::regex("\n *book moves \\{([^}]*)\\}\n")))
      << run.out;
  const std::string moves = m[1];
  for (const char* move : {"c5", "e5", "e6", "c6"})
    EXPECT_NE(moves.find(move), std::string::npos) << moves;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("Black\\(1\\): ([a-zA-Z0-9]+) \n")))
      << run.out;
  EXPECT_NE(moves.find(m[1].str()), std::string::npos) << run.out;
}

#else

TEST(RunDirectory, MadeOnlyByBuildsWithoutSanitizers) {
  GTEST_SKIP() << "this build makes no run directory";
}

#endif
