// The text drawings of the board: the board from White's side (the "display"
// command, the log after each set-up and move, the board shown with an error)
// and a debugging line of a move.
#pragma once

#include <cstdio>

#include "board/position.h"

// Copy of the game position shown by "display".
extern Position display;

// The board from White's side: White men as "-P-", Black as "<P>", dark empty
// squares " . ".
void DisplayChessBoard(std::FILE* stream, const Position& position);
// A debugging line with the fields of a move, at level 4095.
void DisplayChessMove(const char* title, Move move);
