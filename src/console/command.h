// The command interpreter as the layers below the driver reach it. The
// interpreter itself (Option, driver/option.h) sits at the top, above the
// tools it hands commands to; the driver installs it here at start-up,
// before any command runs, and the tools that take command lines (analysis
// mode, the test suites, the evaluation test) run them through
// InterpretCommand.
#pragma once

#include "search/records.h"

// Results of the interpreter.
enum OptionStatus : int {
  kOptionStartSearch = -1,  // search for the side to move now
  kOptionUnknown = 0,       // no command: the caller may try it as a move
  kOptionDone = 1,          // run, or accepted and ignored
  kOptionBusy = 2,          // not allowed while a search runs
  kOptionStop = 3,          // the running search must stop
};

using CommandInterpreter = int (*)(SearchState* tree);

void SetCommandInterpreter(CommandInterpreter interpreter);

// Runs the line in `buffer` through the installed interpreter and returns
// its OptionStatus (kOptionUnknown while none is installed).
int InterpretCommand(SearchState* tree);

// 1 when `word` equals `command` or is a leading part of it (an empty word
// matches every command): the interpreter's rule, which analysis mode keeps
// for its own words too.
int OptionMatch(const char* command, const char* word);
