// The kit's start-up order: constant tables, name tables, empty lists, the
// move tree and stacks, the initial position and its legal moves.
#include "epd/kit_startup.h"

#include "epd/game.h"
#include "epd/kit_board.h"
#include "epd/records.h"

void EPDInit() {
  EPDInitConstantTables();
  EPDInitNameTables();
  EPDInitGameTables();
  head_gamptr = tail_gamptr = nullptr;
  head_tknptr = tail_tknptr = nullptr;
  EPDAllocateStacks();
  EPDInitArray();
  EPDGenMoves();
}

void EPDTerm() {
  while (tail_gamptr) EPDGameClose(tail_gamptr);
  EPDReleaseTokens();
  EPDReleaseStacks();
}
