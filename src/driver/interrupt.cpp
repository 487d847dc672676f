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
#include "console/format.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "platform/clock.h"
#include "search/records.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

void DisplayTreeState(SearchState* block, int first_ply, int indent, int last_ply);

namespace {

constexpr int kTreeTextSize = 1024;

int RootMovesWithout(unsigned bit) {
  int count = 0;
  for (int i = 0; i < shared->root_move_count; i++)
    count += (shared->root_move_list[i].status & bit) == 0;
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
  StoreRelaxed(shared->stop_all, 1);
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
    StoreRelaxed(shared->stop_all, 1);
    return Next::kReturn;
  }
  if (!std::strcmp(args[0], "go") || !std::strcmp(args[0], "move") || !std::strcmp(args[0], "SP")) {
    StoreRelaxed(shared->stop_all, 1);
    return Next::kReturn;
  }
  Print(kPrintAll, "Illegal move: %s\n", args[0]);
  return Next::kReadMore;
}

Next StatusRequest(SearchState* tree, int ply) {
  shared->time_now = static_cast<int32_t>(ReadClock());
  const int elapsed = ClockDiff(static_cast<uint32_t>(shared->time_now),
                                static_cast<uint32_t>(shared->search_start));
  if (xboard) {
    std::printf("stat01: %d ", elapsed);
    std::printf("%" PRIu64 " ", LoadRelaxed(tree->nodes));
    std::printf("%d ", shared->depth_iteration);
    std::printf("%d %d\n", RootMovesWithout(kRootLate), shared->root_move_count);
    std::fflush(stdout);
    return Next::kReturn;
  }
  std::printf("time:%s ", DisplayTime(static_cast<unsigned>(elapsed)));
  std::printf("nodes:%" PRIu64 "\n", LoadRelaxed(tree->nodes));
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
    StoreRelaxed(shared->stop_all, 1);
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
  // The game loop counts Black's move with the next number already; the
  // analysis loop keeps the number of the move to be made.
  if (wtm)
    Print(128, "White(%d): %s\n", shared->move_number, buffer);
  else
    Print(128, "Black(%d): %s\n", shared->move_number - (analyze_mode ? 0 : 1), buffer);
  // "back" and its abbreviations belong to the analysis loop, before any
  // command word they also abbreviate ("b" is "batch" to the interpreter).
  if (analyze_mode && OptionMatch("back", args[0])) {
    StoreRelaxed(shared->stop_all, 1);
    input_status = 2;
    return Next::kReturn;
  }
  if (!std::strcmp(args[0], "mn")) {
    int number = 0;
    if (nargs == 2 && ReadInt(args[1], 1, kMaxMoveNumber, &number)) {
      shared->move_number = number;
      Print(128, "move number set to %d\n", shared->move_number);
    } else {
      Print(kPrintAll, "usage:  mn <number>\n");
    }
    return Next::kReadMore;
  }
  if (!std::strcmp(args[0], "?")) {
    if (shared->thinking) {
      shared->stop_by_time = 1;
      StoreRelaxed(shared->stop_all, 1);
    }
    return Next::kReadMore;
  }
  return Command(tree);
}

}  // namespace

void Interrupt(int ply) {
  SearchState* tree = shared->blocks[0];
  if (shared->puzzling) {
    StoreRelaxed(shared->stop_all, 1);
  } else {
    for (;;) {
      if (Read(0, buffer) <= 0) {
        // Nothing more can come: a ponder search would wait for ever.
        if (shared->pondering && InputEnded()) StoreRelaxed(shared->stop_all, 1);
        break;
      }
      if (HandleLine(tree, ply) == Next::kReturn) break;
    }
  }
  if (log_file) std::fflush(log_file);
}

namespace {

// The moves of ply `ply` of `block`: entries in its range and those not yet
// handed out. Other threads change these lists while they are read, so the
// reads are single atomic loads and the range is trusted only inside the
// block's own move array: the figures are a snapshot.
void PlyCounts(SearchState* block, int ply, int* left, int* total) {
  *left = *total = 0;
  const Move* begin = LoadRelaxed(block->move_list_end[ply - 1]);
  const Move* end = LoadRelaxed(block->move_list_end[ply]);
  const Move* first = block->move_list;
  const Move* last = block->move_list + sizeof block->move_list / sizeof(Move);
  if (!begin || !end || begin < first || end > last || end < begin) return;
  *total = static_cast<int>(end - begin);
  for (const Move* m = begin; m < end; m++) *left += LoadRelaxed(*const_cast<Move*>(m)) != 0;
}

// The lines of one status request: the main record's and one per worker.
struct TreeLines {
  char text[1 + MAX_THREADS][kTreeTextSize];
  int count;
};

void TreeState(SearchState* block, int first_ply, int indent, int last_ply, TreeLines* lines) {
  if (lines->count >= 1 + MAX_THREADS) return;
  char* text = lines->text[lines->count++];
  text[0] = 0;
  if (first_ply == 1) {
    Append(text, "%d:%d/%d  ", 1, RootMovesWithout(kRootSearched), shared->root_move_count);
  } else {
    for (int i = 0; i < indent - 6; i++) Append(text, " ");
    Append(text, "[p%2d] ", block->thread_id);
  }
  int worker_indent = 0;
  const int first = first_ply > 2 ? first_ply : 2;
  if (last_ply > MAXPLY - 1) last_ply = MAXPLY - 1;
  const int worker_count = block->worker_count;
  for (int i = first; i <= last_ply; i++) {
    int left, total;
    // The split ply's selection is shared by the participants, under the
    // block's lock.
    const bool split_ply = worker_count != 0 && i == block->split_ply;
    if (split_ply) Lock(block->lock);
    PlyCounts(block, i, &left, &total);
    if (split_ply) Unlock(block->lock);
    Append(text, "%d:%d/%d  ", i, left, total);
    if (i % 8 == 0) Append(text, "\n");
    if (worker_count > 1 && i == block->split_ply) {
      worker_indent = static_cast<int>(std::strlen(text));
      break;
    }
    if (first_ply > 1) break;
  }
  if (first_ply == 1 && worker_count != 0) {
    const int limit = LoadRelaxed(shared->thread_limit);
    for (int j = 0; j < limit && j < MAX_THREADS; j++)
      if (block->workers[j])
        TreeState(block->workers[j], block->split_ply + 1, worker_indent, last_ply, lines);
  }
}

}  // namespace

// The lines are gathered under lock_threads, so that no block is handed out,
// merged or reused meanwhile (worker_count, split_ply and workers stay as
// read), and printed after it is released.
void DisplayTreeState(SearchState* block, int first_ply, int indent, int last_ply) {
  TreeLines lines;
  lines.count = 0;
  Lock(shared->lock_threads);
  TreeState(block, first_ply, indent, last_ply, &lines);
  Unlock(shared->lock_threads);
  for (int i = 0; i < lines.count; i++) Print(128, "%s\n", lines.text[i]);
}
