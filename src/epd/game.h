// Game records of the kit: the seven roster tags, a termination marker and
// the moves played, each with the environment and board from before it; and
// the one PGN text form the kit writes.
//
// Tag values are escaped on output (a backslash before every double quote and
// backslash) so that any stored value reads back as the same value.
#pragma once

#include <cstdint>

#include "epd/kit_board.h"

constexpr int kPGNTagCount = 7;
constexpr int kGTIMCount = 4;
constexpr int16_t gtim_w = 0, gtim_b = 1, gtim_d = 2, gtim_u = 3;  // 1-0, 0-1, 1/2-1/2, *

// Movetext lines hold at most this many characters.
constexpr int kPGNLineLimit = 79;

extern const char* pgnstrstrv[kPGNTagCount];
extern const char* gtimstrv[kGTIMCount];

struct EPDPlayedMove {
  EPDMove move;
  EPDEnvironment env;
  uint8_t board[kPackedBoardSize];
  EPDPlayedMove* prev;
  EPDPlayedMove* next;
};

struct EPDGame {
  char* tags[kPGNTagCount];
  // The FEN of the position the game started from when that is not the
  // initial chess position, else null; the PGN carries it in FEN and SetUp
  // tags so that readers replay the moves from there.
  char* setup;
  int16_t gtim;
  EPDPlayedMove* played_head;
  EPDPlayedMove* played_tail;
  EPDGame* prev;
  EPDGame* next;
};

extern EPDGame* head_gamptr;
extern EPDGame* tail_gamptr;

void EPDInitGameTables();

EPDGame* EPDGameOpen();
void EPDGameClose(EPDGame* game);
void EPDGameAppendMove(EPDGame* game, const EPDMove* m);
int16_t EPDGetGTIM(const EPDGame* game);
void EPDPutGTIM(EPDGame* game, int16_t code);
const char* EPDPGNFetchTagName(int16_t i);
int16_t EPDPGNFetchTagIndex(const char* name);
const char* EPDPGNGetSTR(const EPDGame* game, int16_t i);
void EPDPGNPutSTR(EPDGame* game, int16_t i, const char* text);
// Records the game's start position as a FEN (a copy is kept); null for the
// initial chess position.
void EPDPGNPutSetUp(EPDGame* game, const char* fen);
// Heap texts the caller frees with EPDMemoryFree.
char* EPDPGNGenSTR(const EPDGame* game);
char* EPDMoveList(const EPDGame* game);
char* EPDPGNHistory(const EPDGame* game);
void EPDCopyOutPTP(EPDGame* game, EPDRecord* epd);
