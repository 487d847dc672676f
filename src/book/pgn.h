// The engine's one PGN reader. ReadPGN hands out a game file item by item (a
// tag line, one move word, or in annotation mode a move found inside a
// comment or variation) and the caller decides what each item means;
// ReadNextMove turns one move word into a legal move of a position. Book
// creation, "read"/"reada" and annotation all read PGN through these two.
//
// The reader keeps its place in one process-wide line buffer, so only one
// file is read at a time (main thread only); reset it with ReadPGN(nullptr,
// 0) before a new file.
#pragma once

#include <cstdio>

#include "board/position.h"
#include "book/pgn_tags.h"
#include "search/records.h"

// Room of one tag value (book/pgn_tags.h): 127 characters and the end;
// longer values are cut.
constexpr int kPgnValueSize = kPgnTagSize;

// The percentage of a "{play N}" comment that followed the last move word,
// 0 otherwise.
extern int pgn_suggested_percent;

// FEN tags read so far (each set up its position): a reader of many games
// tells by a change whether the game at hand brought its own position.
extern int pgn_fen_tags;

// What ReadPGN returns and the modes it takes.
enum PgnItem : int {
  kPgnEnd = -1,      // end of file
  kPgnMove = 0,      // a move word (also results) in buffer
  kPgnTag = 1,       // a tag line in buffer
  kPgnSideMove = 2,  // mode 1: first move word of a comment or variation
};
enum PgnMode : int {
  kPgnLineNumber = -2,  // returns the number of the current line, reads nothing
  kPgnSkipLine = -1,    // drops the rest of the current line, then as kPgnNormal
  kPgnNormal = 0,
  kPgnAnnotate = 1,  // also returns moves found inside comments and variations
};

// With no file: resets the reader (line count, suggested percentage, the
// rest of the current line) and returns 0. Otherwise the next item, in the
// shared command buffer `buffer`; a FEN tag sets up its position through the
// command interpreter ("setboard").
int ReadPGN(std::FILE* file, int mode);

// The legal move of `wtm` at `ply` of tree's position that the move word
// `text` names: a move number in front ("12...Nc6") is skipped; "0-0" and
// "0-0-0" are castling. 0 when the word names no legal move, -1
// for the word "exit".
Move ReadNextMove(SearchState* tree, const char* text, int ply, int wtm);

// Where ReadPGN takes its lines when the file is standard input: the
// driver's console reader (it prompts and shares the buffered input with the
// command loop). Returns a negative number at the end of the input.
using PgnLineReader = int (*)(char* line, int size);
void SetPgnConsoleReader(PgnLineReader reader);
