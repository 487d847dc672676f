// Commands that move positions, commands and the log between the engine and
// files, and the directory settings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/setboard.h"
#include "driver/globals.h"
#include "driver/input.h"
#include "driver/log_files.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "driver/print.h"

namespace {

// The set-up line of the game position, without "setboard " and newline:
// board ranks 8 to 1, side to move, castling rights, en passant square.
void SetupLine(const SearchState* tree, char* line, size_t size) {
  static const char white_men[] = "PNBRQK";
  static const char black_men[] = "pnbrqk";
  char text[128];
  size_t n = 0;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int man = tree->position.board[rank * 8 + file];
      if (man == 0) {
        empty++;
        continue;
      }
      if (empty) text[n++] = static_cast<char>('0' + empty);
      empty = 0;
      text[n++] = man > 0 ? white_men[man - 1] : black_men[-man - 1];
    }
    if (empty) text[n++] = static_cast<char>('0' + empty);
    if (rank > 0) text[n++] = '/';
  }
  text[n++] = ' ';
  text[n++] = wtm ? 'w' : 'b';
  text[n++] = ' ';
  const int white_castle = tree->status[0].castle[white] > 0 ? tree->status[0].castle[white] : 0;
  const int black_castle = tree->status[0].castle[black] > 0 ? tree->status[0].castle[black] : 0;
  if (white_castle & 1) text[n++] = 'K';
  if (white_castle & 2) text[n++] = 'Q';
  if (black_castle & 1) text[n++] = 'k';
  if (black_castle & 2) text[n++] = 'q';
  if (!white_castle && !black_castle) {
    text[n++] = ' ';
    text[n++] = '-';
  }
  const int ep = tree->status[0].enpassant;
  if (ep) {
    text[n++] = ' ';
    text[n++] = static_cast<char>('a' + File(ep));
    text[n++] = static_cast<char>('1' + Rank(ep));
  }
  text[n] = 0;
  const size_t kept = n < size - 1 ? n : size - 1;
  std::memcpy(line, text, kept);
  line[kept] = 0;
}

void CopyBounded(char* to, const char* from, size_t size) {
  std::snprintf(to, size, "%s", from);
}

enum PathKind { kBookPath, kPersPath, kLogPath, kTbPath };

int SetPath(PathKind kind) {
  if (kind != kTbPath && log_file) Print(kPrintAll, "ERROR -- this must be used on command line only\n");
  nargs = ReadParse(buffer, args, " \t=");
  if (nargs < 2) {
    std::printf("usage:  bookpath|perspath|logpath|tbpath <path>\n");
    return kOptionDone;
  }
  char path[PATH_SIZE];
  if (std::strchr(args[1], '(') && kind != kPersPath) {
    if (!std::strchr(args[1], ')')) {
      Print(kPrintAll, "ERROR multiple paths must be enclosed in ( and )\n");
      return kOptionDone;
    }
    CopyBounded(path, args[1] + 1, sizeof path);
    if (char* close = std::strchr(path, ')')) *close = 0;
  } else {
    CopyBounded(path, args[1], sizeof path);
  }
  if (std::strstr(args[0], "bookpath"))
    CopyBounded(book_path, path, PATH_SIZE);
  else if (std::strstr(args[0], "perspath"))
    CopyBounded(personality_path, path, PATH_SIZE);
  else if (std::strstr(args[0], "logpath"))
    CopyBounded(log_path, path, PATH_SIZE);
  else if (std::strstr(args[0], "tbpath"))
    CopyBounded(tb_path, path, PATH_SIZE);
  return kOptionDone;
}

// Reads the next piece of a log line (at most 127 characters, a line feed
// removed, a carriage return made a blank); 0 at the end of the file.
int ReadLogPiece(std::FILE* file, char* piece, int size) {
  if (!std::fgets(piece, size, file)) return 0;
  if (char* lf = std::strchr(piece, '\n')) *lf = 0;
  if (char* cr = std::strchr(piece, '\r')) *cr = ' ';
  return 1;
}

void LogTail(int lines, const char* output_name) {
  std::FILE* output = stdout;
  if (output_name) {
    output = std::fopen(output_name, "w");
    if (!output) return;
  }
  std::FILE* log = std::fopen(log_filename, "r");
  if (!log) {
    if (output != stdout) std::fclose(output);
    return;
  }
  char piece[128];
  long count = 0;
  while (count < 99999998 && ReadLogPiece(log, piece, sizeof piece)) count++;
  std::rewind(log);
  const long skip = lines < count ? count - lines : 0;
  for (long i = 0; i < skip && ReadLogPiece(log, piece, sizeof piece); i++) {
  }
  while (ReadLogPiece(log, piece, sizeof piece)) std::fprintf(output, "%s\n", piece);
  std::fclose(log);
  if (output != stdout)
    std::fclose(output);
  else
    std::fflush(stdout);
}

}  // namespace

int CommandSavepos(SearchState* tree) {
  char line[INITIAL_POSITION_SIZE];
  SetupLine(tree, line, sizeof line);
  std::FILE* output = stdout;
  if (nargs > 1) {
    if (std::strcmp(args[1], "*") == 0) {
      CopyBounded(initial_position, line, INITIAL_POSITION_SIZE);
      return kOptionDone;
    }
    output = std::fopen(args[1], "w");
    if (!output) {
      std::printf("unable to open %s for write.\n", args[1]);
      return kOptionDone;
    }
  }
  std::fprintf(output, "setboard %s\n", line);
  if (output != stdout) {
    std::fprintf(output, "exit\n");
    std::fclose(output);
  }
  std::printf("FEN save complete.\n");
  std::fflush(stdout);
  return kOptionDone;
}

int CommandInput(SearchState*) {
  nargs = ReadParse(buffer, args, " \t=");
  if (nargs < 2) {
    std::printf("usage:  input <filename>\n");
    return kOptionDone;
  }
  std::FILE* file = std::fopen(args[1], "r");
  if (!file) {
    std::printf("file does not exist.\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  ReadFromStream(file);
  return kOptionDone;
}

int CommandExit(SearchState*) {
  // In analysis mode "exit" belongs to the analysis loop (0 here) once it exists.
  // Only a command file's pending lines are dropped: lines a front end has
  // already sent on standard input still count.
  ReadFromStandardInput();
  Print(128, "\n");
  return kOptionDone;
}

int CommandLog(SearchState*) {
  if (nargs < 2) {
    std::printf("usage:  log on|off|n [filename]\n");
    return kOptionDone;
  }
  if (std::strcmp(args[1], "on") == 0) {
    const int n = InitializeGetLogID();
    if (!SetGameFileNames(n)) return kOptionDone;
    if (log_file) std::fclose(log_file);
    if (history_file) std::fclose(history_file);
    OpenGameFiles();
  } else if (std::strcmp(args[1], "off") == 0) {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
    char name[FILENAME_SIZE + PATH_SIZE];
    std::snprintf(name, sizeof name, "%s/log.%03d", log_path, log_id - 1);
    std::remove(name);
  } else if (args[1][0] >= '0' && args[1][0] <= '9') {
    if (log_id == 0) {
      const long n = std::strtol(args[1], nullptr, 10);
      if (n >= 1 && n <= 999) log_id = static_cast<int>(n);
    }
  } else {
    LogTail(std::atoi(args[1]), nargs > 2 ? args[2] : nullptr);
  }
  return kOptionDone;
}

int CommandLogpath(SearchState*) { return SetPath(kLogPath); }
int CommandPerspath(SearchState*) { return SetPath(kPersPath); }
int CommandBookpath(SearchState*) { return SetPath(kBookPath); }
int CommandTbpath(SearchState*) { return SetPath(kTbPath); }
