// The command interpreter: every command line (console, front end, command
// line, rc file, command files, lines during a search) goes through Option,
// which splits `buffer` into args/nargs, looks the first word up in one
// ordered table of command words and runs the matching command.
#pragma once

#include <cstdint>

#include "search/records.h"

// Results of Option.
enum OptionStatus : int {
  kOptionStartSearch = -1,  // search for the side to move now
  kOptionUnknown = 0,       // no command: the caller may try it as a move
  kOptionDone = 1,          // run, or accepted and ignored
  kOptionBusy = 2,          // not allowed while a search runs
  kOptionStop = 3,          // the running search must stop
};

int Option(SearchState* tree);

// 1 when `word` equals `command` or is a leading part of it (an empty word
// matches every command).
int OptionMatch(const char* command, const char* word);

// Occurrences of `c` in `text`.
int StrCnt(const char* text, char c);

// An amount of bytes (units 1: steps of 1024) or nodes (units 0: steps of
// 1000) as "%4dM", "%4dK" or "%5d", in a static text the next call overwrites.
const char* PrintKM(uint64_t amount, int units);

// A search (own move or ponder) runs.
int OptionBusy();
