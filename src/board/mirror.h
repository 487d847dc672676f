// The two mirror transforms of the game position (the "flip" and "flop"
// commands, and the evaluation symmetry test).
//
// Both keep the position playable: the en passant square is mirrored with
// the board (left unmoved it would name a square no pawn can take on, and the
// generators would build a corrupt capture), and the left-right mirror drops
// the castling rights, which cannot survive the king and rooks changing files.
#pragma once

#include "search/records.h"

// Mirrors tree's game position top to bottom with the colours exchanged; the
// other side is to move (wtm) and the two castling values change places.
void MirrorColours(SearchState* tree);

// Mirrors tree's game position left to right.
void MirrorFiles(SearchState* tree);
