// The command interpreter: every command line (console, front end, command
// line, rc file, command files, lines during a search) goes through Option,
// which splits `buffer` into args/nargs, looks the first word up in one
// ordered table of command words and runs the matching command.
#pragma once

#include <cstdint>

#include "console/command.h"
#include "search/records.h"

// Returns an OptionStatus (console/command.h, with OptionMatch, the matching
// rule). Start-up installs it there as the interpreter of the layers below.
int Option(SearchState* tree);

// Occurrences of `c` in `text`.
int StrCnt(const char* text, char c);

// An amount of bytes (units 1: steps of 1024) or nodes (units 0: steps of
// 1000) as "%4dM", "%4dK" or "%5d", in a static text the next call overwrites.
const char* PrintKM(uint64_t amount, int units);

// A search (own move or ponder) runs.
int OptionBusy();
