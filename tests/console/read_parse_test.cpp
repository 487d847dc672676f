/*
 * Tests how ReadParse splits a text into the shared args array and returns the word count. The
 * cases cover delimiter runs, clearing of old words, and the limits on word count, word length and
 * text length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/input.h"

namespace {
// Copies the words out of args, since the next ReadParse call overwrites them.
std::vector<std::string> Split(const std::string& text, const char* delimiters) {
  const int n = ReadParse(text.c_str(), args, delimiters);
  return {args, args + n};
}
}  // namespace

TEST(ReadParse, SplitsAtRunsOfDelimiters) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"a;b c", " \t;", {"a", "b", "c"}},
      {"   ", " \t;", {}},
      {"", " \t;", {}},
      {";;\t ;", " \t;", {}},
      {"  perft   4  ", " \t;", {"perft", "4"}},
      {"hash=48K", " \t;=", {"hash", "48K"}},
      {"pgn Event a/b", " \t;=/", {"pgn", "Event", "a", "b"}},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
       " \t;=",
       {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.delimiters), c.words) << c.text;
}

// The second call must clear what the first left in args, so a missing argument reads as empty
// instead of as an old word.
TEST(ReadParse, EmptiesTheWordsItDoesNotFill) {
  Split("one two three", " ");
  Split("x", " ");
  EXPECT_STREQ(args[0], "x");
  EXPECT_STREQ(args[1], "");
  EXPECT_STREQ(args[2], "");
}

TEST(ReadParse, KeepsAtMost255Words) {
  std::string text;
  for (int i = 0; i < 300; i++) text.append("w").append(std::to_string(i)).append(" ");
  // The work area holds 511 characters of the text, so count what fits.
  const int n = ReadParse(text.c_str(), args, " ");
  // Only about 125 of these longer words fit, so this bound is loose.
  EXPECT_LE(n, 255);
  std::string small;
  // At two characters a word, 511 characters hold 256 words, one more than the limit, so here the
  // cap itself decides.
  for (int i = 0; i < 300; i++) small += "x ";
  EXPECT_EQ(ReadParse(small.c_str(), args, " "), 255);
  EXPECT_STREQ(args[254], "x");
  EXPECT_STREQ(args[255], "");
}

TEST(ReadParse, CutsLongWordsAndLongTexts) {
  const std::string word(300, 'a');
  // The 173 characters cut from the long word are dropped, not carried into the next one: "c" is
  // still the third word.
  ASSERT_EQ(ReadParse(("b " + word + " c").c_str(), args, " "), 3);
  EXPECT_EQ(std::string(args[1]), std::string(127, 'a'));
  EXPECT_STREQ(args[2], "c");
  // Only the first 511 characters of a text are split.
  const std::string text = std::string(600, ' ') + "late";
  EXPECT_EQ(ReadParse(text.c_str(), args, " "), 0);
}
