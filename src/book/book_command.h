// The "book" command and the creation form ("<name> create ..."): use of the
// book files, the choice settings and book creation.
#pragma once

#include "search/records.h"

// args[0..nargs) are the words of the line split at blanks, tabs and ';';
// the sub-command is args[1].
void BookUp(SearchState* tree, int nargs, char** args);
