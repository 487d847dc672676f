/*
 * Holds the default weights and their signed table; after a weight changes, piece_values stays
 * stale until SyncPieceValues runs.
 */
#include "board/material.h"

int pawn_value = 100;
int knight_value = 325;
int bishop_value = 325;
int rook_value = 500;
int queen_value = 970;

int piece_values[2][7] = {{0, -100, -325, -325, -500, -970, -40000},
                          {0, 100, 325, 325, 500, 970, 40000}};

void SyncPieceValues() {
  const int values[6] = {0, pawn_value, knight_value, bishop_value, rook_value, queen_value};
  // Slot 0 and the kings are left untouched.
  for (int type = 1; type <= 5; type++) {
    piece_values[1][type] = values[type];
    piece_values[0][type] = -values[type];
  }
}
