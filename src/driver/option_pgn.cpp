// The game's PGN tags ("pgn", "tags") and titled positions of test files
// ("load").
#include <cstdio>
#include <cstring>
#include <ctime>

#include "book/pgn.h"
#include "console/input.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "driver/pgn_writer.h"

namespace {

// Keeps the PGN tags of the current game and sets up titled positions from test files. The tags
// live in global arrays that one command fills word by word and a writer prints in a fixed order,
// with the date taken from the clock at that moment. Loading a position reuses the global command
// line: each line read from the file replaces buffer, args and nargs, and the matching one is run
// through Option like a typed command.
constexpr int kLoadLineSize = 128;  // test-file lines are read in pieces of 127

// A tag line; a quote or backslash in the value is escaped so that the
// value cannot end the tag early.
void WriteTag(std::FILE* out, const char* name, const char* value) {
  std::fprintf(out, "[%s \"", name);
  for (const char* c = value; *c; c++) {
    if (*c == '"' || *c == '\\') std::fputc('\\', out);
    std::fputc(*c, out);
  }
  std::fprintf(out, "\"]\n");
}

// "pgn Event Club Match 7": the words from args[first] on, each followed by
// a blank, cut to what the tag holds.
void JoinWords(char* tag, int first) {
  size_t length = 0;
  tag[0] = 0;
  for (int i = first; i < nargs; i++) {
    // snprintf returns the length the word needed, not what was stored. A word that does not fit
    // is kept in part and ends the loop, so length stays below kPgnValueSize and the unsigned
    // subtraction cannot wrap. "Club Match 7" gives lengths 5, 11 and 13.
    const int n = std::snprintf(tag + length, kPgnValueSize - length, "%s ", args[i]);
    if (n < 0 || static_cast<size_t>(n) >= kPgnValueSize - length) break;
    length += static_cast<size_t>(n);
  }
}

// Returns false at end of file or on a read error. A line longer than 127 characters comes back in
// pieces, each parsed as a line of its own.
bool ReadLoadLine(std::FILE* file) {
  if (!std::fgets(buffer, kLoadLineSize, file)) return false;
  if (char* newline = std::strchr(buffer, '\n')) *newline = 0;
  if (char* cr = std::strchr(buffer, '\r')) *cr = ' ';
  nargs = ReadParse(buffer, args, " \t;\n");
  return true;
}

}  // namespace

void WritePgnTags(std::FILE* out) {
  std::time_t now = std::time(nullptr);
  std::tm today = {};
  // If localtime fails, today stays zeroed and the date prints as 1900.01.00.
  if (const std::tm* local = std::localtime(&now)) today = *local;
  char date[32];
  std::snprintf(date, sizeof date, "%4d.%02d.%02d", today.tm_year + 1900, today.tm_mon + 1,
                today.tm_mday);
  WriteTag(out, "Event", pgn_event);
  WriteTag(out, "Site", pgn_site);
  WriteTag(out, "Date", date);
  WriteTag(out, "Round", pgn_round);
  WriteTag(out, "White", pgn_white);
  WriteTag(out, "WhiteElo", pgn_white_elo);
  WriteTag(out, "Black", pgn_black);
  WriteTag(out, "BlackElo", pgn_black_elo);
  WriteTag(out, "Result", pgn_result);
}

int CommandTags(SearchState*) {
  WritePgnTags(stdout);
  std::fflush(stdout);
  return kOptionDone;
}

int CommandPgn(SearchState*) {
  if (nargs < 3) {
    std::printf("usage:  pgn <tag> <value>\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  const char* tag = args[1];
  if (std::strcmp(tag, "Event") == 0) JoinWords(pgn_event, 2);
  if (std::strcmp(tag, "Site") == 0) JoinWords(pgn_site, 2);
  if (std::strcmp(tag, "White") == 0) JoinWords(pgn_white, 2);
  if (std::strcmp(tag, "Black") == 0) JoinWords(pgn_black, 2);
  // The round and the ratings are single words, so they take args[2] alone and get no trailing
  // blank.
  if (std::strcmp(tag, "Round") == 0) std::snprintf(pgn_round, kPgnValueSize, "%s", args[2]);
  if (std::strcmp(tag, "WhiteElo") == 0) std::snprintf(pgn_white_elo, kPgnValueSize, "%s", args[2]);
  if (std::strcmp(tag, "BlackElo") == 0) std::snprintf(pgn_black_elo, kPgnValueSize, "%s", args[2]);
  return kOptionDone;
}

int CommandLoad(SearchState* tree) {
  // Splits the command again so that '=' separates words too; the check below uses this new count.
  nargs = ReadParse(buffer, args, " \t=");
  if (nargs < 3) {
    std::printf("usage:  load <filename> <title>\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  char title[kWordSize];
  // The title must be copied out first, because ReadLoadLine overwrites args.
  std::snprintf(title, sizeof title, "%s", args[2]);
  std::FILE* file = std::fopen(args[1], "r");
  if (!file) {
    std::printf("file does not exist.\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  bool found = false;
  // Testing found first keeps the line after the match unread for the next loop. The title may
  // stand anywhere in the line, so "12" also matches "title 112".
  while (!found && ReadLoadLine(file))
    found = nargs > 0 && std::strcmp(args[0], "title") == 0 && std::strstr(buffer, title);
  while (found && ReadLoadLine(file)) {
    if (nargs > 0 && std::strcmp(args[0], "setboard") == 0) {
      // buffer and args still hold the setboard line here, which is what Option executes.
      Option(tree);
      break;
    }
  }
  std::fclose(file);
  return kOptionDone;
}
