// The PGN reader. It keeps one line of the file and a cursor into it and
// hands out one item per call. Blanks are every control character and the
// space, so files with carriage returns, tabs, vertical tabs or form feeds
// read like any other. A word is cut where a comment or variation opens
// ("e4{good}" is the move e4 and then a comment); ";" comments to the end
// of the line, and a line starting with "%" is an escape line, skipped.
//
// Lines are read whole, whatever their length: collections that hold a game
// on one line are common, and a line cut into pieces would cut a move at the
// edge of each piece.
//
// A FEN tag sets up the game's start position as the "setboard" command
// does, through the same set-up function (SetUpGame).
#include "book/pgn.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/notation.h"
#include "board/setboard.h"
#include "console/input.h"
#include "console/print.h"

int pgn_suggested_percent = 0;
int pgn_fen_tags = 0;

namespace {

constexpr int kCandidateSize = 65;     // a move found in a comment: 64 characters
constexpr int kCommentLineLimit = 99;  // lines a comment may span before it is reported

// The current line, with its terminator; it grows to the longest line read.
std::vector<char> input_line(1, 0);
const char* cursor = input_line.data();
int lines_read = 0;
int data = 0;
// A line already read that the next call starts with (a new game met inside
// a comment that never closed).
bool line_waiting = false;
PgnLineReader console_reader = nullptr;

bool Blank(char c) { return c != 0 && static_cast<unsigned char>(c) <= ' '; }
bool Letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool Opens(char c) { return c == '{' || c == '('; }
bool Bracket(char c) { return std::strchr("{}()[]", c) != nullptr && c != 0; }
bool Castling(const char* word) {
  return std::strcmp(word, "0-0") == 0 || std::strcmp(word, "0-0-0") == 0;
}
const char* SkipMoveNumber(const char* word) {
  while (*word && std::strchr("0123456789.", *word)) word++;
  return word;
}

void CopyValue(char* to, const char* from, size_t length) {
  if (length > kPgnValueSize - 1) length = kPgnValueSize - 1;
  std::memcpy(to, from, length);
  to[length] = 0;
}

// The next line of the file, without its newline, however long it is;
// false at the end of the file.
bool NextLine(std::FILE* file) {
  input_line.clear();
  if (file == stdin && console_reader) {
    char line[kBufferSize];
    line[0] = 0;
    if (console_reader(line, kBufferSize) < 0) {
      input_line.push_back(0);
      cursor = input_line.data();
      return false;
    }
    line[kBufferSize - 1] = 0;
    input_line.assign(line, line + std::strlen(line));
  } else {
    int c;
    while ((c = std::getc(file)) != EOF && c != '\n') input_line.push_back(static_cast<char>(c));
    if (c == EOF && input_line.empty()) {
      input_line.push_back(0);
      cursor = input_line.data();
      return false;
    }
  }
  input_line.push_back(0);
  cursor = input_line.data();
  lines_read++;
  return true;
}

// A line that opens with a tag pair ([Name "value"...): where a new game
// starts.
bool StartsTagPair(const char* line) {
  while (Blank(*line)) line++;
  if (*line++ != '[' || !Letter(*line)) return false;
  while (Letter(*line) || (*line >= '0' && *line <= '9') || *line == '_') line++;
  while (Blank(*line)) line++;
  return *line == '"';
}

void SkipBlanks() {
  while (Blank(*cursor)) cursor++;
}

// The next word of the line into `word` (cut where a comment or variation
// opens, unless it begins there); false when the line has no more words.
bool NextWord(char* word, size_t size) {
  SkipBlanks();
  if (!*cursor) return false;
  size_t n = 0;
  const char* start = cursor;
  while (*cursor && !Blank(*cursor) && !(cursor > start && Opens(*cursor))) {
    if (n + 1 < size) word[n++] = *cursor;
    cursor++;
  }
  word[n] = 0;
  return true;
}

// A tag line: its value goes into the tag it names (names compared whole,
// so "WhiteElo" or "WhiteRatingDiff" never land in "White"). Backslash
// escapes in the value are undone, as "savegame" writes them.
int Tag(const char* line) {
  const char* open = std::strchr(line, '"');
  if (!open || !std::strchr(open + 1, '"')) return kPgnTag;
  const char* name = line + 1;
  while (Blank(*name)) name++;
  size_t name_length = 0;
  while (name + name_length < open && !Blank(name[name_length])) name_length++;
  char value[kPgnValueSize];
  size_t n = 0;
  for (const char* c = open + 1; *c && *c != '"'; c++) {
    if (*c == '\\' && (c[1] == '"' || c[1] == '\\')) c++;
    if (n < kPgnValueSize - 1) value[n++] = *c;
  }
  value[n] = 0;
  struct Target {
    const char* name;
    char* value;
  };
  static const Target targets[] = {
      {"Event", pgn_event},        {"Site", pgn_site},          {"Round", pgn_round},
      {"Date", pgn_date},          {"WhiteElo", pgn_white_elo}, {"White", pgn_white},
      {"BlackElo", pgn_black_elo}, {"Black", pgn_black},        {"Result", pgn_result},
  };
  for (const Target& t : targets) {
    if (std::strlen(t.name) == name_length && std::strncmp(name, t.name, name_length) == 0) {
      CopyValue(t.value, value, n);
      return kPgnTag;
    }
  }
  if (name_length == 3 && std::strncmp(name, "FEN", 3) == 0) {
    // The value's words, split as the command splits its line.
    nargs = ReadParse(value, args, " \t;=");
    SetUpGame(shared->blocks[0], nargs, args);
    pgn_fen_tags++;
    return -2;  // the caller goes on with the next item
  }
  return kPgnTag;
}

// A comment or variation that opens at the cursor, skipped to where it
// closes. With `annotate`, the first move word inside it is kept in
// `candidate`. Returns false at the end of the file.
//
// One that spans more than 100 lines is reported once and still skipped to
// its end, so that its text is never taken for moves. A brace left open by
// mistake would then swallow the rest of the file; after the report, a line
// that opens with a tag pair ends the skip instead and starts the next game.
bool SkipComment(std::FILE* file, char* candidate) {
  int braces = 0, parens = 0, brackets = 0;
  const int start_line = lines_read;
  bool reported = false;
  candidate[0] = 0;
  for (;;) {
    while (*cursor) {
      const char c = *cursor;
      if (Bracket(c)) {
        cursor++;
        if (c == '{') braces++;
        if (c == '}' && braces > 0) braces--;
        if (!braces) {
          if (c == '(') parens++;
          if (c == ')' && parens > 0) parens--;
          if (c == '[') brackets++;
          if (c == ']' && brackets > 0) brackets--;
        }
        if (!braces && !parens && !brackets) return true;
        continue;
      }
      if (Blank(c)) {
        cursor++;
        continue;
      }
      if (!braces && c == ';') {  // a line comment inside a variation
        cursor += std::strlen(cursor);
        break;
      }
      char token[kCandidateSize];
      size_t n = 0;
      for (; *cursor && !Blank(*cursor) && !Bracket(*cursor); cursor++)
        if (n < kCandidateSize - 1) token[n++] = *cursor;
      token[n] = 0;
      if (!candidate[0]) {
        const char* rest = SkipMoveNumber(token);
        if (Castling(token) || Letter(*rest) || Castling(rest)) CopyValue(candidate, token, n);
      }
    }
    if (!reported && lines_read - start_line > kCommentLineLimit) {
      Print(kPrintAll, "ERROR.  comment spans over 100 lines, starting at line %d\n", start_line);
      reported = true;
    }
    if (!NextLine(file)) return false;
    if (reported && StartsTagPair(cursor)) {
      line_waiting = true;
      data = 0;
      return true;
    }
  }
}

// The percentage of a "{play N}" comment right after the move word.
int SuggestedPercent() {
  const char* rest = cursor;
  while (Blank(*rest)) rest++;
  if (*rest != '{') return 0;
  const char* close = std::strchr(rest, '}');
  const char* play = std::strstr(rest, "play");
  if (!close || !play || play > close) return 0;
  return std::atoi(play + 4);
}

}  // namespace

void SetPgnConsoleReader(PgnLineReader reader) { console_reader = reader; }

int ReadPGN(std::FILE* file, int mode) {
  if (!file) {
    pgn_suggested_percent = 0;
    lines_read = 0;
    data = 0;
    line_waiting = false;
    input_line.assign(1, 0);
    cursor = input_line.data();
    return 0;
  }
  if (mode == kPgnLineNumber) return lines_read;
  pgn_suggested_percent = 0;
  if (mode == kPgnSkipLine) {
    data = 0;
    mode = kPgnNormal;
  }
  char word[kBufferSize];  // the item goes into buffer: a longer word is cut
  char candidate[kCandidateSize];
  for (;;) {
    if (!data) {
      if (!line_waiting && !NextLine(file)) return kPgnEnd;
      line_waiting = false;
      const char* line = input_line.data();
      if (line[0] == '%') continue;  // an escape line
      SkipBlanks();
      if (*cursor == '[') {
        std::snprintf(buffer, sizeof buffer, "%s", line);
        const int tag = Tag(line);
        if (tag != -2) return tag;
        continue;  // the FEN tag's line holds nothing else
      }
      data = 1;
    }
    SkipBlanks();
    if (*cursor == ';') cursor += std::strlen(cursor);
    if (Opens(*cursor)) {
      if (!SkipComment(file, candidate)) return kPgnEnd;
      if (mode == kPgnAnnotate && candidate[0]) {
        std::snprintf(buffer, sizeof buffer, "%s", candidate);
        return kPgnSideMove;
      }
      continue;
    }
    if (!NextWord(word, sizeof word)) {
      data = 0;
      continue;
    }
    const char* rest = Castling(word) ? word : SkipMoveNumber(word);
    if (Letter(*rest) || std::strchr(rest, '-')) {
      std::snprintf(buffer, sizeof buffer, "%s", rest);
      pgn_suggested_percent = SuggestedPercent();
      return kPgnMove;
    }
  }
}

Move ReadNextMove(SearchState* tree, const char* text, int ply, int wtm) {
  const char* rest = text;
  if (!Castling(text))
    while (*rest && std::strchr("0123456789./-", *rest)) rest++;
  if (!Letter(*rest) && !Castling(rest)) return 0;
  if (std::strcmp(rest, "exit") == 0) return -1;
  char move[kMoveTextSize];
  std::snprintf(move, sizeof move, "%s", rest);
  return InputMove(tree, move, ply, wtm, 1, 0);
}
