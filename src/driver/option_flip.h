// "flip" and "flop": the two mirror transforms of the game position that the
// evaluation symmetry test runs through Option.
#pragma once

#include "search/records.h"

// Mirrors the board top to bottom with the colours exchanged; the other
// side is to move and the two castling values change places.
int CommandFlip(SearchState* tree);
// Mirrors the board left to right.
int CommandFlop(SearchState* tree);
