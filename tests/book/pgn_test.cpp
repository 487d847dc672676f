// The PGN reader item by item, on small files with the forms real
// collections use.
#include "book/pgn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/engine_fixture.h"
#include "board/notation.h"
#include "driver/input.h"

namespace {

struct Item {
  int kind;
  std::string text;
  int percent;
};

// Every item of `text` read in `mode`, until the end of the file.
std::vector<Item> Items(const std::string& text, int mode = kPgnNormal) {
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  ReadPGN(nullptr, 0);
  std::vector<Item> items;
  for (int guard = 0; guard < 1000; guard++) {
    const int kind = ReadPGN(file, mode);
    if (kind == kPgnEnd) break;
    items.push_back({kind, kind == kPgnTag ? "" : buffer, pgn_suggested_percent});
  }
  std::fclose(file);
  return items;
}

std::string Words(const std::vector<Item>& items) {
  std::string words;
  for (const Item& item : items) {
    if (item.kind == kPgnTag) continue;
    if (!words.empty()) words += ' ';
    if (item.kind == kPgnSideMove) words += '^';
    words += item.text;
  }
  return words;
}

class PgnReader : public EngineFixture {};

}  // namespace

TEST_F(PgnReader, MoveWordsOfEveryForm) {
  struct Case {
    const char* text;
    const char* words;
  };
  const Case cases[] = {
      {"1. e4 e5 2. Nf3\n", "e4 e5 Nf3"},
      {"12...Nc6 13.Bb5 a6\n", "Nc6 Bb5 a6"},
      {"1.e4 $1 e5 $14 *\n", "e4 e5"},
      {"1. 0-0 0-0-0 O-O\n", "0-0 0-0-0 O-O"},
      {"e4 1-0\n", "e4 -0"},
      {"e4 1/2-1/2\n", "e4 /2-1/2"},
      // comments and variations, also when a word runs into them
      {"e4 (e3 d5) e5\n", "e4 e5"},
      {"e4{good} e5(e6)Nf3\n", "e4 e5 Nf3"},
      {"{Opening} d4\n", "d4"},
      {"e4 {a comment\nover two lines} e5\n", "e4 e5"},
      {"e4 (e3 (d3 d6) d5 {x (y} ) e5\n", "e4 e5"},
      // rest-of-line comments and escape lines
      {"e4 ; e5 is a comment\nNf3\n", "e4 Nf3"},
      {"%escape e5\ne4\n", "e4"},
      // control characters are blanks
      {"e4\x0b"
       "e5\x0c"
       "Nf3\r\nNc6\t\x01 Bb5\n",
       "e4 e5 Nf3 Nc6 Bb5"},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(Items(c.text)), c.words) << c.text;
}

TEST_F(PgnReader, AnnotationModeReturnsTheFirstMoveOfACommentOrVariation) {
  EXPECT_EQ(Words(Items("e4 (e3 d5) e5\n", kPgnAnnotate)), "e4 ^e3 e5");
  EXPECT_EQ(Words(Items("{Nf3} d4\n", kPgnAnnotate)), "^Nf3 d4");
  EXPECT_EQ(Words(Items("e4 (12...Nc6 a6) e5\n", kPgnAnnotate)), "e4 ^12...Nc6 e5");
}

TEST_F(PgnReader, SuggestedPercentGoesWithItsMove) {
  const auto items = Items("e4 {play 30} e5\n");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "e4");
  EXPECT_EQ(items[0].percent, 30);
  EXPECT_EQ(items[1].percent, 0);
}

TEST_F(PgnReader, TagsGoToTheirExactNames) {
  std::snprintf(pgn_white, kPgnValueSize, "x");
  std::snprintf(pgn_event, kPgnValueSize, "x");
  const auto items = Items(
      "[Event \"Club\"]\n[EventDate \"2001.01.01\"]\n[White \"Tal, Mihail\"]\n"
      "[WhiteElo \"2700\"]\n[WhiteRatingDiff \"+5\"]\n[Black \"A \\\"B\\\" C\"]\n"
      "[Result \"1-0\"]\n[NoValue]\n\n1. e4\n");
  EXPECT_EQ(items.size(), 9u);
  EXPECT_STREQ(pgn_event, "Club");
  EXPECT_STREQ(pgn_white, "Tal, Mihail");
  EXPECT_STREQ(pgn_white_elo, "2700");
  EXPECT_STREQ(pgn_black, "A \"B\" C");
  EXPECT_STREQ(pgn_result, "1-0");
}

TEST_F(PgnReader, LongTagValuesAreCut) {
  Items("[Site \"" + std::string(300, 's') + "\"]\n");
  EXPECT_EQ(std::string(pgn_site), std::string(kPgnValueSize - 1, 's'));
}

TEST_F(PgnReader, AnOverLongCommentIsClosed) {
  std::string text = "e4 {";
  for (int i = 0; i < 101; i++) text += "line\n";
  text += "} e5\nNf3\n";
  // The comment ends after 100 lines; what follows is read on.
  const std::string words = Words(Items(text));
  EXPECT_NE(words.find("Nf3"), std::string::npos) << words;
}

TEST_F(PgnReader, EndOfFileInsideACommentEnds) {
  EXPECT_EQ(Words(Items("e4 {never closed\n")), "e4");
  EXPECT_EQ(Words(Items("e4 (d4\n")), "e4");
}

TEST_F(PgnReader, LineNumberAndSkippingTheRestOfALine) {
  std::FILE* file = std::tmpfile();
  const char* text = "e4 e5 Nf3\nNc6 Bb5\n";
  std::fwrite(text, 1, std::strlen(text), file);
  std::rewind(file);
  ReadPGN(nullptr, 0);
  ASSERT_EQ(ReadPGN(file, kPgnNormal), kPgnMove);
  EXPECT_EQ(ReadPGN(file, kPgnLineNumber), 1);
  ASSERT_EQ(ReadPGN(file, kPgnSkipLine), kPgnMove);
  EXPECT_STREQ(buffer, "Nc6");
  EXPECT_EQ(ReadPGN(file, kPgnLineNumber), 2);
  std::fclose(file);
}

TEST_F(PgnReader, NextMoveOfAWord) {
  EXPECT_EQ(ReadNextMove(tree, "exit", 0, 1), -1);
  EXPECT_EQ(ReadNextMove(tree, "1.", 0, 1), 0);
  EXPECT_EQ(ReadNextMove(tree, "*", 0, 1), 0);
  EXPECT_EQ(ReadNextMove(tree, "e5", 0, 1), 0);
  const Move e4 = ReadNextMove(tree, "1.e4", 0, 1);
  ASSERT_NE(e4, 0);
  EXPECT_STREQ(OutputMove(tree, e4, 0, 1), "e4");
  LoadBoard("r3k2r/8/8/8/8/8/8/R3K2R w KQkq");
  const Move castle = ReadNextMove(tree, "0-0", 0, 1);
  ASSERT_GT(castle, 0);
  EXPECT_STREQ(OutputMove(tree, castle, 0, 1), "O-O");
}
