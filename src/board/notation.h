// Reading and writing moves in algebraic notation.
//
// InputMove does not parse against a grammar: it takes whatever fields the
// text gives (piece, from-file, from-rank, capture mark, to-square, promotion,
// check mark), generates the legal moves and keeps those that agree with every
// given field; the text is accepted when exactly one move remains. That makes
// it tolerant of SAN, long algebraic with or without piece letters and
// hyphens, redundant disambiguation and lowercase piece letters.
//
// OutputMove writes the shortest SAN that still names the move uniquely, found
// by handing shorter texts back to InputMove in silent mode, or the long form
// when output_format is above 0. Both use plies 65 and 66 of the tree as
// scratch; main thread only.
#pragma once

#include "board/position.h"
#include "search/records.h"

// 0 or less: standard algebraic notation; above 0: long algebraic notation.
extern int output_format;

// Longest move text looked at (longer texts name no move).
constexpr int kMoveTextSize = 64;

// The move that `text` names for `wtm` in tree's position with status[ply],
// or 0 when it names none or several (reported at level 4095 unless
// `silent`). `text` is cut in place at the first '!' and then the first '?'.
// With `ponder_list` the text is matched against ponder_moves instead of the
// generated legal moves.
Move InputMove(SearchState* tree, char* text, int ply, int wtm, int silent, int ponder_list);
// The same for coordinate text (e2e4, e7e8q, e7e8=q): all four squares and
// exactly the given promotion must match. Called by InputMove.
Move InputMoveICS(SearchState* tree, char* text, int ply, int wtm, int silent, int ponder_list);

// The text of a legal `move` of `wtm`, with "+" or "#" when it checks or
// mates; "null" for the move 0. The text lives in a static buffer that the
// next call overwrites.
char* OutputMove(SearchState* tree, Move move, int ply, int wtm);
// The piece type of the one legal move that `text` names, 0 when none or
// several.
int OutputGood(SearchState* tree, char* text, int ply, int wtm);
// Coordinate text of a move (e2e4, e7e8Q) in a static buffer.
char* OutputMoveICS(Move move);
