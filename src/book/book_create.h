// Book creation ("<name> create <pgn> <maxply> [minplay] [win/lose%]") and
// the annotation marks of move texts.
#pragma once

#include "search/records.h"

// Longest book file name (with ".bin" added) that creation accepts.
constexpr int kBookNameSize = 256;

// Builds the book args[0] (".bin" added unless present) from the games of
// args[2]: played counts for a name containing "book.bin", the suggested
// percentages of "{play N}" comments otherwise (the start books). tree is the
// game record, whose board plays the games.
void BookCreate(SearchState* tree, int nargs, char** args);

// Status bits of annotation marks: "??" 0x01, "?" 0x02, "=" 0x04, "!!" 0x10,
// "!" 0x08; other characters are ignored.
int BookMask(const char* text);
