// Commands of the opening book and of book learning: "book" and the
// creation form, "bookw", "show book", "learn" and the opponent lists
// ("list"). They read the words and leave the work to the book code.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_command.h"
#include "book/book_file.h"
#include "book/book_learn.h"
#include "book/book_settings.h"
#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/opponents.h"
#include "driver/option.h"
#include "driver/option_handlers.h"

namespace {

// "list <name> ...": the list a name stands for, or null.
char (*OpponentList(const char* name))[kOpponentNameSize] {
  struct Named {
    const char* name;
    char (*list)[kOpponentNameSize];
  };
  static const Named lists[] = {{"AK", AK_list}, {"B", B_list},   {"C", C_list},
                                {"GM", GM_list}, {"IM", IM_list}, {"SP", SP_list}};
  for (const Named& l : lists)
    if (std::strcmp(name, l.name) == 0) return l.list;
  return nullptr;
}

// A file of a special player: `dir`/`name` with `suffix` added unless the
// name holds it; it must open for reading. False (after the message) when
// the path does not fit or the file cannot be opened.
bool PlayerFile(const char* dir, const char* name, const char* suffix, const char* what,
                char* path) {
  const char* add = std::strstr(name, suffix) ? "" : suffix;
  const int n = std::snprintf(path, kOpponentFileSize, "%s/%s%s", dir, name, add);
  if (n < 0 || n >= kOpponentFileSize) {
    Print(kPrintAll, "ERROR  %s file name %s is too long\n", what, name);
    return false;
  }
  std::FILE* file = std::fopen(path, "r");
  if (!file) {
    Print(kPrintAll, "ERROR  %s file %s can not be opened\n", what, path);
    return false;
  }
  std::fclose(file);
  return true;
}

void ShowList(const char* name, char (*list)[kOpponentNameSize]) {
  Print(128, "%s List:\n", name);
  const bool special = list == SP_list;
  for (int i = 0; i < kOpponentListSize; i++) {
    if (!list[i][0]) continue;
    Print(128, "%s", list[i]);
    if (special && SP_opening_filename[i][0]) Print(128, "  book=%s", SP_opening_filename[i]);
    if (special && SP_personality_filename[i][0])
      Print(128, "  personality=%s", SP_personality_filename[i]);
    Print(128, "\n");
  }
}

}  // namespace

int CommandBook(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;");
  if (nargs > 1 && std::strcmp(args[1], "create") == 0 && OptionBusy()) return kOptionBusy;
  BookUp(tree, nargs, args);
  return kOptionDone;
}

int CommandCreate(SearchState* tree) { return CommandBook(tree); }

int CommandBookw(SearchState*) {
  if (nargs < 2) {
    Print(128, "frequency (freq)..............%4.2f\n", book_weight_freq);
    Print(128, "static evaluation (eval)......%4.2f\n", book_weight_eval);
    Print(128, "learning (learn)..............%4.2f\n", book_weight_learn);
    return kOptionDone;
  }
  // A weight is a plain decimal number; NaN or a huge value would spoil every
  // later choice of book move.
  double weight = 0;
  if (nargs > 2 && !ReadDecimal(args[2], -1000, 1000, &weight)) {
    std::printf("usage:  bookw freq|eval|learn <weight>\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  const float value = static_cast<float>(weight);
  if (std::strcmp(args[1], "freq") == 0) book_weight_freq = value;
  if (std::strcmp(args[1], "eval") == 0) book_weight_eval = value;
  if (std::strcmp(args[1], "learn") == 0) book_weight_learn = value;
  return kOptionDone;
}

int CommandShow(SearchState*) {
  if (nargs < 2) {
    std::printf("usage:  show book\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  if (OptionMatch("book", args[1])) {
    show_book = !show_book;
    Print(128, show_book ? "show book statistics\n" : "don't show book statistics\n");
  }
  return kOptionDone;
}

int CommandLearn(SearchState*) {
  if (nargs != 2) return kOptionDone;
  if (OptionMatch("clear", args[1])) {
    if (!LearnClear())
      Print(kPrintAll, "ERROR!  book.bin is not open for writing, nothing cleared.\n");
    return kOptionDone;
  }
  int value = 0;
  // Any number is taken: bit 0 is search learning, bit 1 result learning
  // (rc and personality files say "learn 7", the default).
  if (!ReadInt(args[1], INT_MIN, INT_MAX, &value)) {
    std::printf("usage:  learn clear|<n>\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  learning = value;
  Print(128, learning & 1 ? "book learning enabled\n" : "book learning disabled\n");
  Print(128, learning & 2 ? "result learning enabled\n" : "result learning disabled\n");
  return kOptionDone;
}

int CommandList(SearchState*) {
  char(*list)[kOpponentNameSize] = nargs > 1 ? OpponentList(args[1]) : nullptr;
  if (!list) {
    std::printf("usage:  list AK|B|C|GM|IM|SP [+|-name] ...\n");
    std::fflush(stdout);
    return kOptionDone;
  }
  const char* list_name = args[1];
  if (nargs == 2) {
    ShowList(list_name, list);
    return kOptionDone;
  }
  int entry = -1;  // the SP entry added in this line
  for (int i = 2; i < nargs; i++) {
    const char* word = args[i];
    if (word[0] == '-') {
      for (int k = 0; k < kOpponentListSize; k++) {
        if (list[k][0] && std::strcmp(list[k], word + 1) == 0) {
          list[k][0] = 0;
          Print(128, "%s removed from %s list.\n", word + 1, list_name);
          break;
        }
      }
    } else if (word[0] == '+') {
      const char* name = word + 1;
      if (std::strlen(name) >= static_cast<size_t>(kOpponentNameSize)) {
        Print(128, "ERROR!  name %s is too long for the %s list\n", name, list_name);
        continue;
      }
      for (int k = 0; k < kOpponentListSize; k++)
        if (list[k][0] && std::strcmp(list[k], name) == 0) {
          Print(128, "Warning: %s is already in %s list.\n", name, list_name);
          break;
        }
      int free = -1;
      for (int k = 0; k < kOpponentListSize && free < 0; k++)
        if (!list[k][0]) free = k;
      if (free < 0) {
        Print(128, "ERROR!  %s list is full at %d entries\n", list_name, kOpponentListSize);
        continue;
      }
      std::snprintf(list[free], kOpponentNameSize, "%s", name);
      Print(128, "%s added to %s list.\n", name, list_name);
      if (list == SP_list) entry = free;
    } else if (std::strcmp(word, "clear") == 0) {
      for (int k = 0; k < kOpponentListSize; k++) list[k][0] = 0;
    } else if (entry >= 0 && i + 1 < nargs &&
               (std::strcmp(word, "book") == 0 || std::strcmp(word, "personality") == 0)) {
      const bool book = std::strcmp(word, "book") == 0;
      char path[kOpponentFileSize];
      if (!PlayerFile(book ? book_path : personality_path, args[++i], book ? ".bin" : ".bpf",
                      book ? "book" : "personality", path))
        return kOptionDone;
      std::memcpy(book ? SP_opening_filename[entry] : SP_personality_filename[entry], path,
                  kOpponentFileSize);
    } else {
      Print(128, "error, name must be preceeded by +/- flag.\n");
    }
  }
  return kOptionDone;
}
