// The game loop: read a line (prompting at the console), log it, let Option
// interpret it, and take a line that is no command as the opponent's move.
//
// Pondering, the engine's own search and the game-end decisions join this
// loop with the search; until then a legal move is recorded and played and
// the same side's opponent types the reply, as in force mode.
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "driver/globals.h"
#include "driver/init.h"
#include "driver/input.h"
#include "driver/log_files.h"
#include "driver/option.h"
#include "driver/print.h"

namespace {

const char* SideName() { return wtm ? "White" : "Black"; }

// Records and plays the opponent's move.
void PlayOpponentMove(SearchState* tree, Move move) {
  WriteHistoryRecord(2 * (shared->move_number - 1) + (1 - wtm), OutputMove(tree, move, 0, wtm));
  MakeMoveRoot(tree, move, wtm);
  move_actually_played = 1;
  wtm = !wtm;
  if (wtm) shared->move_number++;
  ValidatePosition(tree, 0, move, "Main(1)");
}

}  // namespace

void MainLoop() {
  SearchState* tree = shared->blocks[0];
  for (;;) {
    shared->opponent_start_time = static_cast<int32_t>(ReadClock());
    input_status = 0;
    display = tree->position;
    if (!done && xboard) {
      done = 1;
      Print(128, "feature done=1\n");
    }
    for (;;) {
      if (pong) {
        Print(kPrintAll, "pong %d\n", pong);
        pong = 0;
      }
      display = tree->position;
      if (!ics && !xboard) {
        std::printf("%s(%d): ", SideName(), shared->move_number);
        std::fflush(stdout);
      }
      const int read = Read(1, buffer);
      if (log_file) {
        std::fprintf(log_file, "%s(%d): %s\n", SideName(), shared->move_number, buffer);
        std::fflush(log_file);
      }
      if (read < 0) std::strcpy(buffer, "end");
      shared->opponent_end_time = static_cast<int32_t>(ReadClock());
      const int status = Option(tree);
      input_status = 0;
      if (status != kOptionUnknown) continue;
      char line[kBufferSize];
      std::memcpy(line, buffer, sizeof line);
      nargs = ReadParse(line, args, " \t;");
      const Move move = InputMove(tree, args[0], 0, wtm, 0, 0);
      if (!move) continue;
      last_pv.path[1] = 0;
      PlayOpponentMove(tree, move);
      break;
    }
  }
}
