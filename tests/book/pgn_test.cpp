// The PGN reader item by item, on small files with the forms real
// collections use.
#include "book/pgn.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "../support/engine_fixture.h"
#include "board/notation.h"
#include "console/input.h"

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
  for (int guard = 0; guard < 100000; guard++) {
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

// A comment or variation of more than 100 lines is reported once; the rest
// of it is still skipped, so the move words in its text are never read.
TEST_F(PgnReader, AnOverLongCommentIsReportedAndStillSkipped) {
  std::string comment = "1. e4 {";
  std::string variation = "1. e4 (1. d4 d5";
  for (int i = 0; i < 120; i++) {
    comment += "Nf3 would lose 2. Nc3 too\n";
    variation += "\n2. c4 e6";
  }
  comment += "} 1... e5 2. Nf3\n";
  variation += ") 1... e5 2. Nf3\n";
  for (const std::string& text : {comment, variation}) {
    testing::internal::CaptureStdout();
    const std::string words = Words(Items(text));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(words, "e4 e5 Nf3");
    EXPECT_EQ(out, "ERROR.  comment spans over 100 lines, starting at line 1\n");
  }
  testing::internal::CaptureStdout();
  const std::string in_comment = Words(Items(comment, kPgnAnnotate));
  const std::string in_variation = Words(Items(variation, kPgnAnnotate));
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(in_comment, "e4 ^Nf3 e5 Nf3");
  EXPECT_EQ(in_variation, "e4 ^d4 e5 Nf3");
}

// A brace left open would swallow every game after it: once the comment has
// been reported, the next game's tags end it.
TEST_F(PgnReader, ANeverClosedCommentEndsAtTheNextGame) {
  std::string text = "[Event \"First\"]\n\n1. e4 {never closed\n";
  for (int i = 0; i < 120; i++) text += "Nf3 Nc3 [%clk 0:01:00]\n";
  text += "\n[Event \"Next\"]\n[Site \"There\"]\n\n1. d4 d5 *\n";
  testing::internal::CaptureStdout();
  const auto items = Items(text);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(Words(items), "e4 d4 d5");
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[2].kind, kPgnTag);
  EXPECT_STREQ(pgn_event, "Next");
  EXPECT_STREQ(pgn_site, "There");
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

namespace {

// Knights out and back, `plies` half-moves with move numbers: a long game
// whose words are easy to list.
struct Movetext {
  std::string text;
  std::string words;
};
Movetext KnightShuffle(int plies) {
  static const char* const kCycle[] = {"Nf3", "Nf6", "Ng1", "Ng8"};
  Movetext m;
  for (int i = 0; i < plies; i++) {
    if (i % 2 == 0) m.text += std::to_string(i / 2 + 1) + ". ";
    m.text += std::string(kCycle[i % 4]) + " ";
    m.words += std::string(i ? " " : "") + kCycle[i % 4];
  }
  m.text += "1/2-1/2";
  m.words += " /2-1/2";
  return m;
}

// The text with blanks in front, so that a move word runs across the 511th
// character, where a reader of 511-character pieces would cut it.
std::string AcrossTheOldEdge(const std::string& text) {
  constexpr size_t kEdge = 511;
  for (size_t pad = 0; pad < 16; pad++) {
    const std::string line = std::string(pad, ' ') + text;
    const size_t start = line.find_last_of(' ', kEdge - 1) + 1;
    if (line[kEdge - 1] != ' ' && line[kEdge] != ' ' &&
        std::isalpha(static_cast<unsigned char>(line[start])) != 0)
      return line;
  }
  ADD_FAILURE() << "no padding puts a move on the edge";
  return text;
}

// The movetext of a real game with a clock comment after every move, as
// servers write it, the whole game on one line.
std::string WithClocks(const std::string& movetext) {
  std::string line, word;
  std::istringstream in(movetext);
  while (in >> word) {
    line += word + ' ';
    if (std::isalpha(static_cast<unsigned char>(word[0])) != 0)
      line += "{ [%eval 0.17] [%clk 0:04:59] } ";
  }
  return line;
}

constexpr const char* kOperaGame =
    "1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7\n"
    "8. Nc3 c6 9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7\n"
    "14. Rd1 Qe6 15. Bxd7+ Nxd7 16. Qb8+ Nxb8 17. Rd8# 1-0\n";
constexpr const char* kOperaWords =
    "e4 e5 Nf3 d6 d4 Bg4 dxe5 Bxf3 Qxf3 dxe5 Bc4 Nf6 Qb3 Qe7 Nc3 c6 Bg5 b5 Nxb5 cxb5 Bxb5+ "
    "Nbd7 O-O-O Rd8 Rxd7 Rxd7 Rd1 Qe6 Bxd7+ Nxd7 Qb8+ Nxb8 Rd8# -0";

}  // namespace

TEST_F(PgnReader, LinesOfAnyLengthLoseNoMove) {
  const Movetext shuffle = KnightShuffle(200);
  const Movetext marathon = KnightShuffle(1200);
  std::string opera_one_line = kOperaGame;
  for (char& c : opera_one_line)
    if (c == '\n') c = ' ';
  const std::string long_value(600, 'x');
  struct Case {
    const char* what;
    std::string text;
    std::string words;
  };
  const Case cases[] = {
      {"a move across the old edge", AcrossTheOldEdge(shuffle.text) + "\n", shuffle.words},
      {"a line of several thousand characters", marathon.text + "\n", marathon.words},
      {"a game on one line", opera_one_line + "\n", kOperaWords},
      {"a game on one line with clocks", WithClocks(kOperaGame) + "\n", kOperaWords},
      {"the same game wrapped", kOperaGame, kOperaWords},
      {"a long line without a newline at the end", marathon.text, marathon.words},
      {"a long comment on the line", "e4 {" + long_value + " Nf3 " + long_value + "} e5\n",
       "e4 e5"},
      {"a long tag line", "[Annotator \"" + long_value + "\"]\n\n1. e4 e5\n", "e4 e5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Words(Items(c.text)), c.words) << c.what;
  }
  EXPECT_EQ(Words(Items(WithClocks(kOperaGame) + "\n", kPgnAnnotate)), kOperaWords);
}

// Line numbers (the ones book creation names in its error lines) count
// lines of the file, however long.
TEST_F(PgnReader, LineNumbersCountWholeLines) {
  const std::string text = "[Event \"x\"]\n" + KnightShuffle(1200).text + "\nNc3\n";
  std::FILE* file = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  ReadPGN(nullptr, 0);
  int item;
  while ((item = ReadPGN(file, kPgnNormal)) != kPgnEnd && std::strcmp(buffer, "Nc3") != 0) {
  }
  EXPECT_EQ(item, kPgnMove);
  EXPECT_EQ(ReadPGN(file, kPgnLineNumber), 3);
  std::fclose(file);
}

// Tag values past the old edge: cut to their room, escapes undone, and
// nothing of the line is read as a move.
TEST_F(PgnReader, LongTagLinesStayTags) {
  const std::string value(700, 'v');
  const auto items = Items("[Event \"" + value + "\"]\n[White \"A \\\"B\\\" " + value +
                           "\"]\n[Black \"C\"]\n\n1. e4\n");
  EXPECT_EQ(Words(items), "e4");
  EXPECT_EQ(items.size(), 4u);
  EXPECT_EQ(std::string(pgn_event), value.substr(0, kPgnValueSize - 1));
  EXPECT_EQ(std::string(pgn_white), "A \"B\" " + value.substr(0, kPgnValueSize - 7));
  EXPECT_STREQ(pgn_black, "C");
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
