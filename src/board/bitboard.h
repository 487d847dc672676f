// Bit scans and counts, and the small byte tables that InitializeZeroMasks
// fills at start-up (16-bit scan tables, 8-bit count and first/last tables and
// the pawn-file tables the pawn evaluation indexes with sets of files).
//
// The scans use the processor's instructions but keep the engine's results for
// an empty set: MSB(0) = 16 and LSB(0) = 64.
#pragma once

#include <bit>
#include <cstdint>

#include "board/position.h"

extern uint8_t lsb[65536];
extern uint8_t msb[65536];
extern uint8_t lsb_8bit[256];
extern uint8_t msb_8bit[256];
extern uint8_t pop_cnt_8bit[256];
extern uint8_t connected_passed[256];
extern uint8_t file_spread[256];
extern uint8_t is_outside[256][256];
extern uint8_t is_outside_c[256][256];

// Highest set square; 16 for an empty bitboard.
inline int MSB(Bitboard b) { return b ? 63 - std::countl_zero(b) : 16; }
// Lowest set square; 64 for an empty bitboard.
inline int LSB(Bitboard b) { return std::countr_zero(b); }
inline int PopCnt(Bitboard b) { return std::popcount(b); }

void InitializeZeroMasks();
