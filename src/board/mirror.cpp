/*
 * Each transform swaps the board array in place, adjusts the root status entry to match, and calls
 * SetChessBitBoards last, when both are final.
 */
#include "board/mirror.h"

#include "board/board.h"

void MirrorColours(SearchState* tree) {
  int8_t* board = tree->position.board;
  // Half the board is enough, as sq ^ 56 flips the rank: e2 (12) pairs with e7 (52).
  for (int sq = 0; sq < 32; sq++) {
    const int8_t low = board[sq];
    board[sq] = static_cast<int8_t>(-board[sq ^ 56]);
    board[sq ^ 56] = static_cast<int8_t>(-low);
  }
  wtm ^= 1;
  PlyStatus& status = tree->status[0];
  const int8_t castle = status.castle[white];
  status.castle[white] = status.castle[black];
  status.castle[black] = castle;
  // Zero means no en passant square; flipping it would produce 56, a real square.
  if (status.enpassant) status.enpassant = static_cast<uint8_t>(status.enpassant ^ 56);
  SetChessBitBoards(&status);
}

void MirrorFiles(SearchState* tree) {
  int8_t* board = tree->position.board;
  for (int rank = 0; rank < 8; rank++) {
    for (int file = 0; file < 4; file++) {
      const int a = rank * 8 + file, b = rank * 8 + (7 - file);
      const int8_t t = board[a];
      board[a] = board[b];
      board[b] = t;
    }
  }
  PlyStatus& status = tree->status[0];
  status.castle[white] = status.castle[black] = 0;
  if (status.enpassant) status.enpassant = static_cast<uint8_t>(status.enpassant ^ 7);
  SetChessBitBoards(&status);
}
