// Lines that arrive while the engine searches its own move or ponders.
//
// Thread 0 calls Interrupt from inside its search when input waits; the
// worker threads go on searching meanwhile. Every line waiting is handled
// here: the status request ".", move now "?", "mn", the opponent's move while
// pondering (the predicted one turns the ponder search into the real search),
// and any other command through Option under the rules for a running search.
// Nothing here touches the tree the search works on: commands that would are
// refused (status 2) or stop the search (status 3).
#include "search/interrupt.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "driver/format.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/input.h"
#include "driver/log_files.h"
#include "driver/option.h"
#include "driver/print.h"
#include "search/records.h"
#include "search/search_globals.h"

void DisplayTreeState(SearchState* block, int first_ply, int indent, int last_ply);

namespace {

constexpr int kTreeTextSize = 1024;
constexpr unsigned kSearched = 256;  // root move status: searched in this iteration
constexpr unsigned kLate = 128;      // root move status: may be reduced

bool SameMove(Move a, Move b) { return (a & 0x1fffff) == (b & 0x1fffff); }

int RootMovesWithout(unsigned bit) {
  int count = 0;
  for (int i = 0; i < shared->root_move_count; i++) count += (shared->root_move_list[i].status & bit) == 0;
  return count;
}

// Appends to a bounded text; what does not fit is dropped.
void Append(char* text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(char* text, const char* format, ...) {
  const size_t used = std::strlen(text);
  if (used >= kTreeTextSize - 1) return;
  va_list values;
  va_start(values, format);
  std::vsnprintf(text + used, kTreeTextSize - used, format, values);
  va_end(values);
}

// What the search must do after a line.
enum class Next { kReadMore, kReturn };

// A line that needs the game loop stops the search. While the engine thinks
// on its own move, the line is kept for the game loop to run before it plays
// (force mode or a new game must not be answered with a move of the old
// game); a predicted move already made stays recorded (input_status 1).
Next StopForLine() {
  shared->stop_all = 1;
  if (shared->thinking && !shared->pondering) {
    command_pending = 1;
    std::memcpy(pending_command, buffer, sizeof pending_command);
    if (input_status != 1) input_status = 2;
  } else {
    input_status = 2;
  }
  return Next::kReturn;
}

// The line as the opponent's move while pondering.
Next PonderMove(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;");
  const Move move = InputMove(tree, args[0], 0, shared->root_side ^ 1, 1, 1);
  if (move && SameMove(move, ponder_move)) {
    predicted++;
    input_status = 1;
    shared->pondering = 0;
    shared->thinking = 1;
    shared->opponent_end_time = shared->start_time = static_cast<int32_t>(ReadClock());
    Print(128, "predicted move made.\n");
    return Next::kReadMore;
  }
  if (move) {
    input_status = 2;
    shared->stop_all = 1;
    return Next::kReturn;
  }
  if (!std::strcmp(args[0], "go") || !std::strcmp(args[0], "move") || !std::strcmp(args[0], "SP")) {
    shared->stop_all = 1;
    return Next::kReturn;
  }
  Print(kPrintAll, "Illegal move: %s\n", args[0]);
  return Next::kReadMore;
}

Next StatusRequest(SearchState* tree, int ply) {
  shared->time_now = static_cast<int32_t>(ReadClock());
  const int elapsed = ClockDiff(static_cast<uint32_t>(shared->time_now), static_cast<uint32_t>(shared->search_start));
  if (xboard) {
    std::printf("stat01: %d ", elapsed);
    std::printf("%" PRIu64 " ", tree->nodes);
    std::printf("%d ", shared->depth_iteration);
    std::printf("%d %d\n", RootMovesWithout(kLate), shared->root_move_count);
    std::fflush(stdout);
    return Next::kReturn;
  }
  std::printf("time:%s ", DisplayTime(static_cast<unsigned>(elapsed)));
  std::printf("nodes:%" PRIu64 "\n", tree->nodes);
  std::fflush(stdout);
  DisplayTreeState(tree, 1, 0, ply);
  return Next::kReadMore;
}

Next Command(SearchState* tree) {
  const int black_moves = !wtm && !analyze_mode;
  if (black_moves) shared->move_number--;
  const int status = Option(tree);
  if (black_moves) shared->move_number++;
  switch (status) {
    case kOptionBusy:
    case kOptionStop:
      if (shared->pondering || status == kOptionStop) return StopForLine();
      Print(128, "command not legal now.\n");
      return Next::kReadMore;
    case kOptionDone:
      return Next::kReadMore;
    default:
      break;
  }
  if (analyze_mode) {
    shared->stop_all = 1;
    input_status = 2;
    return Next::kReturn;
  }
  if (status == kOptionStartSearch) return Next::kReadMore;
  if (shared->pondering) return PonderMove(tree);
  Print(kPrintAll, "unrecognized/illegal command: %s\n", args[0]);
  return Next::kReadMore;
}

Next HandleLine(SearchState* tree, int ply) {
  nargs = ReadParse(buffer, args, " \t;");
  if (nargs == 0) {
    Print(128, "ok.\n");
    return Next::kReturn;
  }
  if (!std::strcmp(args[0], ".")) return StatusRequest(tree, ply);
  if (wtm)
    Print(128, "White(%d): %s\n", shared->move_number, buffer);
  else
    Print(128, "Black(%d): %s\n", shared->move_number - 1, buffer);
  if (!std::strcmp(args[0], "mn")) {
    if (nargs == 2) {
      shared->move_number = std::atoi(args[1]);
      Print(128, "move number set to %d\n", shared->move_number);
    }
    return Next::kReadMore;
  }
  if (!std::strcmp(args[0], "?")) {
    if (shared->thinking) {
      shared->stop_by_time = 1;
      shared->stop_all = 1;
    }
    return Next::kReadMore;
  }
  return Command(tree);
}

}  // namespace

void Interrupt(int ply) {
  SearchState* tree = shared->blocks[0];
  if (shared->puzzling) {
    shared->stop_all = 1;
  } else {
    for (;;) {
      if (Read(0, buffer) <= 0) {
        // Nothing more can come: a ponder search would wait for ever.
        if (shared->pondering && InputEnded()) shared->stop_all = 1;
        break;
      }
      if (HandleLine(tree, ply) == Next::kReturn) break;
    }
  }
  if (log_file) std::fflush(log_file);
}

void DisplayTreeState(SearchState* block, int first_ply, int indent, int last_ply) {
  char text[kTreeTextSize] = "";
  if (first_ply == 1) {
    Append(text, "%d:%d/%d  ", 1, RootMovesWithout(kSearched), shared->root_move_count);
  } else {
    for (int i = 0; i < indent - 6; i++) Append(text, " ");
    Append(text, "[p%2d] ", block->thread_id);
  }
  int worker_indent = 0;
  const int first = first_ply > 2 ? first_ply : 2;
  if (last_ply > MAXPLY - 1) last_ply = MAXPLY - 1;
  for (int i = first; i <= last_ply; i++) {
    const Move* begin = block->move_list_end[i - 1];
    const Move* end = block->move_list_end[i];
    int left = 0;
    int total = 0;
    if (begin && end && end >= begin) {
      total = static_cast<int>(end - begin);
      for (const Move* m = begin; m < end; m++) left += *m != 0;
    }
    Append(text, "%d:%d/%d  ", i, left, total);
    if (i % 8 == 0) Append(text, "\n");
    if (block->worker_count > 1 && i == block->split_ply) {
      worker_indent = static_cast<int>(std::strlen(text));
      break;
    }
    if (first_ply > 1) break;
  }
  Print(128, "%s\n", text);
  if (first_ply == 1 && block->worker_count != 0) {
    for (int j = 0; j < shared->thread_limit && j < MAX_THREADS; j++)
      if (block->workers[j]) DisplayTreeState(block->workers[j], block->split_ply + 1, worker_indent, last_ply);
  }
}
