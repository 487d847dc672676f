/*
 * Checks how a typed line finds its command, along with two small text helpers. OptionMatch
 * decides whether a word abbreviates a command name, and Option applies the command table to
 * whatever the global buffer holds, so a line must be copied there before the call.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/input.h"
#include "driver/option.h"

TEST(OptionMatch, AcceptsTheWordAndItsLeadingParts) {
  struct Case {
    const char* command;
    const char* word;
    int match;
  };
  // The typed word must be a prefix of the command, case included. An empty word therefore matches
  // everything, and "perfts" fails for being longer.
  const Case cases[] = {
      {"perft", "perft", 1}, {"perft", "per", 1},  {"perft", "", 1},        {"perft", "perfts", 0},
      {"perft", "Perft", 0}, {"perft", "erft", 0}, {"savepos", "savep", 1}, {".", ".", 1},
      {".", "..", 0},        {"edit", "edx", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OptionMatch(c.command, c.word), c.match) << c.command << " " << c.word;
}

TEST(StrCnt, CountsOneCharacter) {
  EXPECT_EQ(StrCnt("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", '/'), 7);
  EXPECT_EQ(StrCnt("", '/'), 0);
  EXPECT_EQ(StrCnt("a/b", 'x'), 0);
}

TEST(PrintKM, ShowsBytesAndNodesInTheirUnits) {
  struct Case {
    uint64_t amount;
    int units;
    const char* text;
  };
  // Units 1 divides by 1024 and units 0 by 1000. M appears only for exact multiples: 1048576 gives
  // 1M, but 1048577 falls back to 1024K with the remainder dropped.
  const Case cases[] = {
      {49152, 1, "  48K"},   {786432, 1, " 768K"},  {98304, 1, "  96K"},   {10240, 1, "  10K"},
      {1048576, 1, "   1M"}, {3145728, 1, "   3M"}, {1048577, 1, "1024K"}, {1023, 1, " 1023"},
      {0, 1, "    0"},       {1024, 1, "   1K"},    {1000000, 0, "   1M"}, {1500000, 0, "1500K"},
      {999, 0, "  999"},     {1000, 0, "   1K"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::string(PrintKM(c.amount, c.units)), c.text) << c.amount;
}

TEST(Option, MatchesRowsInTableOrder) {
  // Lines answered without touching the game record: empty lines and
  // comments (1), and words that reach a row that is not a command yet, or
  // no row at all (0).
  struct Case {
    const char* line;
    int status;
  };
  const Case cases[] = {
      {"", kOptionDone},         {"   ", kOptionDone},
      {"#", kOptionDone},        {"# perft 5", kOptionDone},
      {";;;", kOptionDone},      {"ed", kOptionUnknown},  // "edit" never matches the bare "ed"
      {"und", kOptionUnknown},                            // "undo" is exact
      {"perfx", kOptionUnknown}, {".", kOptionUnknown},   // only under xboard
      {"Quit", kOptionUnknown},                           // case-sensitive
      {"xyzzy", kOptionUnknown},
  };
  for (const auto& c : cases) {
    std::snprintf(buffer, sizeof buffer, "%s", c.line);
    // The null tree limits this table to lines that are settled before a handler would use it.
    EXPECT_EQ(Option(nullptr), c.status) << '"' << c.line << '"';
  }
}
