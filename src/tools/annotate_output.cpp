// Annotated PGN, HTML and LaTeX: the texts of each form.
#include "tools/annotate_output.h"

#include <cstring>

#include "console/format.h"

namespace {

// The line-end text of header and variation lines.
const char* LineEnd(AnnotateForm form) {
  // PGN takes the default and gets an empty string, so callers can print the result in front of
  // their own newline without testing the form.
  switch (form) {
    case AnnotateForm::kHtml:
      return "<br>";
    case AnnotateForm::kTex:
      return "\\\\";
    default:
      return "";
  }
}

// Board letters by board code + 6 (Black king .. White king).
constexpr char kBoardLetters[] = "kqrbnp PNBRQK";

// Piece codes run from -6 to 6 and index the string after adding 6: -6 gives index 0, 'k', and 6
// gives index 12, 'K'. An empty square (0) gives the blank in the middle. A code outside that
// range would read past the letters.
char BoardLetter(int piece) { return kBoardLetters[piece + 6]; }

// The square of file f and rank r (from 0 at a1) is dark when f + r is even.
bool Dark(int square) { return ((square & 7) + (square >> 3)) % 2 == 0; }

// Returns null when the colour word names no side, as with the "" that goes with a player name.
// Callers test for null and then write no note.
const char* PlayerNote(const AnnotateWho& who) {
  // Both colours have to be tested first: each of the two words also contains a 'b', so the strchr
  // test below would report Black only.
  if (!std::strcmp(who.color, "bw") || !std::strcmp(who.color, "wb"))
    return "annotating both black and white moves.";
  if (std::strchr(who.color, 'b')) return "annotating only black moves.";
  if (std::strchr(who.color, 'w')) return "annotating only white moves.";
  return nullptr;
}

// The player note of PGN and HTML: a comment, so a player's name loses any
// brace that would end it.
void WriteBracedNotes(AnnotateForm form, const AnnotateNotes& notes, std::FILE* file) {
  const char* e = LineEnd(form);
  if (const char* note = PlayerNote(notes.who)) std::fprintf(file, "{%s}%s\n", note, e);
  if (notes.who.player[0]) {
    std::string name = AnnotateEscape(form, notes.who.player);
    // Runs after the escape, which for PGN and HTML adds no braces, so only braces of the name
    // itself are changed: "A {B}" becomes "A (B)".
    for (char& c : name)
      if (c == '{' || c == '}') c = c == '{' ? '(' : ')';
    std::fprintf(file, "{annotating for player %s}%s\n", name.c_str(), e);
  }
  std::fprintf(file, "{using a scoring margin of %s pawns.}%s\n",
               DisplayEvaluationKibitz(notes.margin, 1), e);
  // The second line end stands on a line of its own and sets the notes apart from the moves.
  std::fprintf(file, "{search time limit is %s}%s\n%s\n", AnnotateTimeText(notes.time).c_str(), e,
               e);
}

// Moves need escaping only in LaTeX ("#" of a mate).
std::string MoveText(AnnotateForm form, const char* move) {
  return form == AnnotateForm::kTex ? AnnotateEscape(form, move) : std::string(move);
}

// The result after the moves: in annotated PGN a termination marker, so any
// other tag value becomes the unknown result.
std::string ResultText(AnnotateForm form, const char* result) {
  // HTML and LaTeX show the result as plain text, so there the tag value may be anything and only
  // needs escaping.
  if (form != AnnotateForm::kPgn) return AnnotateEscape(form, result);
  for (const char* marker : {"1-0", "0-1", "1/2-1/2", "*"})
    if (!std::strcmp(result, marker)) return result;
  return "*";
}

}  // namespace

// Makes one pass over the source text and appends to a separate string, so characters added by an
// escape are not escaped again. In HTML "a<b" becomes "a&lt;b", and the new '&' stays as it is.
std::string AnnotateEscape(AnnotateForm form, const char* text) {
  std::string out;
  for (const char* p = text; *p; p++) {
    const char c = *p;
    switch (form) {
      case AnnotateForm::kPgn:
        if (c == '"' || c == '\\') out += '\\';
        out += c;
        break;
      case AnnotateForm::kHtml:
        if (c == '&')
          out += "&amp;";
        else if (c == '<')
          out += "&lt;";
        else if (c == '>')
          out += "&gt;";
        else if (c == '"')
          out += "&quot;";
        else
          out += c;
        break;
      case AnnotateForm::kTex:
        // The backslash, '^' and '~' need replacements of their own because a backslash in front
        // of them means something else in TeX: a line break or an accent. The empty group gives
        // the accent nothing to sit on, so the next letter is left alone. The strchr test cannot
        // match its terminating zero, since the loop stops before c is 0.
        if (c == '\\')
          out += "\\textbackslash{}";
        else if (c == '^')
          out += "\\^{}";
        else if (c == '~')
          out += "\\~{}";
        else if (std::strchr("{}$&#_%", c))
          out.append(1, '\\').append(1, c);
        else
          out += c;
        break;
    }
  }
  return out;
}

// Walks the ranks from 8 down to 1, as FEN orders them, while the board array starts at a1. Only
// the board, the castling rights, the en passant square and the side to move enter the text.
std::string AnnotateFen(const Position& position, const PlyStatus& status, int wtm) {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int f = 0; f < 8; f++) {
      const int piece = position.board[rank * 8 + f];
      if (!piece) {
        empty++;
        continue;
      }
      // The run of empty squares has to be written before the piece that ends it. A rank with just
      // a White king on its e-file gives '4', 'K' and then, from the test after the loop, '3'.
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += BoardLetter(piece);
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  fen += wtm ? " w " : " b ";
  // Values below zero count as no rights. Without the clamp the bit tests below would go wrong,
  // because -1 has both low bits set and would read as both rights. Index 1 is White, index 0
  // Black.
  const int w = status.castle[1] > 0 ? status.castle[1] : 0;
  const int b = status.castle[0] > 0 ? status.castle[0] : 0;
  if (w & 1) fen += 'K';
  if (w & 2) fen += 'Q';
  if (b & 1) fen += 'k';
  if (b & 2) fen += 'q';
  if (!w && !b) fen += '-';
  fen += ' ';
  // Zero means no en passant square, which is unambiguous because a1 can never be one. For 20, the
  // file is 20 & 7 = 4, 'e', and the rank is 20 >> 3 = 2, '3', giving "e3".
  if (status.enpassant) {
    fen += static_cast<char>('a' + (status.enpassant & 7));
    fen += static_cast<char>('1' + (status.enpassant >> 3));
  } else {
    fen += '-';
  }
  return fen + " 0 1";
}

// Turns the score to White's view first, since the symbols name the side that is better, not the
// side to move. With Black to move, a score of 40 becomes -40, fails the -31 bound, passes -71 and
// yields "$15". The returned pointer refers to a string literal and needs no freeing.
const char* AnnotateVtoNAG(int score, int wtm, int html, int tex) {
  struct Symbol {
    int above;  // the symbol of scores above this, from White's view
    const char *nag, *html, *tex;
  };
  // Must stay in descending order, because the first bound the score exceeds decides. The negative
  // bounds are one lower so that the strict comparison treats both sides alike: 30 and -30 are
  // both equal, while 31 is "+=" and -31 is "=+".
  static const Symbol kSymbols[] = {
      {150, "$18", "+-", "\\wdecisive"}, {70, "$16", "+/-", "\\wupperhand"},
      {30, "$14", "+=", "\\wbetter"},    {-31, "$10", "=", "\\equal"},
      {-71, "$15", "=+", "\\bbetter"},   {-151, "$17", "-/+", "\\bupperhand"},
  };
  static const Symbol kLowest = {0, "$19", "-+", "\\bdecisive"};
  const int s = wtm ? score : -score;
  const Symbol* found = &kLowest;
  for (const Symbol& symbol : kSymbols) {
    if (s > symbol.above) {
      found = &symbol;
      break;
    }
  }
  // The LaTeX flag wins over the HTML flag, and with neither set the NAG is returned.
  return tex ? found->tex : html ? found->html : found->nag;
}

std::string AnnotateTimeText(int centiseconds) {
  char text[32];
  // 5999 gives "59.99" and 6000 gives "1:00". From one minute on, the hundredths are dropped:
  // 12345 is 2 whole minutes and 123 % 60 = 3 seconds, "2:03".
  if (centiseconds < 6000)
    std::snprintf(text, sizeof text, "%.2f", centiseconds / 100.0);
  else
    std::snprintf(text, sizeof text, "%u:%02u", static_cast<unsigned>(centiseconds / 6000),
                  static_cast<unsigned>(centiseconds / 100 % 60));
  return text;
}

void AnnotateHeaderHTML(const char* name, std::FILE* file) {
  std::fprintf(file, "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"\n");
  std::fprintf(file, "          \"http://www.w3.org/TR/REC-html40/loose.dtd\">\n");
  std::fprintf(file, "<HTML>\n");
  std::fprintf(file, "<HEAD><TITLE>%s</TITLE>\n",
               AnnotateEscape(AnnotateForm::kHtml, name).c_str());
  std::fprintf(file,
               "<BODY BGColor=\"#ffffff\" text=\"#000000\" link=\"#0000ee\" "
               "vlink=\"#551a8b\">\n");
}

// The mainline environment defined here takes the result and the commentator as arguments and
// prints them when it ends. AnnotateGameHeader opens it for each game and AnnotateGameEnd closes
// it, so a change to its arguments has to be made in both places.
void AnnotateHeaderTeX(std::FILE* file) {
  static const char* const kLines[] = {
      "\\documentclass[12pt,twocolumn]{article}\n",
      "% This is a LaTeX file generated by Bramik \n",
      "% You must have the \"chess12\" package to typeset this file.\n",
      "\n",
      "\\usepackage{times}\n",
      "\\usepackage{a4wide}\n",
      "\\usepackage{chess}\n",
      "\\usepackage{bdfchess}\n",
      "\\usepackage[T1]{fontenc}\n",
      "\n",
      "\\setlength{\\columnsep}{7mm}\n",
      "\\setlength{\\parindent}{0pt}\n",
      "\n",
      "% Macros for variations and diagrams:\n",
      "\\newenvironment{mainline}[2]{\\bf\\newcommand{\\result}{#1}%\n",
      "\\newcommand{\\commentator}{#2}\\begin{chess}}%\n",
      "{\\end{chess}\\finito{\\result}{\\commentator}}\n",
      "\\newenvironment{variation}{[\\begingroup\\rm\\ignorespaces}%\n",
      "{\\endgroup]\\ignorespaces\\newline}\n",
      "\\newcommand{\\finito}[2]{{\\bf\\hfill#1\\hfill[#2]\\par}}\n",
      "\\setlength{\\parindent}{0pt}\n",
      "\\newenvironment{diagram}{\\begin{nochess}}{$$\\showboard$$\\end{nochess}}\n",
      "\n\n\\begin{document}\n\n",
  };
  // The lines go out through fputs because they contain '%', which fprintf would take as a format.
  for (const char* line : kLines) std::fputs(line, file);
}

// Closes the BODY and HTML elements that AnnotateHeaderHTML leaves open.
void AnnotateFooterHTML(std::FILE* file) { std::fputs("</BODY>\n</HTML>\n", file); }

// Ends the document environment begun by the last entry of AnnotateHeaderTeX.
void AnnotateFooterTeX(std::FILE* file) { std::fputs("\n\n\\end{document}\n", file); }

// Writes one picture per square, with the file name built from the square's colour and the man on
// it. A White knight on a light square is "wwn.gif" and an empty dark square "bsq.gif". Rank 8
// comes first, so White is at the bottom.
void AnnotatePositionHTML(const Position& position, int wtm, std::FILE* file) {
  std::fputs("<br>\n<TABLE Border=1 CellSpacing=0 CellPadding=0>\n\n", file);
  for (int rank = 7; rank >= 0; rank--) {
    std::fputs("<TR>\n", file);
    for (int f = 0; f < 8; f++) {
      const int square = rank * 8 + f;
      const int piece = position.board[square];
      // The rest of the array is zero, so the text stays terminated whether one character is
      // stored (White's "N") or two (Black's "*N").
      char alt[3] = " ";
      char man[3] = "sq";
      if (piece) {
        // The sign of the code selects the letter case, so both cases are fetched whatever the
        // man's colour: upper case for the ALT text, lower case for the file name.
        const char upper = BoardLetter(piece > 0 ? piece : -piece);
        const char lower = BoardLetter(piece > 0 ? -piece : piece);
        if (piece > 0) {
          alt[0] = upper;
        } else {
          alt[0] = '*';
          alt[1] = upper;
        }
        man[0] = piece > 0 ? 'w' : 'b';
        man[1] = lower;
      }
      std::fprintf(file, "<TD><IMG ALT=\"%s\" SRC=\"bitmaps/%c%s.gif\"></TD>\n", alt,
                   Dark(square) ? 'b' : 'w', man);
    }
    std::fputs("</TR>\n\n", file);
  }
  std::fprintf(file, "</TABLE>\n<H2>%s to move.</H2>\n<BR>\n", wtm ? "White" : "Black");
}

void AnnotatePositionTeX(const Position& position, int wtm, std::FILE* file) {
  // The eight braced rows that follow are the arguments of \board. The end of the diagram
  // environment, defined in AnnotateHeaderTeX, then shows the board.
  std::fputs("\\begin{diagram}\n\\board\n", file);
  for (int rank = 7; rank >= 0; rank--) {
    char line[9];
    for (int f = 0; f < 8; f++) {
      const int square = rank * 8 + f;
      const int piece = position.board[square];
      // The package's notation marks an empty dark square with '*' and an empty light one with a
      // blank, so each row has exactly eight characters.
      line[f] = piece ? BoardLetter(piece) : Dark(square) ? '*' : ' ';
    }
    line[8] = 0;
    std::fprintf(file, "   {%s}\n", line);
  }
  std::fprintf(file,
               "\\end{diagram}\n\\begin{center} \\begin{nochess}\n  {\\small %s to move.\n}\n"
               " \\end{nochess}\\end{center} \n\n\n",
               wtm ? "White" : "Black");
}

void AnnotateGameHeader(AnnotateForm form, const AnnotateTags& tags, const AnnotateNotes& notes,
                        const char* version, std::FILE* file) {
  const char* e = LineEnd(form);
  // The returned string is a temporary that lives until the end of the full expression, so its
  // c_str() may be used inside the fprintf call but must not be kept.
  auto v = [form](const char* text) { return AnnotateEscape(form, text); };
  if (form == AnnotateForm::kTex) {
    std::fprintf(file, "\\textbf{\\sc %s %s -- %s %s}%s\n", v(tags.white).c_str(),
                 v(tags.white_elo).c_str(), v(tags.black).c_str(), v(tags.black_elo).c_str(), e);
    std::fprintf(file, "{\\em %s, %s}%s\n", v(tags.site).c_str(), v(tags.date).c_str(), e);
    std::fprintf(file, "{\\small %s, Round: %s}%s\n", v(tags.event).c_str(), v(tags.round).c_str(),
                 e);
    // Leaves the mainline environment open for the moves. The notes are not written here for
    // LaTeX; AnnotateGameEnd adds them after the game.
    std::fprintf(file, "\\begin{mainline}{%s}{Bramik v%s}\n", v(tags.result).c_str(), version);
    return;
  }
  // The HTML page shows the tags as text: its own escapes are enough there.
  const struct {
    const char* name;
    const char* value;
  } kTags[] = {{"Event", tags.event}, {"Site", tags.site},          {"Date", tags.date},
               {"Round", tags.round}, {"White", tags.white},        {"WhiteElo", tags.white_elo},
               {"Black", tags.black}, {"BlackElo", tags.black_elo}, {"Result", tags.result}};
  for (const auto& tag : kTags)
    std::fprintf(file, "[%s \"%s\"]%s\n", tag.name, v(tag.value).c_str(), e);
  // SetUp "1" tells a PGN reader that a FEN tag gives the start position, so the two are written
  // together or not at all.
  if (form == AnnotateForm::kPgn && tags.fen[0])
    std::fprintf(file, "[SetUp \"1\"]\n[FEN \"%s\"]\n", tags.fen);
  std::fprintf(file, "[Annotator \"Bramik v%s\"]%s\n", version, e);
  WriteBracedNotes(form, notes, file);
}

// Writes no newline: the line stays open until AnnotateBlackMove completes it or AnnotateEndLine
// ends it.
void AnnotateWhiteMove(AnnotateForm form, int number, const char* move, std::FILE* file) {
  std::fprintf(file, "%3d.%8s", number, MoveText(form, move).c_str());
}

void AnnotateBlackMove(AnnotateForm form, int number, bool own_line, const char* move,
                       std::FILE* file) {
  const std::string text = MoveText(form, move);
  // The dots fill the same eight columns as White's move, so Black's move stands in the same
  // column in both cases.
  if (own_line)
    std::fprintf(file, "%3d.%s%8s\n", number, "     ...", text.c_str());
  else
    std::fprintf(file, "%8s\n", text.c_str());
}

void AnnotateEndLine(AnnotateForm form, std::FILE* file) {
  std::fprintf(file, "%s\n", LineEnd(form));
}

namespace {

// Inside the game the chess package reads ':' as a move sign ("..."), '-' as
// a dash and the piece letters as figurines; a label set in its "nochess"
// environment reads as written ("{10:-0.28}", "{suggested 10:+0.28}").
std::string TexLabel(const char* words, int depth, const char* score) {
  return std::string("\\begin{nochess}\\{") + words + std::to_string(depth) + ":" + score +
         "\\}\\end{nochess}";
}

}  // namespace

void AnnotateLine(AnnotateForm form, int depth, const char* score, const char* variation,
                  const char* nag, std::FILE* file) {
  if (form == AnnotateForm::kTex) {
    // The variation environment prints the square brackets itself, so no parentheses are written
    // here as they are for the other forms.
    std::fprintf(file, "   \\begin{variation}%s", TexLabel("", depth, score).c_str());
    std::fprintf(file, " %s", MoveText(form, variation).c_str());
    std::fprintf(file, " %s\n   \\end{variation}\n", nag);
    return;
  }
  // In PGN the braces make depth and score a comment and the parentheses make the whole line a
  // variation, which is why the symbol has to come before the closing one.
  std::fprintf(file, "                ({%d:%s}", depth, score);
  std::fprintf(file, " %s", variation);
  std::fprintf(file, " %s)%s\n", nag, LineEnd(form));
}

void AnnotateSuggestedLine(AnnotateForm form, int depth, const char* score, const char* moves,
                           const char* nag, std::FILE* file) {
  const std::string text = MoveText(form, moves);
  if (form == AnnotateForm::kTex)
    std::fprintf(file, "                (%s", TexLabel("suggested ", depth, score).c_str());
  else
    std::fprintf(file, "                ({suggested %d:%s}", depth, score);
  // No blank is put before the text, because the moves already begin with one; AnnotateLine has to
  // add its own.
  std::fprintf(file, "%s", text.c_str());
  std::fprintf(file, " %s)%s\n", nag, LineEnd(form));
}

void AnnotateLinesDone(AnnotateForm form, std::FILE* file) {
  if (form == AnnotateForm::kHtml) std::fputs("<br>\n", file);
}

void AnnotateGameEnd(AnnotateForm form, const char* result, const Position& position, int wtm,
                     const AnnotateNotes& notes, std::FILE* file) {
  const char* e = LineEnd(form);
  std::fprintf(file, "\n       %s %s\n", ResultText(form, result).c_str(), e);
  if (form == AnnotateForm::kHtml) std::fprintf(file, "%s\n", e);
  // PGN and HTML are finished here, as their notes were already written by AnnotateGameHeader.
  if (form != AnnotateForm::kTex) return;
  AnnotatePositionTeX(position, wtm, file);
  // Ends the environment opened by AnnotateGameHeader, which prints the result and commentator.
  // The diagram has to come before this to stand inside the game.
  std::fputs("\\end{mainline}\n", file);
  std::fputs("\\begin{flushright}{\\small ", file);
  if (const char* note = PlayerNote(notes.who)) std::fprintf(file, "%s%s\n", note, e);
  // The name needs no brace replacement here: the text is not a PGN comment, and the LaTeX escape
  // already handles braces.
  if (notes.who.player[0])
    std::fprintf(file, "annotating for player %s%s\n",
                 AnnotateEscape(form, notes.who.player).c_str(), e);
  std::fprintf(file, "using a scoring margin of %s pawns.%s\n",
               DisplayEvaluationKibitz(notes.margin, 1), e);
  std::fprintf(file, "search time limit is %s%s\n", AnnotateTimeText(notes.time).c_str(), e);
  std::fputs(" } \\end{flushright}", file);
}
