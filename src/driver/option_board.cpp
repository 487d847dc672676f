// Position set-up commands and passing a move.
#include <cstdio>
#include <cstring>

#include "board/setboard.h"
#include "driver/globals.h"
#include "driver/input.h"
#include "driver/log_files.h"
#include "driver/option.h"
#include "driver/option_handlers.h"

namespace {
// What every set-up command does after SetBoard: a game with Black to move
// starts with a passed White move, and the set-up becomes the game's stored
// start position.
int AfterSetup(SearchState* tree) {
  shared->move_number = 1;
  if (!wtm) {
    wtm = 1;
    Pass();
  }
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  over = 0;
  std::strcpy(buffer, "savepos *");
  Option(tree);
  return kOptionDone;
}
}  // namespace

void Pass() {
  const int due = 2 * (shared->move_number - 1) + (1 - wtm);
  char previous[kWordSize];
  if (due > 0 && ReadHistoryRecord(due - 1, previous, sizeof previous) &&
      std::strcmp(previous, "pass") == 0) {
    if (wtm) shared->move_number--;
  } else {
    WriteHistoryRecord(due, "pass");
    if (!wtm) shared->move_number++;
  }
  wtm = !wtm;
}

int CommandSetboard(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;=");
  SetBoard(&tree->status[0], nargs - 1, args + 1, 0);
  return AfterSetup(tree);
}

int CommandFenWord(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;=");
  SetBoard(&tree->status[0], nargs, args, 0);
  return AfterSetup(tree);
}
