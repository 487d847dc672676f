// Display, information and console commands: the board and the message
// classes ("display"), the program's state ("info"), the help file, the game
// history, the notation, highlighting, the bell, speech, batch mode and the
// move generator's speed ("perf").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "board/board.h"
#include "board/display.h"
#include "board/notation.h"
#include "book/book_settings.h"
#include "console/effects.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "egtb/setup.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/records.h"

namespace {

constexpr int kDisplayBits = 0xfff;  // the message classes "display" can clear

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

// A word that must be exactly "on" or "off": 1, 0, or -1 for anything else.
int OnOff(const char* word) {
  if (!std::strcmp(word, "on")) return 1;
  if (!std::strcmp(word, "off")) return 0;
  return -1;
}

struct DisplayOption {
  const char* set_word;
  int bit;
  const char* set_text;
  const char* clear_word;
  const char* clear_text;
};

// Tested in this order, each setting word before its clearing word: "m"
// selects movenum, "no" notime.
const DisplayOption kDisplayOptions[] = {
    {"time", 1, "display time for moves played in game.\n", "notime",
     "don't display time for moves played in game.\n"},
    {"changes", 2, "display PV each time it changes.\n", "nochanges",
     "don't display PV each time it changes.\n"},
    {"variation", 4, "display PV at end of each iteration.\n", "novariation",
     "don't display PV at end of each iteration.\n"},
    {"stats", 8, "display statistics at end of each search.\n", "nostats",
     "don't.display statistics at end of each search.\n"},
    {"extstats", 16, "display extended statistics at end of each search.\n", "noextstats",
     "don't display extended statistics at end of each search.\n"},
    {"movenum", 64, "display move numbers in variations.\n", "nomovenum",
     "don't display move numbers in variations.\n"},
    {"moves", 32, "display ply-1 moves as they are searched.\n", "nomoves",
     "don't display ply-1 moves as they are searched.\n"},
    {"general", 128, "display informational messages.\n", "nogeneral",
     "don't display informational messages.\n"},
    {"nodes", 256, "display ply-1 node counts after each iteration.\n", "nonodes",
     "don't display ply-1 node counts after each iteration.\n"},
    {"ply1", 512, "display ply-1 moves/evaluations.\n", "noply1",
     "don't display ply-1 moves/evaluations.\n"},
};

// What "display *" says of each set bit, bits 1 to 512 in order.
const char* const kDisplayBitNames[] = {
    "display time for moves",
    "display variation when it changes.",
    "display variation at end of iteration.",
    "display basic search stats.",
    "display extended search stats.",
    "display ply-1 moves as they are searched.",
    "display move numbers in variations.",
    "display general messages.",
    "display ply-1 node counts every iteration.",
    "display ply-1 moves and evaluations.",
};

void DisplayOptionWord(const char* word) {
  int& options = shared->display_options;
  for (const DisplayOption& o : kDisplayOptions) {
    if (OptionMatch(o.set_word, word)) {
      options |= o.bit;
      Print(128, "%s", o.set_text);
      return;
    }
    if (OptionMatch(o.clear_word, word)) {
      options &= kDisplayBits - o.bit;
      Print(128, "%s", o.clear_text);
      return;
    }
  }
  if (OptionMatch("*", word)) {
    for (int i = 0; i < 10; i++)
      if (options & (1 << i)) std::printf("%s\n", kDisplayBitNames[i]);
    std::fflush(stdout);
  }
}

// Whether the helper may wait for a keystroke between pages: only a person
// at a terminal reads them, never a command file or a front end, whose next
// line would be eaten.
bool HelpMayPage() {
  return !xboard && input_stream == stdin && PlatformIsTerminal(stdin) &&
         PlatformIsTerminal(stdout);
}

// Reads one line of at most 127 characters, its newline removed. A longer
// line comes in pieces. 0 at the end of the file.
bool HelpLine(std::FILE* file, char* line, int size) {
  if (!std::fgets(line, size, file)) return false;
  line[std::strcspn(line, "\n")] = 0;
  return true;
}

constexpr int kHelpLineSize = 128;
constexpr int kHelpPageLines = 23;

// Whether a topic header names `topic` as one of its words ("<st>" for "st",
// not "<evtest>").
bool HeaderNamesTopic(const char* header, const char* topic) {
  const size_t length = std::strlen(topic);
  if (!length) return false;
  for (const char* at = std::strstr(header, topic); at; at = std::strstr(at + 1, topic)) {
    const bool starts = at == header || std::strchr("< ", at[-1]);
    const bool ends = at[length] == 0 || std::strchr("> ", at[length]);
    if (starts && ends) return true;
  }
  return false;
}

// Places the help file after the header of `topic`: the first header that
// names it as a word, else the first that contains it anywhere ("help e").
// A header is a line beginning with '<' between topics; the "<end>" lines
// that close the topics, and the lines inside a topic, are none.
bool FindHelpTopic(std::FILE* file, const char* topic) {
  long whole = -1, part = -1;
  bool inside = false, first = true;
  char line[kHelpLineSize];
  while (whole < 0 && HelpLine(file, line, sizeof line)) {
    const bool end = std::strcmp(line, "<end>") == 0;
    if (!inside && line[0] == '<' && !end) {
      inside = true;
      if (HeaderNamesTopic(line, topic))
        whole = std::ftell(file);
      else if (part < 0 && std::strstr(line, topic))
        part = std::ftell(file);
    } else if (inside || first) {
      // The text before the first "<end>" is the general help, a topic too.
      inside = !end;
    }
    first = false;
  }
  const long found = whole >= 0 ? whole : part;
  return found >= 0 && std::fseek(file, found, SEEK_SET) == 0;
}

// Seconds of processor time between two readings, for "perf".
double ProcessorSeconds(std::clock_t from, std::clock_t to) {
  return static_cast<double>(to - from) / CLOCKS_PER_SEC;
}

std::clock_t FreshProcessorTick() {
  const std::clock_t previous = std::clock();
  std::clock_t now;
  while ((now = std::clock()) == previous) {
  }
  return now;
}

void PerfReport(const char* what, long long moves, double seconds) {
  std::printf("%s %lld moves, time=%.2f seconds\n", what, moves, seconds);
  std::printf("%s %lld moves per second\n", what,
              seconds > 0 ? static_cast<long long>(moves / seconds) : moves);
  std::fflush(stdout);
}

}  // namespace

int CommandDisplay(SearchState*) {
  if (nargs < 2) {
    DisplayChessBoard(stdout, display);
    std::fflush(stdout);
    return kOptionDone;
  }
  DisplayOptionWord(args[1]);
  return kOptionDone;
}

int CommandInfo(SearchState*) {
  const SharedState& s = *shared;
  Print(128, "Bramik version %s\n", version);
  Print(128, "hash table memory =      %s bytes.\n",
        PrintKM(hash_table_size * sizeof(HashBucket), 1));
  Print(128, "pawn hash table memory = %s bytes.\n",
        PrintKM(pawn_hash_table_size * sizeof(PawnHashEntry), 1));
  Print(128, "EGTB cache memory =      %s bytes.\n", PrintKM(EGTB_cache_size, 1));
  const int form = s.clock_sudden_death;
  if (form == 0) {
    Print(128, "%d moves/%d minutes %d seconds primary time control\n", s.clock_moves,
          s.clock_time / 6000, (s.clock_time / 100) % 60);
    Print(128, "%d moves/%d minutes %d seconds secondary time control\n", s.clock_secondary_moves,
          s.clock_secondary_time / 6000, (s.clock_secondary_time / 100) % 60);
  } else if (form == 1) {
    Print(128, " game/%d minutes primary time control\n", s.clock_time / 6000);
  } else if (form == 2) {
    Print(128, "%d moves/%d minutes primary time control\n", s.clock_moves, s.clock_time / 6000);
    Print(128, "game/%d minutes secondary time control\n", s.clock_secondary_time / 6000);
  }
  if (form >= 0 && form <= 2 && s.clock_increment)
    Print(128, "increment %d seconds.\n", s.clock_increment / 100);
  Print(128, "frequency (freq)..............%4.2f\n", book_weight_freq);
  Print(128, "static evaluation (eval)......%4.2f\n", book_weight_eval);
  Print(128, "learning (learn)..............%4.2f\n", book_weight_learn);
  return kOptionDone;
}

int CommandHelp(SearchState*) {
  std::FILE* file = std::fopen("bramik.hlp", "r");
  if (!file) return Usage("ERROR.  Unable to open \"bramik.hlp\" -- help unavailable");
  char line[kHelpLineSize];
  if (nargs > 1 && !FindHelpTopic(file, args[1])) {
    std::printf("Sorry, no help available for \"%s\"\n", args[1]);
    std::fflush(stdout);
    std::fclose(file);
    return kOptionDone;
  }
  const bool page = HelpMayPage();
  int lines = 0;
  while (HelpLine(file, line, sizeof line) && std::strcmp(line, "<end>")) {
    std::printf("%s\n", line);
    if (++lines == kHelpPageLines && page) {
      std::printf("<return> for more...");
      std::fflush(stdout);
      if (Read(1, buffer) < 0) break;
      lines = 0;
    }
  }
  std::fflush(stdout);
  std::fclose(file);
  return kOptionDone;
}

int CommandHistory(SearchState*) {
  std::printf("    white       black\n");
  const int records = 2 * (shared->move_number - 1) + (1 - wtm);
  for (int i = 0; i < records; i++) {
    char word[kWordSize] = "";
    ReadHistoryRecord(i, word, sizeof word);
    if (i % 2 == 0) std::printf("%3d", i / 2 + 1);
    std::printf("  %-10s", word);
    if (i % 2 == 1) std::printf("\n");
  }
  if (!wtm) std::printf("  ...\n");
  std::fflush(stdout);
  return kOptionDone;
}

int CommandOutput(SearchState*) {
  if (nargs < 2) return Usage("usage:  output long|short");
  if (!std::strcmp(args[1], "long")) {
    output_format = 1;
  } else if (!std::strcmp(args[1], "short")) {
    output_format = 0;
  } else {
    Usage("usage:  output long|short");
  }
  Print(128, output_format ? "output moves in long algebraic format\n"
                           : "output moves in short algebraic format\n");
  return kOptionDone;
}

int CommandAnsi(SearchState*) {
  if (nargs < 2) return Usage("usage:  ansi on|off");
  const int value = OnOff(args[1]);
  if (value >= 0) ansi = value;
  return kOptionDone;
}

int CommandAlarm(SearchState*) {
  const int value = nargs < 2 ? -1 : OnOff(args[1]);
  if (value < 0) return Usage("usage:  alarm on|off");
  audible_alarm = value ? 7 : 0;
  return kOptionDone;
}

int CommandSpeech(SearchState*) {
  if (nargs < 2) return Usage("usage:  speech on|off");
  const int value = OnOff(args[1]);
  if (value >= 0) speech = value;
  Print(kPrintAll, speech ? "Audio output enabled\n" : "Audio output disabled\n");
  return kOptionDone;
}

int CommandBatch(SearchState*) {
  const int value = nargs < 2 ? -1 : OnOff(args[1]);
  if (value < 0) return Usage("usage:  batch on|off");
  batch_mode = value;
  return kOptionDone;
}

int CommandPerf(SearchState* tree) {
  constexpr long kRepeats = 4000000;
  Move* const list = tree->move_list_end[0] ? tree->move_list_end[0] : tree->move_list;
  tree->move_list_end[0] = list;
  long long moves = 0;
  std::clock_t start = FreshProcessorTick();
  for (long i = 0; i < kRepeats; i++) {
    Move* end = GenerateCaptures(tree, 0, wtm, list);
    tree->move_list_end[1] = GenerateNonCaptures(tree, 0, wtm, end);
  }
  moves = static_cast<long long>(tree->move_list_end[1] - list) * kRepeats;
  PerfReport("generated", moves, ProcessorSeconds(start, std::clock()));

  start = FreshProcessorTick();
  for (long i = 0; i < kRepeats; i++) {
    Move* end = GenerateCaptures(tree, 0, wtm, list);
    tree->move_list_end[1] = GenerateNonCaptures(tree, 0, wtm, end);
    for (Move* m = list; m < tree->move_list_end[1]; m++) {
      MakeMove(tree, 0, *m, wtm);
      UnmakeMove(tree, 0, *m, wtm);
    }
  }
  PerfReport("generated/made/unmade", moves, ProcessorSeconds(start, std::clock()));
  return kOptionDone;
}
