// Commands that move positions, commands and the log between the engine and
// files, and the directory settings.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "board/board.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "book/book_settings.h"
#include "book/pgn.h"
#include "book/pgn_tags.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_clock.h"
#include "driver/option_handlers.h"
#include "driver/pgn_writer.h"
#include "egtb/probe.h"
#include "search/records.h"
#include "search/search_globals.h"

namespace {

// The six-field FEN of a stored start position (board, side, castling, en
// passant, and the two counters it does not keep), as other readers need it.
const char* FullFen(const char* setup) {
  static char fen[4 * INITIAL_POSITION_SIZE + 16];  // room for four words of any length
  char words[4][INITIAL_POSITION_SIZE] = {"", "w", "-", "-"};
  int n = 0;
  for (const char* c = setup; *c && n < 4;) {
    while (*c == ' ' || *c == ';') c++;
    size_t length = 0;
    while (c[length] && c[length] != ' ' && c[length] != ';') length++;
    if (!length) break;
    std::snprintf(words[n++], INITIAL_POSITION_SIZE, "%.*s", static_cast<int>(length), c);
    c += length;
  }
  std::snprintf(fen, sizeof fen, "%s %s %s %s 0 1", words[0], words[1], words[2], words[3]);
  return fen;
}

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

void CopyBounded(char* to, const char* from, size_t size) { std::snprintf(to, size, "%s", from); }

// Splits the line again so that a file name keeps its '/' (the first split
// cuts at '/' in lines with few of them): "savepos dir/pos.txt" writes
// dir/pos.txt, not dir. A name with blanks is refused with the usage line
// rather than cut at the first one.
bool SplitFileName(const char* usage) {
  nargs = ReadParse(buffer, args, " \t=");
  if (nargs <= 2) return true;
  std::printf("%s\n", usage);
  std::fflush(stdout);
  return false;
}

enum PathKind { kBookPath, kPersPath, kLogPath, kTbPath };

// The tablebase directories are looked at only when "egtb" runs: one that
// is missing is said at once, where the user still knows which line named it.
void SetTablebasePath(const char* path) {
  CopyBounded(tb_path, path, PATH_SIZE);
  char list[PATH_SIZE];
  CopyBounded(list, path, sizeof list);
  for (char* directory = std::strtok(list, ",;"); directory;
       directory = std::strtok(nullptr, ",;")) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
      Print(kPrintAll, "ERROR.  tablebase directory %s does not exist\n", directory);
  }
}

int SetPath(PathKind kind) {
  // The book files are opened at start-up only, so a later change of these
  // directories is worth a warning; it still takes effect where the directory
  // is used afterwards (the next game's log, "log on", personality files, the
  // players' books).
  if (kind != kTbPath && log_file)
    Print(kPrintAll, "ERROR -- this must be used on command line only\n");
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
    SetTablebasePath(path);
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
    if (!output) {
      std::printf("unable to open %s for write.\n", output_name);
      std::fflush(stdout);
      return;
    }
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

// The PGN of the game so far: tags, the start position when it is not the
// normal one, and the moves from the history file, in lines of about 60.
void WriteGame(std::FILE* out) {
  WritePgnTags(out);
  char first[kWordSize];
  const bool black_starts = (shared->move_number > 1 || !wtm) &&
                            ReadHistoryRecord(0, first, sizeof first) &&
                            std::strcmp(first, "pass") == 0;
  if (initial_position[0])
    std::fprintf(out, "[FEN \"%s\"]\n[SetUp \"1\"]\n", FullFen(initial_position));
  else if (black_starts)
    std::fprintf(
        out, "[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1\"]\n[SetUp \"1\"]\n");
  std::fprintf(out, "\n");
  const int last = 2 * (shared->move_number - 1) - 1 + (1 - wtm);
  char line[256] = "";
  size_t length = 0;
  auto append = [&](const char* text) {
    const int n = std::snprintf(line + length, sizeof line - length, "%s", text);
    if (n > 0)
      length += static_cast<size_t>(n) < sizeof line - length ? static_cast<size_t>(n)
                                                              : sizeof line - length - 1;
  };
  for (int record = black_starts ? 1 : 0; record <= last; record++) {
    char move[kWordSize];
    if (!ReadHistoryRecord(record, move, sizeof move)) break;
    char number[32];
    if (record == 1 && black_starts) {
      append("1... ");
    } else if (record % 2 == 0) {
      std::snprintf(number, sizeof number, "%d. ", record / 2 + 1);
      append(number);
    }
    append(move);
    append(" ");
    if (length > 59) {
      std::fprintf(out, "%s\n", line);
      length = 0;
      line[0] = 0;
    }
  }
  std::fprintf(out, "%s%s\n", line, pgn_result);
}

// "read" from the console: the prompt, then a line of the shared input.
int ConsoleLine(char* line, int) {
  std::printf("read.%s(%d): ", wtm ? "White" : "Black", shared->move_number);
  std::fflush(stdout);
  return Read(1, line);
}

// "log on": a new pair of log and game files under the next number. The
// moves played so far go into the new game file too, so that the game can
// still be taken back, replayed and saved; when the new files cannot be made
// the old ones stay in use.
void StartNewLog() {
  char old_log[FILENAME_SIZE], old_history[FILENAME_SIZE];
  std::memcpy(old_log, log_filename, sizeof old_log);
  std::memcpy(old_history, history_filename, sizeof old_history);
  const int n = InitializeGetLogID();
  std::FILE* history = nullptr;
  if (SetGameFileNames(n)) history = std::fopen(history_filename, "w+");
  if (!history) {
    std::printf("ERROR, unable to open game history file %s, keeping %s\n", history_filename,
                old_history);
    std::fflush(stdout);
    std::memcpy(log_filename, old_log, sizeof old_log);
    std::memcpy(history_filename, old_history, sizeof old_history);
    return;
  }
  if (history_file) {
    std::fflush(history_file);
    std::rewind(history_file);
    char bytes[4096];
    size_t n_read;
    while ((n_read = std::fread(bytes, 1, sizeof bytes, history_file)) > 0)
      std::fwrite(bytes, 1, n_read, history);
    std::fflush(history);
    std::fclose(history_file);
  }
  history_file = history;
  if (log_file) std::fclose(log_file);
  log_file = std::fopen(log_filename, "w");
}

}  // namespace

int CommandSavegame(SearchState*) {
  if (!SplitFileName("usage:  savegame [filename]")) return kOptionDone;
  std::FILE* out = stdout;
  if (nargs > 1) {
    out = std::fopen(args[1], "w");
    if (!out) {
      std::printf("unable to open %s for write.\n", args[1]);
      std::fflush(stdout);
      return kOptionDone;
    }
  }
  WriteGame(out);
  if (out != stdout) std::fclose(out);
  std::printf("PGN save complete.\n");
  std::fflush(stdout);
  return kOptionDone;
}

int CommandRead(SearchState* tree) {
  const bool from_here = std::strcmp(args[0], "reada") == 0;
  nargs = ReadParse(buffer, args, " \t=");
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  std::FILE* file = nullptr;
  if (nargs < 2) {
    std::printf("type \"exit\" to terminate.\n");
    std::fflush(stdout);
  } else {
    file = std::fopen(args[1], "r");
    if (!file) {
      std::printf("file %s does not exist.\n", args[1]);
      std::fflush(stdout);
      return kOptionDone;
    }
  }
  if (!from_here) {
    InitializeChessBoard(&tree->status[0]);
    wtm = 1;
    shared->move_number = 1;
  }
  ReadPGN(nullptr, 0);
  SetPgnConsoleReader(ConsoleLine);
  std::FILE* source = file ? file : stdin;
  for (;;) {
    const int item = ReadPGN(source, kPgnNormal);
    if (item < 0) break;
    if (item == kPgnTag) continue;
    if (std::strcmp(buffer, "exit") == 0) break;
    const Move move = ReadNextMove(tree, buffer, 0, wtm);
    if (move <= 0) continue;
    const char* san = OutputMove(tree, move, 0, wtm);
    if (file) {
      std::printf("%s ", san);
      if (!wtm && shared->move_number % 8 == 0) std::printf("\n");
      std::fflush(stdout);
    }
    WriteHistoryRecord(2 * (shared->move_number - 1) + (1 - wtm), san);
    MakeMoveRoot(tree, move, wtm);
    wtm = !wtm;
    if (wtm) shared->move_number++;
  }
  SharedState& s = *shared;
  s.moves_out_of_book = 0;
  SetMovesToNextControl();
  std::printf("NOTICE: %d moves to next time control\n", s.clock_moves_left);
  s.root_side = !wtm;
  if (file) {
    std::printf("\n");
    std::fclose(file);
  }
  std::fflush(stdout);
  return kOptionDone;
}

int CommandSavepos(SearchState* tree) {
  if (!SplitFileName("usage:  savepos [filename|*]")) return kOptionDone;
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
  if (CommandFileDepth() >= kMaxCommandFileDepth) {
    Print(kPrintAll, "ERROR.  command files nested too deeply, %s not read\n", args[1]);
    return kOptionDone;
  }
  if (RefuseInputFile(args[1], "command file")) return kOptionDone;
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
  // In analysis mode "exit" belongs to the analysis loop.
  if (analyze_mode) return kOptionUnknown;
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
    StartNewLog();
  } else if (std::strcmp(args[1], "off") == 0) {
    if (log_file) std::fclose(log_file);
    log_file = nullptr;
    char name[FILENAME_SIZE + PATH_SIZE];
    std::snprintf(name, sizeof name, "%s/log.%03d", log_path, log_id - 1);
    std::remove(name);
  } else if (args[1][0] >= '0' && args[1][0] <= '9') {
    int n = 0;
    if (!ReadInt(args[1], 1, 999, &n)) return Usage("usage:  log on|off|n [filename]");
    if (log_id == 0) log_id = n;
  } else {
    // "+20" or "-20": the last lines of the log.
    int lines = 0;
    if (!ReadInt(args[1], INT_MIN, INT_MAX, &lines) || lines < 0)
      return Usage("usage:  log on|off|n [filename]");
    LogTail(lines, nargs > 2 ? args[2] : nullptr);
  }
  return kOptionDone;
}

int CommandLogpath(SearchState*) { return SetPath(kLogPath); }
int CommandPerspath(SearchState*) { return SetPath(kPersPath); }
int CommandBookpath(SearchState*) { return SetPath(kBookPath); }
int CommandTbpath(SearchState*) { return SetPath(kTbPath); }
