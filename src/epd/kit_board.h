// The EPD kit's own chess position, apart from the engine's: a mailbox of 64
// colour-piece codes, an environment (side, castling, en passant, clocks, king
// squares), and two stacks (environments and move-list frames) over one move
// tree that holds the lists of every ply back to back.
//
// On it the kit generates pseudo-legal moves in a fixed order, executes and
// retracts them, removes illegal ones, flags checks, mates, stalemates and the
// SAN disambiguation needs, and counts move paths. Scans walk a framed 16 x 16
// board beside the real square so that leaving the board is one table lookup.
//
// Limits that input can reach (the ply stacks, the move tree) do not end the
// process: they raise EPDLimitFault and the operation backs out.
#pragma once

#include <cstdint>

#include "epd/records.h"

// Colours, pieces and colour-piece codes.
constexpr int16_t c_w = 0, c_b = 1, c_v = 2, c_x = 3;
constexpr int16_t p_p = 0, p_n = 1, p_b = 2, p_r = 3, p_q = 4, p_k = 5, p_v = 6, p_x = 7;
constexpr int16_t cp_wp = 0, cp_wn = 1, cp_wb = 2, cp_wr = 3, cp_wq = 4, cp_wk = 5;
constexpr int16_t cp_bp = 6, cp_bn = 7, cp_bb = 8, cp_br = 9, cp_bq = 10, cp_bk = 11;
constexpr int16_t cp_v0 = 12, cp_x0 = 13;

// Special moves.
constexpr int16_t scmv_reg = 0, scmv_epc = 1, scmv_cks = 2, scmv_cqs = 3;
constexpr int16_t scmv_ppn = 4, scmv_ppb = 5, scmv_ppr = 6, scmv_ppq = 7;

// Castling bits.
constexpr int16_t cf_wk = 1, cf_wq = 2, cf_bk = 4, cf_bq = 8;

// Move flags.
constexpr int16_t mf_ill = 0x01;    // the mover's king is attacked afterwards
constexpr int16_t mf_chk = 0x02;    // check
constexpr int16_t mf_chmt = 0x04;   // checkmate
constexpr int16_t mf_stmt = 0x08;   // stalemate
constexpr int16_t mf_exec = 0x10;   // executed at least once
constexpr int16_t mf_sanf = 0x40;   // SAN needs the from-file
constexpr int16_t mf_sanr = 0x80;   // SAN needs the from-rank
constexpr int16_t mf_draw = 0x100;  // set with stalemate; nothing reads it

constexpr int kEPDSquares = 64;
constexpr int kEPDPlyLimit = 512;     // entries of each stack
constexpr int kEPDTreeMoves = 16384;  // moves in the move tree
constexpr int kEPDListMargin = 256;   // room one list may need

struct EPDMove {
  int16_t flags;
  int16_t from;
  int16_t to;
  int16_t frcp;  // the mover (the pawn for a promotion)
  int16_t tocp;  // what stood on the target (vacant for en passant)
  int16_t scmv;
};

struct EPDEnvironment {
  int16_t actc;
  int16_t cast;
  int16_t epsq;
  int16_t hmvc;
  int16_t fmvn;
  int16_t ksq[2];  // white, black; -1 when absent
};

struct EPDTreeFrame {
  int16_t count;
  EPDMove* base;
  EPDMove* cursor;
};

// Character tables.
extern char asccv[2];
extern char ascpv[6];
extern char ascrv[8];
extern char ascfv[8];

// Conversion and step tables.
extern int16_t cv_c_cpv[16];
extern int16_t cv_p_cpv[16];
extern int16_t cv_cp_c_pv[2][6];
extern int16_t cv_p_scmvv[8];
extern int16_t inv_cv[2];
extern int16_t dvv[16];
extern int16_t xdvv[16];
extern int16_t xb[256];

// Position and stacks.
extern int16_t EPDboard[kEPDSquares];
extern EPDEnvironment ese;
extern EPDEnvironment* esebaseptr;
extern EPDEnvironment* eseptr;
extern EPDTreeFrame tse;
extern EPDTreeFrame* tsebaseptr;
extern EPDTreeFrame* tseptr;
extern EPDMove* treebaseptr;
extern EPDMove* treeptr;
extern int16_t ply;
extern int16_t count_cpv[2][6];

// The framed-board index of a square: four frame files and ranks on each side,
// enough for the longest step (a knight's, two ranks) from any edge square.
inline int EPDFrameIndex(int sq) { return ((sq >> 3) + 4) * 16 + (sq & 7) + 4; }

// Start-up pieces (run by EPDInit).
void EPDInitConstantTables();
void EPDAllocateStacks();
void EPDReleaseStacks();

// Set-up and read-out.
void EPDInitArray();
void EPDCollapse();
void EPDReset();
void EPDSetCurrentPosition(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq,
                           int16_t hmvc, int16_t fmvn);
// Loads the record's position; false when its "hmvc" or "fmvn" operand is no
// integer in range (the default, 0 or 1, is used then).
bool EPDRealize(EPDRecord* epd);
EPDRecord* EPDGetCurrentPosition();
void EPDPackBoard(const int16_t* board, uint8_t* packed);
int16_t EPDFetchACTC();
int16_t EPDFetchCAST();
int16_t EPDFetchEPSQ();
int16_t EPDFetchHMVC();
int16_t EPDFetchFMVN();
const int16_t* EPDFetchBoard();
int16_t EPDFetchCP(int16_t sq);
int16_t EPDPieceFromCP(int16_t cp);

// Tests.
int EPDAttack(int16_t c, int16_t sq);
int EPDIsLegal();

// Move lists and moves.
void EPDGeneratePL();
void EPDGenClean();
void EPDMLScanMate();
void EPDGenMoves();
int16_t EPDFetchMoveCount();
EPDMove* EPDFetchMove(int16_t i);
void EPDSetMoveFlags(EPDMove* m);
// False (with a limit fault) when the ply stacks are full; nothing is played.
bool EPDExecute(EPDMove* m);
// False (with a limit fault) when m is not in the list or the stacks are full.
bool EPDExecuteUpdate(const EPDMove* m);
void EPDRetractUpdate();
void EPDRetractAll();
// Legal move paths of exactly `depth` plies. A negative depth, or one deeper
// than the stacks hold, counts nothing and raises a limit fault.
uint64_t EPDEnumerate(int16_t depth);
