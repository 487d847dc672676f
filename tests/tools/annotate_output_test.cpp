// The texts of the three annotation forms: evaluation symbols at their
// boundaries, the two diagrams, the notes and the escaping of game text.
#include "tools/annotate_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "../support/engine_fixture.h"

namespace {

// What a writer puts into a file.
std::string Written(const std::function<void(std::FILE*)>& write) {
  // The stream allocates and grows this buffer itself, and the caller has to free it.
  char* data = nullptr;
  size_t size = 0;
  std::FILE* file = open_memstream(&data, &size);
  write(file);
  // Closing flushes the stream and makes data and size final, so the string is built only
  // afterwards.
  std::fclose(file);
  std::string text(data, size);
  std::free(data);
  return text;
}

// Tests that need a board use this fixture. They read block 0 without setting up a position, so
// they rely on the fixture leaving the start position there.
class AnnotateOutput : public EngineFixture {};

}  // namespace

// Scores are hundredths of a pawn, and each limit belongs to the milder range: 30 is still equal
// and 31 better, 70 better and 71 the upper hand, 150 the upper hand and 151 decisive. The
// negative side mirrors this.
TEST(AnnotateSymbols, BoundariesOfEachRangeFromWhitesView) {
  struct Case {
    int white_view;
    const char *nag, *html, *tex;
  };
  const Case cases[] = {
      {151, "$18", "+-", "\\wdecisive"},    {150, "$16", "+/-", "\\wupperhand"},
      {71, "$16", "+/-", "\\wupperhand"},   {70, "$14", "+=", "\\wbetter"},
      {31, "$14", "+=", "\\wbetter"},       {30, "$10", "=", "\\equal"},
      {-30, "$10", "=", "\\equal"},         {-31, "$15", "=+", "\\bbetter"},
      {-70, "$15", "=+", "\\bbetter"},      {-71, "$17", "-/+", "\\bupperhand"},
      {-150, "$17", "-/+", "\\bupperhand"}, {-151, "$19", "-+", "\\bdecisive"},
      {-32767, "$19", "-+", "\\bdecisive"}, {32767, "$18", "+-", "\\wdecisive"},
  };
  for (const Case& c : cases) {
    // The same score with either side to move, from that side's view.
    for (int wtm : {1, 0}) {
      // The function takes the score from the mover's side, so White's 71 is passed as -71 when
      // Black is to move and must still give "$16".
      const int score = wtm ? c.white_view : -c.white_view;
      EXPECT_STREQ(AnnotateVtoNAG(score, wtm, 0, 0), c.nag) << c.white_view;
      EXPECT_STREQ(AnnotateVtoNAG(score, wtm, 1, 0), c.html) << c.white_view;
      EXPECT_STREQ(AnnotateVtoNAG(score, wtm, 0, 1), c.tex) << c.white_view;
      // With both the HTML and the TeX flag set, TeX wins.
      EXPECT_STREQ(AnnotateVtoNAG(score, wtm, 1, 1), c.tex) << c.white_view;
    }
  }
  // +0.40 for Black to move is -40 from White's view.
  EXPECT_STREQ(AnnotateVtoNAG(40, 0, 0, 0), "$15");
}

// Times are in hundredths of a second. Below a minute the hundredths are shown; from 6000 on the
// text is minutes and seconds, so 9000, or 90 seconds, reads "1:30".
TEST(AnnotateSymbols, TimeText) {
  EXPECT_EQ(AnnotateTimeText(1000), "10.00");
  EXPECT_EQ(AnnotateTimeText(5999), "59.99");
  EXPECT_EQ(AnnotateTimeText(6000), "1:00");
  EXPECT_EQ(AnnotateTimeText(9000), "1:30");
}

// One string holds the special characters of all three forms, so it also shows what each form must
// leave alone: PGN changes only the quote and the backslash, and TeX keeps the angle brackets and
// the quote. The empty braces after the TeX caret, tilde and backslash commands stop them from
// acting on the letter that follows.
TEST(AnnotateEscapes, EachFormEscapesItsOwnSpecialCharacters) {
  const char* text = "a&b<c>\"d\\e{f}$g#h^i_j%k~l";
  EXPECT_EQ(AnnotateEscape(AnnotateForm::kPgn, text), "a&b<c>\\\"d\\\\e{f}$g#h^i_j%k~l");
  EXPECT_EQ(AnnotateEscape(AnnotateForm::kHtml, text), "a&amp;b&lt;c&gt;&quot;d\\e{f}$g#h^i_j%k~l");
  EXPECT_EQ(AnnotateEscape(AnnotateForm::kTex, text),
            "a\\&b<c>\"d\\textbackslash{}e\\{f\\}\\$g\\#h\\^{}i\\_j\\%k\\~{}l");
  // A mate sign is the everyday case, since '#' is special in TeX.
  EXPECT_EQ(AnnotateEscape(AnnotateForm::kTex, "Qxf7#"), "Qxf7\\#");
}

TEST_F(AnnotateOutput, StartPositionDiagrams) {
  const Position& p = shared->blocks[0]->position;
  // Empty dark squares print as '*' and light ones as a blank, so the sixth rank starts with a
  // blank for a6 and the fifth with a star for a5.
  const std::string tex = Written([&](std::FILE* f) { AnnotatePositionTeX(p, 1, f); });
  EXPECT_EQ(tex,
            "\\begin{diagram}\n\\board\n"
            "   {rnbqkbnr}\n   {pppppppp}\n   { * * * *}\n   {* * * * }\n"
            "   { * * * *}\n   {* * * * }\n   {PPPPPPPP}\n   {RNBQKBNR}\n"
            "\\end{diagram}\n\\begin{center} \\begin{nochess}\n  {\\small White to move.\n}\n"
            " \\end{nochess}\\end{center} \n\n\n");
  // The same position is passed with 0 for the side, and the caption turns to Black: the side to
  // move comes from the argument.
  const std::string html = Written([&](std::FILE* f) { AnnotatePositionHTML(p, 0, f); });
  // Searching backwards from index 0 can match only at the start, so this is a prefix test. In the
  // bitmap names the square's colour comes first, then the piece's colour and the piece: "wbr" is
  // the Black rook on light a8.
  EXPECT_EQ(html.rfind("<br>\n<TABLE Border=1 CellSpacing=0 CellPadding=0>\n\n<TR>\n"
                       "<TD><IMG ALT=\"*R\" SRC=\"bitmaps/wbr.gif\"></TD>\n"
                       "<TD><IMG ALT=\"*N\" SRC=\"bitmaps/bbn.gif\"></TD>\n",
                       0),
            0u)
      << html;
  // e4 is light and empty, e1 dark with the White king.
  EXPECT_NE(html.find("<TD><IMG ALT=\" \" SRC=\"bitmaps/wsq.gif\"></TD>"), std::string::npos);
  // Two neighbouring cells are matched together, which ties the king to e1 and the bishop to light
  // f1.
  EXPECT_NE(html.find("<TD><IMG ALT=\"K\" SRC=\"bitmaps/bwk.gif\"></TD>\n"
                      "<TD><IMG ALT=\"B\" SRC=\"bitmaps/wwb.gif\"></TD>"),
            std::string::npos);
  // 45 is the exact length of the expected ending and has to change with it.
  EXPECT_EQ(html.substr(html.size() - 45), "</TR>\n\n</TABLE>\n<H2>Black to move.</H2>\n<BR>\n");
  size_t cells = 0;
  for (size_t at = html.find("<TD>"); at != std::string::npos; at = html.find("<TD>", at + 1))
    cells++;
  EXPECT_EQ(cells, 64u);
  EXPECT_EQ(AnnotateFen(p, shared->blocks[0]->status[0], 1),
            "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

TEST(AnnotateHeader, TagsAndNotesOfEachForm) {
  // The Black rating is empty on purpose: PGN still writes its tag with an empty value, while the
  // TeX title drops it.
  const AnnotateTags tags = {"Ev\"ent", "Site", "2020.01.01", "1",   "A & B",
                             "2100",    "C_D",  "",           "1-0", ""};
  // White moves only, a margin of 50 hundredths (+0.50) and a limit of 1000 (10.00).
  const AnnotateNotes white = {{"w", ""}, 50, 1000};
  const std::string pgn = Written(
      [&](std::FILE* f) { AnnotateGameHeader(AnnotateForm::kPgn, tags, white, "22.0", f); });
  EXPECT_EQ(pgn,
            "[Event \"Ev\\\"ent\"]\n[Site \"Site\"]\n[Date \"2020.01.01\"]\n[Round \"1\"]\n"
            "[White \"A & B\"]\n[WhiteElo \"2100\"]\n[Black \"C_D\"]\n[BlackElo \"\"]\n"
            "[Result \"1-0\"]\n[Annotator \"Bramik v22.0\"]\n"
            "{annotating only white moves.}\n{using a scoring margin of +0.50 pawns.}\n"
            "{search time limit is 10.00}\n\n");
  // With no colour given, the notes name the player. A '}' in the name would end the braced
  // comment early, so it is written as ')'.
  const AnnotateNotes player = {{"", "Sm}ith"}, -100, 9000};
  const std::string html = Written(
      [&](std::FILE* f) { AnnotateGameHeader(AnnotateForm::kHtml, tags, player, "22.0", f); });
  EXPECT_NE(html.find("[White \"A &amp; B\"]<br>\n"), std::string::npos) << html;
  EXPECT_NE(html.find("{annotating for player Sm)ith}<br>\n"
                      "{using a scoring margin of -1.00 pawns.}<br>\n"
                      "{search time limit is 1:30}<br>\n<br>\n"),
            std::string::npos)
      << html;
  // The TeX header carries no notes; that form prints them at the end of the game.
  const std::string tex = Written(
      [&](std::FILE* f) { AnnotateGameHeader(AnnotateForm::kTex, tags, white, "22.0", f); });
  EXPECT_EQ(tex,
            "\\textbf{\\sc A \\& B 2100 -- C\\_D }\\\\\n{\\em Site, 2020.01.01}\\\\\n"
            "{\\small Ev\"ent, Round: 1}\\\\\n\\begin{mainline}{1-0}{Bramik v22.0}\n");
}

TEST_F(AnnotateOutput, MoveLinesAndGameEnd) {
  const Position& p = shared->blocks[0]->position;
  const AnnotateNotes both = {{"bw", ""}, 50, 1000};
  const std::string pgn = Written([&](std::FILE* f) {
    AnnotateWhiteMove(AnnotateForm::kPgn, 1, "e4", f);
    AnnotateEndLine(AnnotateForm::kPgn, f);
    AnnotateLine(AnnotateForm::kPgn, 9, "+0.25", " 1. d4 d5", "$10", f);
    AnnotateEndLine(AnnotateForm::kPgn, f);
    // The true flag repeats the move number with "..." before Black's move, needed here because an
    // annotation has come between the two moves. Moves are right-aligned in eight columns.
    AnnotateBlackMove(AnnotateForm::kPgn, 1, true, "e5", f);
    AnnotateWhiteMove(AnnotateForm::kPgn, 2, "Qxf7#", f);
    // A result that is not a proper PGN result is replaced by '*', so the stray braces never reach
    // the file.
    AnnotateGameEnd(AnnotateForm::kPgn, "1-0 {odd}", p, 0, both, f);
  });
  EXPECT_EQ(pgn,
            "  1.      e4\n                ({9:+0.25}  1. d4 d5 $10)\n\n"
            "  1.     ...      e5\n  2.   Qxf7#\n       * \n");
  // An ordinary line becomes a variation environment, while a suggested line stays in parentheses
  // and says so in its label.
  const std::string tex = Written([&](std::FILE* f) {
    AnnotateWhiteMove(AnnotateForm::kTex, 2, "Qxf7#", f);
    AnnotateLine(AnnotateForm::kTex, 9, "Mat01", " 2. Qxf7#", "\\wdecisive", f);
    AnnotateSuggestedLine(AnnotateForm::kTex, 9, "Mat01", " Qxf7#", "\\wdecisive", f);
    AnnotateGameEnd(AnnotateForm::kTex, "1-0", p, 0, both, f);
  });
  EXPECT_NE(tex.find("  2.  Qxf7\\#"), std::string::npos) << tex;
  // The labels are set outside the chess notation, which would read ':'
  // and '-' as move signs.
  EXPECT_NE(tex.find("   \\begin{variation}\\begin{nochess}\\{9:Mat01\\}\\end{nochess}  2. "
                     "Qxf7\\# \\wdecisive\n"
                     "   \\end{variation}\n"),
            std::string::npos)
      << tex;
  EXPECT_NE(tex.find("                (\\begin{nochess}\\{suggested 9:Mat01\\}\\end{nochess} "
                     "Qxf7\\# \\wdecisive)\\\\\n"),
            std::string::npos)
      << tex;
  // "bw" selects both colours, and the notes left out of the TeX header follow the closed main
  // line.
  EXPECT_NE(tex.find("\\end{mainline}\n\\begin{flushright}{\\small annotating both black and "
                     "white moves.\\\\\nusing a scoring margin of +0.50 pawns.\\\\\n"
                     "search time limit is 10.00\\\\\n } \\end{flushright}"),
            std::string::npos)
      << tex;
  // The document ends with the footer, once, not with each game.
  EXPECT_EQ(tex.find("\\end{document}"), std::string::npos);
}
