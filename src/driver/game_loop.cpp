// The game loop: one pass per move pair. Wait for (or ponder until) the
// opponent's move or a command, let Option act, make the opponent's move and
// claim draws, charge the clocks, search, answer a draw offer, announce the
// end of the game, play and record the engine's move, and pick the next move
// to ponder.
#include "driver/game_loop.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/display.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "book/book.h"
#include "book/book_learn.h"
#include "book/book_settings.h"
#include "console/effects.h"
#include "console/format.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/pings.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/globals.h"
#include "driver/init.h"
#include "driver/opponents.h"
#include "driver/option.h"
#include "driver/option_clock.h"
#include "driver/option_handlers.h"
#include "platform/clock.h"
#include "search/output.h"
#include "search/search.h"
#include "search/search_globals.h"

int draw_offer_pending = 0;
unsigned time_used = 0;
unsigned time_used_opponent = 0;
char book_hint[kBookHintSize] = "";
int command_pending = 0;
char pending_command[512] = "";

namespace {

constexpr int kLearnMateScore = 32568;  // a mate the search has proven, not just seen

const char* SideName(int side) { return side ? "White" : "Black"; }

void RecordMove(SearchState* tree, Move move) {
  WriteHistoryRecord(2 * (shared->move_number - 1) + (1 - wtm), OutputMove(tree, move, 0, wtm));
}

// The opponent's move (step 5); returns the value, changed by a draw claim.
int PlayOpponentMove(SearchState* tree, Move move, int value) {
  RecordMove(tree, move);
  MakeMoveRoot(tree, move, wtm);
  move_actually_played = 1;
  last_opponent_move = move;
  ClaimDrawAfterOpponentMove(tree, &value);
  wtm = !wtm;
  if (wtm) shared->move_number++;
  // The engine counts down the moves to the control only for its own moves;
  // moves made in force mode (an opening a front end plays in, a game
  // resumed) are counted from the move number instead.
  if (force) SetMovesToNextControl();
  time_used_opponent =
      static_cast<unsigned>(ClockDiff(static_cast<uint32_t>(shared->opponent_end_time),
                                      static_cast<uint32_t>(shared->opponent_start_time)));
  if (!force) Print(1, "              time used: %s\n", DisplayTime(time_used_opponent));
  const int charged = static_cast<int>(time_used_opponent) < shared->clock_left_opponent
                          ? static_cast<int>(time_used_opponent)
                          : shared->clock_left_opponent;
  shared->clock_left_opponent -= charged;
  if (shared->clock_increment)
    shared->clock_left_opponent = ClockSum(shared->clock_left_opponent, shared->clock_increment);
  return value;
}

void ShowMove(const char* san) {
  if (xboard) {
    if (log_file) {
      std::fprintf(log_file, "%s(%d): %s\n", SideName(wtm), shared->move_number, san);
      std::fflush(log_file);
    }
    std::printf("move %s\n", san);
    std::fflush(stdout);
  } else if (ics) {
    Print(128, "*%s\n", san);
  } else {
    Print(128, "\n");
    Reverse();
    Bell();
    Speak(san);
    Print(128, "%s(%d): %s ", SideName(wtm), shared->move_number, san);
    Normal();
    Print(128, "\n");
  }
}

// Charges the engine's clock with the move just found and moves on to the
// next time control when this one is reached.
void ChargeEngineClock() {
  SharedState& s = *shared;
  time_used = static_cast<unsigned>(
      ClockDiff(static_cast<uint32_t>(s.end_time), static_cast<uint32_t>(s.start_time)));
  Print(1, "              time used: %s\n", DisplayTime(time_used));
  const int charged =
      static_cast<int>(time_used) < s.clock_left ? static_cast<int>(time_used) : s.clock_left;
  s.clock_left -= charged;
  // A control of no moves ("time sd 30" reads "sd" as 0 moves) has nothing to
  // count down: its count stays 0 and never reaches a next control, and no
  // time control below divides by a count that went negative.
  if (s.clock_moves_left > 0 && --s.clock_moves_left == 0) {
    if (s.clock_sudden_death == 2) s.clock_sudden_death = 1;
    s.clock_moves_left += s.clock_secondary_moves;
    s.clock_left = ClockSum(s.clock_left, s.clock_secondary_time);
    s.clock_left_opponent = ClockSum(s.clock_left_opponent, s.clock_secondary_time);
    Print(kPrintAll, "time control reached\n");
  }
  if (s.clock_increment) s.clock_left = ClockSum(s.clock_left, s.clock_increment);
}

// The reply expected after the engine's move becomes the move to ponder; the
// rest of the line stays for the next search to start from.
void PickPonderMove(SearchState* tree) {
  Variation& pv = last_pv;
  if (pv.pathl >= 2 && VerifyMove(tree, 0, !wtm, pv.path[2])) {
    ponder_move = pv.path[2];
    for (int i = 1; i <= pv.pathl - 2; i++) pv.path[i] = pv.path[i + 2];
    pv.pathl = pv.pathl > 2 ? static_cast<uint8_t>(pv.pathl - 2) : 0;
    pv.path_iteration = static_cast<uint8_t>(pv.path_iteration - 2);
    if (pv.path_iteration > pv.pathl) pv.path_iteration = pv.pathl;
    if (pv.pathl == 0) pv.path_iteration = 0;
  } else {
    pv.pathl = 0;
    pv.path_iteration = 0;
    ponder_move = 0;
  }
}

// The engine's move (step 11); returns the value, changed by a draw claim.
int PlayEngineMove(SearchState* tree, int value) {
  const Move move = last_pv.path[1];
  AnnounceMate(tree, value);
  ClaimDrawAfterOwnMove(tree, move, &value);
  ResignOrDraw(tree, value);

  char san[kMoveTextSize];
  std::snprintf(san, sizeof san, "%s", OutputMove(tree, move, 0, wtm));
  ShowMove(san);
  AnnounceAfterOwnMove();
  ChargeEngineClock();

  WriteHistoryRecord(2 * (shared->move_number - 1) + (1 - wtm), san);
  last_search_value = value;
  MakeMoveRoot(tree, move, wtm);
  move_actually_played = 1;
  if (shared->time_target > 300 && log_file) DisplayChessBoard(log_file, tree->position);
  PickPonderMove(tree);
  return value;
}

// A search stopped before it completed a move (move now at once, a command
// that ended it) still answers with a legal move: the first of the root list.
void FallBackToFirstRootMove(SearchState* tree) {
  if (shared->root_move_count > 0 && VerifyMove(tree, 0, wtm, shared->root_move_list[0].move)) {
    last_pv.path[1] = shared->root_move_list[0].move;
    last_pv.pathl = 1;
    last_pv.path_iteration = 0;
  }
}

// Runs the line that stopped the engine's own search and had to wait until no
// search runs. True when the engine must not play the move it found: the line
// put it into force mode or started a new game.
bool RunPendingCommand(SearchState* tree) {
  if (!command_pending) return false;
  command_pending = 0;
  const int thinking = shared->thinking;
  shared->thinking = 0;
  std::memcpy(buffer, pending_command, sizeof pending_command);
  const int restart = new_game;
  Option(tree);
  input_status = 0;
  if (force || restart || new_game) return true;
  shared->thinking = thinking;
  return false;
}

// Tail of a pass that reached the search (step 12).
void EndOfPass(SearchState* tree, int value) {
  wtm = !wtm;
  if (book_move) {
    shared->moves_out_of_book = 0;
    predicted++;
    if (ponder_move)
      std::snprintf(book_hint, sizeof book_hint, "%s", OutputMove(tree, ponder_move, 0, wtm));
  } else {
    shared->moves_out_of_book++;
  }
  if (wtm) shared->move_number++;
  ValidatePosition(tree, 0, last_pv.path[1], "Main(2)");
  if (kibitz) {
    const int side = shared->engine_side;
    if (shared->best_move_depth == 0)
      Kibitz(4, side, 0, 0, 0, 0, 0, shared->kibitz_text);
    else
      Kibitz(2, side, shared->best_move_depth,
             ClockDiff(static_cast<uint32_t>(shared->time_now),
                       static_cast<uint32_t>(shared->search_start)),
             value, tree->nodes, tree->tablebase_hits, shared->kibitz_text);
  }
  // Book learning: a book move appends its position to the learn list (at
  // most 63), any other move is learned from its search value, and a mate
  // score teaches the result (+300 when White wins, -300 when Black does).
  if (book_move) {
    LearnRecordBookMove(book_learn_seekto, book_learn_key, book_learn_nmoves);
  } else {
    LearnBook(tree, wtm, value, last_pv.path_iteration + 2, 0, kLearnSearch);
    if (value > kLearnMateScore || value < -kLearnMateScore) {
      const bool white_wins = (value > 0) == (shared->engine_side == 1);
      LearnBook(tree, wtm, white_wins ? 300 : -300, 0, 1, kLearnResult);
    }
  }
  if (mode == 1) {
    std::snprintf(buffer, sizeof buffer, "clock");
    Option(tree);
    Print(128, "if clocks are wrong, use 'clock' command to adjust them\n");
  }
}

enum class Opponent { kMove, kThinkNow };

struct PassInput {
  Opponent kind;
  Move move;
  int ponder_result;
  int value;
};

// Steps 4.1 to 4.5: the input cycle up to a move of the opponent or "go".
PassInput ReadOpponent(SearchState* tree) {
  PassInput in{Opponent::kMove, 0, 0, 0};
  for (;;) {
    AnswerPendingPings();
    display = tree->position;
    bool read_line = true;
    if (in.ponder_result == 2) {
      in.value = ponder_value;
    } else {
      // Pondering needs input that can be noticed during the search; a ponder
      // search nothing can end would never end.
      if (!(shared->move_number == 1 && wtm) && InputPollable()) in.ponder_result = Ponder(wtm);
      if (in.ponder_result == 1) {
        in.move = ponder_move;
        in.value = shared->previous_root_score;
        return in;
      }
      if (in.ponder_result == 2) in.value = ponder_value;
      if (in.ponder_result == 3) read_line = false;
    }
    if (read_line) {
      if (!ics && !xboard) {
        std::printf("%s(%d): ", SideName(wtm), shared->move_number);
        std::fflush(stdout);
      }
      const int read = Read(1, buffer);
      if (log_file) {
        std::fprintf(log_file, "%s(%d): %s\n", SideName(wtm), shared->move_number, buffer);
        std::fflush(log_file);
      }
      // Only the end of standard input ends the game; at the end of a command
      // file the lines standard input holds come next.
      if (read < 0 && !CommandFileEnded()) std::strcpy(buffer, "end");
    }
    shared->opponent_end_time = static_cast<int32_t>(ReadClock());
    const int status = Option(tree);
    if (status == kOptionUnknown) {
      char line[kBufferSize];
      std::memcpy(line, buffer, sizeof line);
      nargs = ReadParse(line, args, " \t;");
      const Move move = InputMove(tree, args[0], 0, wtm, 0, 0);
      if (!move) {
        if (in.ponder_result != 2) in.ponder_result = 0;
        continue;
      }
      last_pv.path[1] = 0;
      in.move = move;
      return in;
    }
    input_status = 0;
    if (status == kOptionStop) {
      in.ponder_result = 0;
      continue;
    }
    if (status == kOptionDone || status == kOptionBusy) {
      if (in.ponder_result != 2) in.ponder_result = 0;
      continue;
    }
    tree->status[1] = tree->status[0];
    in.kind = Opponent::kThinkNow;
    return in;
  }
}

}  // namespace

void MainLoop() {
  SearchState* tree = shared->blocks[0];
  for (;;) {
    if (new_game) NewGame(0);
    shared->opponent_start_time = static_cast<int32_t>(ReadClock());
    input_status = 0;
    display = tree->position;
    if (!done && xboard) {
      done = 1;
      Print(128, "feature done=1\n");
    }

    PassInput in = ReadOpponent(tree);
    int value = in.value;
    const Move move = in.kind == Opponent::kMove ? in.move : 0;
    if (in.kind == Opponent::kMove) value = PlayOpponentMove(tree, move, value);
    ValidatePosition(tree, 0, move, "Main(1)");
    if (force) continue;

    shared->engine_side = wtm;
    if (in.ponder_result == 2 && move && SameMove(move, ponder_move)) {
      ponder_move = 0;
      if (!book_move) predicted++;
      shared->thinking = 1;
      value = ponder_value;
    } else if (in.ponder_result == 1) {
      ponder_move = 0;
      shared->thinking = 1;
    } else if (KingInCheck(tree, !wtm)) {
      // The side to move could take the king: nothing sound can be searched
      // or played from here; the game waits for another position.
      Print(kPrintAll, "ERROR.  %s to move could capture the king, no search\n", SideName(wtm));
      continue;
    } else {
      ponder_move = 0;
      shared->thinking = 1;
      std::snprintf(shared->kibitz_text, sizeof shared->kibitz_text, "n/a");
      last_pv.pathl = 0;
      last_pv.path_iteration = 0;
      display = tree->position;
      value = Iterate(wtm, think, 0);
    }
    if (RunPendingCommand(tree)) {
      shared->thinking = 0;
      continue;
    }

    AnswerDrawOffer(value);
    last_pv = tree->pv[0];
    if (value > kMateBound || value < -kMateBound) last_mate_score = value;
    last_value = value;
    shared->thinking = 0;

    if (last_pv.pathl == 0 && !AnnounceNoMove(tree)) FallBackToFirstRootMove(tree);
    // Without a move (mate or stalemate) the same side stays to move: passing
    // the move would let the other side take a checked king.
    if (last_pv.pathl == 0) continue;
    value = PlayEngineMove(tree, value);
    EndOfPass(tree, value);
  }
}
