// Sub-indices of positions with a possible en passant capture. Such positions
// get entries of their own behind all ordinary ones; within a king pair's
// block these functions number them from the pawns alone: which pawn captures
// in which direction and where the other pawns stand.
//
// Squares are in the frame where White's pawns move up; `ep` is the square
// the double-stepping pawn passed over. The name counts White's and Black's
// pawns and the side to move.
#pragma once

#include <cstdint>

uint32_t IndEnPassant11W(uint32_t wp, uint32_t bp, uint32_t ep);
uint32_t IndEnPassant11B(uint32_t wp, uint32_t bp, uint32_t ep);
uint32_t IndEnPassant21W(uint32_t wp1, uint32_t wp2, uint32_t bp, uint32_t ep);
// The white pawns in increasing order of square.
uint32_t IndEnPassant21B(uint32_t wp1, uint32_t wp2, uint32_t bp, uint32_t ep);
uint32_t IndEnPassant12W(uint32_t wp, uint32_t bp1, uint32_t bp2, uint32_t ep);
uint32_t IndEnPassant12B(uint32_t wp, uint32_t bp1, uint32_t bp2, uint32_t ep);
uint32_t IndEnPassant22W(uint32_t wp1, uint32_t wp2, uint32_t bp1, uint32_t bp2, uint32_t ep);
uint32_t IndEnPassant31W(uint32_t wp1, uint32_t wp2, uint32_t wp3, uint32_t bp, uint32_t ep);
// The white pawns in increasing order of square.
uint32_t IndEnPassant31B(uint32_t wp1, uint32_t wp2, uint32_t wp3, uint32_t bp, uint32_t ep);
