// The EPD command glue through the real binary: the banner, the parameter
// rule with its messages, the commands without a body, the fault line, and
// exact matching of the command words.
#include <gtest/gtest.h>

#include <string>

#include "run_engine.h"

using e2e::RunEngine;

TEST(EpdGlue, BannerComesOnceBeforeTheEnginesOwn) {
  const auto run = RunEngine("quit\n");
  const auto kit = run.out.find("EPD Kit revision date: 1996.04.21\n");
  ASSERT_NE(kit, std::string::npos);
  EXPECT_EQ(run.out.find("EPD Kit revision date", kit + 1), std::string::npos);
  EXPECT_LT(kit, run.out.find("Bramik v"));
}

TEST(EpdGlue, CommandsWithoutABodyAndTheParameterRule) {
  struct Case {
    const char* line;
    const char* reply;
  };
  const Case cases[] = {
      {"epdnoop", ""},
      {"epdnoop any words at all", ""},
      {"epdcert", ""},
      {"epdcert x y", ""},
      {"epdtest",
       "This command is not yet implemented.\n"
       "EG fault: a problem occurred during epdtest processing\n"},
      {"epdtest x",
       "This command takes no parameters.\n"
       "EG fault: a problem occurred during epdtest processing\n"},
      {"epdcics host",
       "This command takes two parameters\n"
       "EG fault: a problem occurred during epdcics processing\n"},
      {"epdcics host 5000",
       "This command is not yet implemented.\n"
       "EG fault: a problem occurred during epdcics processing\n"},
      {"epdlink a b c",
       "This command takes two parameters\n"
       "EG fault: a problem occurred during epdlink processing\n"},
      {"epdlpgn game.pgn",
       "This command is not yet implemented.\n"
       "EG fault: a problem occurred during epdlpgn processing\n"},
      {"epdlpgn",
       "This command takes one parameter.\n"
       "EG fault: a problem occurred during epdlpgn processing\n"},
      {"epdenum 1 a",
       "This command takes three parameters\n"
       "EG fault: a problem occurred during epdenum processing\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunEngine(std::string(c.line) + "\nquit\n");
    const auto replies = e2e::Replies(run.out);
    ASSERT_GE(replies.size(), 2u) << c.line;
    EXPECT_EQ(replies[0], c.reply) << c.line;
    EXPECT_EQ(run.exit_code, 0) << c.line;
  }
}

// Only the exact words are EPD commands; anything else goes to the engine.
TEST(EpdGlue, CommandWordsMatchExactly) {
  for (const char* line : {"EPDNOOP", "epdnoopx", "epdnoo"}) {
    const auto run = RunEngine(std::string(line) + "\nquit\n");
    const auto replies = e2e::Replies(run.out);
    ASSERT_GE(replies.size(), 2u);
    EXPECT_EQ(replies[0].find("EG fault"), std::string::npos) << line;
    EXPECT_NE(replies[0], "") << line;  // the engine answers it as a bad move
  }
}
