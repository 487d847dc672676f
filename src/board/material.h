// Material values. The five values are tunable weights (the evaluation's
// weight table points at them); piece_values is the signed per-side form that
// move making adds and subtracts, kept equal to them by SyncPieceValues.
#pragma once

#include "board/position.h"  // Side and PieceType index piece_values

extern int pawn_value;
extern int knight_value;
extern int bishop_value;
extern int rook_value;
extern int queen_value;

// Black first, by piece type; the kings stay -40000 and 40000.
extern int piece_values[2][7];

// Copies the tunable values into piece_values (plus for White, minus for Black).
void SyncPieceValues();
