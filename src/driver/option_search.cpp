// Commands that start, limit and show a search: depth and time limits, the
// output noise threshold, pondering, the front end's thinking output, the
// protocol handshake, new game, force mode and "go".
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "board/setboard.h"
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
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "search/smp/threads.h"

namespace {

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

int SetSearchDepth(const char* usage) {
  int depth = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, MAXPLY - 1, &depth)) return Usage(usage);
  search_depth = depth;
  Print(128, "search depth set to %d.\n", search_depth);
  return kOptionDone;
}

// The console "force": the last move of the game is replaced by the move
// given. The game is replayed up to the position before the last move
// ("reset"), where the side that made that move is to move again; whatever
// the move was, the side to move and the move number come back as they were.
int ReplaceLastMove(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  force <move>");
  ForgetPrediction();
  char text[kWordSize];
  std::snprintf(text, sizeof text, "%s", args[1]);
  const int saved_move_number = shared->move_number;
  const int n = wtm ? shared->move_number - 1 : shared->move_number;
  // The record of the last move, kept so that it can be made again when the
  // move given cannot replace it. White to move at move 1 has none.
  const int record = 2 * (n - 1) + wtm;
  char last[kWordSize] = "";
  if (record >= 0) ReadHistoryRecord(record, last, sizeof last);
  std::snprintf(buffer, sizeof buffer, "reset %d", n);
  wtm = !wtm;
  Option(tree);
  const Move move = InputMove(tree, text, 0, wtm, 0, 0);
  if (move && record >= 0) {
    if (input_stream != stdin) {
      std::printf("%s\n", OutputMove(tree, move, 0, wtm));
      std::fflush(stdout);
    }
    WriteHistoryRecord(record, OutputMove(tree, move, 0, wtm));
    MakeMoveRoot(tree, move, wtm);
    last_pv.pathl = 0;
    last_pv.path_iteration = 0;
  } else {
    if (move) {
      // A move of the other side at the start of the game: there is no
      // record to hold it, so it is not made.
      Print(kPrintAll, "ERROR.  no move to replace\n");
    } else if (input_stream == stdin) {
      std::printf("illegal move.\n");
      std::fflush(stdout);
    }
    // The game stays as it was: the move taken back is made again, so that
    // the board agrees with the side to move restored below.
    if (last[0] && std::strcmp(last, "pass") != 0) {
      const Move again = InputMove(tree, last, 0, wtm, 0, 0);
      if (again) MakeMoveRoot(tree, again, wtm);
    }
  }
  wtm = !wtm;
  shared->move_number = saved_move_number;
  // The replay counted the moves to the control for the position before the
  // last move.
  SetMovesToNextControl();
  return kOptionDone;
}

}  // namespace

int CommandSd(SearchState*) { return SetSearchDepth("usage:  sd <depth>"); }

int CommandDepth(SearchState*) { return SetSearchDepth("usage:  depth <n>"); }

int CommandSt(SearchState*) {
  // Up to the largest clock, whose centiseconds leave room for the time
  // allocation's sums and multiples.
  double seconds = 0;
  if (nargs < 2 || !ReadDecimal(args[1], 0, kMaxClock / 100, &seconds))
    return Usage("usage:  st <time>");
  shared->time_fixed = static_cast<int>(seconds * 100.0);
  Print(128, "search time set to %.2f.\n", shared->time_fixed * 0.01);
  return kOptionDone;
}

int CommandNoise(SearchState*) {
  int nodes = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, INT_MAX, &nodes)) return Usage("usage:  noise <n>");
  shared->noise_nodes = nodes;
  Print(128, "noise level set to %d.\n", shared->noise_nodes);
  return kOptionDone;
}

int CommandPonder(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  ponder off|on|<move>");
  if (std::strcmp(args[1], "on") == 0) {
    ponder = 1;
    Print(128, "pondering enabled.\n");
  } else if (std::strcmp(args[1], "off") == 0) {
    ponder = 0;
    Print(128, "pondering disabled.\n");
  } else {
    ponder_move = InputMove(tree, args[1], 0, wtm, 0, 0);
    last_pv.pathl = 0;
    last_pv.path_iteration = 0;
  }
  return kOptionDone;
}

int CommandHard(SearchState*) {
  ponder = 1;
  Print(128, "pondering enabled.\n");
  return kOptionDone;
}

int CommandEasy(SearchState*) {
  ponder = 0;
  Print(128, "pondering disabled.\n");
  return kOptionDone;
}

int CommandPost(SearchState*) {
  post = 1;
  return kOptionDone;
}

int CommandNopost(SearchState*) {
  post = 0;
  return kOptionDone;
}

int CommandProtover(SearchState*) {
  int n = 0;
  if (nargs < 2 || !ReadInt(args[1], 1, 3, &n)) {
    Print(kPrintAll, "ERROR, bogus xboard protocol version received.\n");
    return kOptionDone;
  }
  if (n == 1) return kOptionDone;
  Print(kPrintAll, "feature ping=1 setboard=1 san=1 time=1 draw=1\n");
  Print(kPrintAll, "feature sigint=0 sigterm=0 reuse=1 analyze=1\n");
  Print(kPrintAll, "feature myname=\"Bramik-%s\" name=1\n", version);
  Print(kPrintAll, "feature playother=1 colors=0\n");
  Print(kPrintAll, "feature variants=\"normal,nocastle\"\n");
  Print(kPrintAll, "feature done=1\n");
  done = 1;
  return kOptionDone;
}

int CommandNew(SearchState*) {
  new_game = 1;
  if (OptionBusy()) return kOptionStop;
  if (shared->thread_limit != 0) {
    Print(128, "parallel threads terminated.\n");
    EndThreadsFrom(1);
  }
  NewGame(0);
  return kOptionStop;
}

int CommandForce(SearchState* tree) {
  if (xboard) {
    force = 1;
    return kOptionStop;
  }
  return ReplaceLastMove(tree);
}

int CommandGo(SearchState*) {
  const char* engine_name = wtm ? pgn_white : pgn_black;
  if (std::strncmp(engine_name, "Bramik", 6) != 0) {
    char swap[kPgnTagSize];
    std::memcpy(swap, pgn_white, sizeof swap);
    std::memcpy(pgn_white, pgn_black, sizeof swap);
    std::memcpy(pgn_black, swap, sizeof swap);
  }
  force = 0;
  return kOptionStartSearch;
}

int CommandMoveNow(SearchState*) { return kOptionDone; }
