// Book creation ("<name> create <pgn> <maxply> [minplay] [win/lose%]") and
// the annotation marks of move texts.
#pragma once

#include "search/records.h"

// Longest book file name (with ".bin" added) that creation accepts.
constexpr int kBookNameSize = 256;

// What a move must meet to enter the book: played before ply maxply, in at
// least minplay games, and won at least win_lose_percent % as often as lost.
struct BookCreateLimits {
  int maxply = 0;
  int minplay = 0;
  double win_lose_percent = 0.0;
};

// Builds the book book_name (".bin" added unless present) from the games of
// pgn_name: played counts for a name containing "book.bin", the suggested
// percentages of "{play N}" comments otherwise (the start books). tree is the
// game record, whose board plays the games.
void BookCreate(SearchState* tree, const char* book_name, const char* pgn_name,
                const BookCreateLimits& limits);

// Status bits of annotation marks: "??" 0x01, "?" 0x02, "=" 0x04, "!!" 0x10,
// "!" 0x08; other characters are ignored.
int BookMask(const char* text);
