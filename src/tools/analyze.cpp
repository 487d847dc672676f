// Analysis mode. Each pass searches the game position as a ponder search
// (pondering set, so the search never stops for time and the input handler
// stops it for every line it cannot finish during the search, leaving that
// line in `buffer`), then handles one line.
#include "tools/analyze.h"

#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/display.h"
#include "board/notation.h"
#include "console/command.h"
#include "console/effects.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/pings.h"
#include "console/print.h"
#include "console/session.h"
#include "platform/clock.h"
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"

namespace {

// Outside a front end the analysis shows time used, changed variations and
// the variation after each iteration.
constexpr int kAnalysisDisplay = 1 | 2 | 4;

void Prompt() {
  if (xboard) return;
  std::printf("analyze.%s(%d): ", wtm ? "White" : "Black", shared->move_number);
  std::fflush(stdout);
}

// The next line to handle, split into args. 0 at the end of input.
int NextLine() {
  if (input_status != 0) {
    nargs = ReadParse(buffer, args, " \t;");
    return 1;
  }
  for (;;) {
    if (Read(1, buffer) < 0) return 0;
    nargs = ReadParse(buffer, args, " \t;");
    Print(128, "%s\n", buffer);
    // The clock of a front end must not restart the search, and an empty
    // line is no request at all.
    if (nargs > 0 && !std::strstr(args[0], "timeleft")) return 1;
    Prompt();
  }
}

// The figures of the last search, for a front end's status request that
// comes after the search has ended by itself: a blank status would make it
// clear the analysis it shows.
struct SearchFigures {
  int elapsed = 0;
  uint64_t nodes = 0;
  int depth = 0;
  int left = 0;  // root moves not yet searched in full
  int total = 0;
};

SearchFigures LastSearch(const SearchState* tree) {
  const SharedState& s = *shared;
  SearchFigures f;
  f.elapsed = ClockDiff(static_cast<uint32_t>(s.end_time), static_cast<uint32_t>(s.search_start));
  f.nodes = tree->nodes;
  // A book move or a root without moves ran no iteration.
  if (book_move || s.root_move_count == 0) return f;
  f.depth = s.depth_iteration;
  for (int i = 0; i < s.root_move_count; i++)
    f.left += (s.root_move_list[i].status & kRootLate) == 0;
  f.total = s.root_move_count;
  return f;
}

void ShowStatus(const SearchFigures& f) {
  std::printf("stat01: %d %" PRIu64 " %d %d %d\n", f.elapsed, f.nodes, f.depth, f.left, f.total);
  std::fflush(stdout);
}

void Reset(SearchState* tree) {
  std::snprintf(buffer, sizeof buffer, "reset %d", shared->move_number);
  InterpretCommand(tree);
}

void Back(SearchState* tree) {
  const int old_wtm = wtm, old_number = shared->move_number;
  int requested = 1;
  // A count below 1 takes nothing back but still rebuilds the position.
  if (nargs > 1 && !ReadInt(args[1], INT_MIN, INT_MAX, &requested)) {
    Print(kPrintAll, "ERROR:  back <n> must be a whole number.\n");
    return;
  }
  const int n = AnalyzeBackCount(requested, shared->move_number, wtm);
  for (int i = 0; i < n; i++) {
    wtm = !wtm;
    if (!wtm) shared->move_number--;
  }
  if (shared->move_number < 1) {
    shared->move_number = 1;
    wtm = 1;
  }
  Reset(tree);
  // Taking back the pass that gives Black the move in a set-up position puts
  // White to move on the same board; with Black in check (or mated) White
  // could capture the king, and no search may start there.
  if (Attacked(tree, tree->position.king_square[!wtm], wtm)) {
    const int side = wtm;
    wtm = old_wtm;
    shared->move_number = old_number;
    Reset(tree);
    Print(kPrintAll, "ERROR.  %s to move could capture the king, nothing taken back\n",
          side ? "White" : "Black");
  }
}

void PlayMove(SearchState* tree, Move move) {
  char text[kWordSize];
  std::snprintf(text, sizeof text, "%s", OutputMove(tree, move, 0, wtm));
  WriteHistoryRecord(2 * (shared->move_number - 1) + (wtm ? 0 : 1), text);
  Print(128, "%s(%d): ", wtm ? "White" : "Black", shared->move_number);
  Print(128, "%s\n", text);
  Speak(text);
  MakeMoveRoot(tree, move, wtm);
  display = tree->position;
  last_mate_score = 0;
  if (log_file) DisplayChessBoard(log_file, tree->position);
  wtm = !wtm;
  if (wtm) shared->move_number++;
}

// A line that is neither "exit" nor "back": a command, else a move.
void CommandOrMove(SearchState* tree) {
  if (InterpretCommand(tree) != kOptionUnknown) return;
  char text[kBufferSize];
  std::memcpy(text, buffer, sizeof text);
  const Move move = InputMove(tree, text, 0, wtm, 1, 0);
  if (move) {
    PlayMove(tree, move);
    return;
  }
  // Once more with no search marked as running, so a command refused during
  // the search gets its turn.
  shared->pondering = 0;
  if (InterpretCommand(tree) == kOptionUnknown) {
    std::printf("illegal move: %s\n", buffer);
    std::fflush(stdout);
  }
  shared->pondering = 1;
}

}  // namespace

int AnalyzeBackCount(int requested, int move_number, int wtm) {
  if (requested < 1) return 0;
  const int played = 2 * (move_number - 1) + (wtm ? 0 : 1);
  if (played < 0) return 0;
  return requested < played ? requested : played;
}

void Analyze() {
  // A mode inside the mode would leave the outer loop without analyze_mode,
  // its search deaf to every line.
  if (analyze_mode) {
    Print(kPrintAll, "ERROR.  analyze mode is on already\n");
    return;
  }
  SearchState* tree = shared->blocks[0];
  const int saved_swindle = swindle_mode;
  ponder_move = 0;
  swindle_mode = 0;
  analyze_mode = 1;
  if (!xboard) shared->display_options |= kAnalysisDisplay;
  std::printf("Analyze Mode: type \"exit\" to terminate.\n");
  std::fflush(stdout);
  for (;;) {
    last_pv.pathl = 0;
    last_pv.path_iteration = 0;
    input_status = 0;
    shared->pondering = 1;
    tree->status[1] = tree->status[0];
    Iterate(wtm, 1, 0);
    const SearchFigures figures = LastSearch(tree);
    shared->pondering = 0;
    if (book_move) shared->moves_out_of_book = 0;
    Prompt();
    if (!NextLine()) break;
    if (!std::strcmp(args[0], "exit")) break;
    if (xboard && !std::strcmp(args[0], "."))
      ShowStatus(figures);
    else if (OptionMatch("back", args[0]))
      Back(tree);
    else
      CommandOrMove(tree);
    // Every line is done: nothing is owed before a ping's answer.
    AnswerPendingPings();
    display = tree->position;
  }
  analyze_mode = 0;
  std::printf("analyze complete.\n");
  std::fflush(stdout);
  shared->pondering = 0;
  swindle_mode = saved_swindle;
}
