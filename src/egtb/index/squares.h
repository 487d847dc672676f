// What an index function is handed: one list of men per side and the
// function's own signature. Shared by the index functions and the probe.
#pragma once

#include <array>
#include <cstdint>

// One side's men by type: pawns in slots 0-2, knights 3-5, bishops 6-8,
// rooks 9-11, queens 12-14, the king in slot 15. Only the slots of the table's
// own men and the kings are read; like men may stand in any order.
using PieceSquareList = std::array<unsigned, 16>;

constexpr int kKingSlot = 15;
// Slot of the n-th man (n = 0, 1, 2) of piece type 1 (pawn) to 5 (queen).
constexpr int PieceSlot(int type, int n) { return 3 * (type - 1) + n; }

// The en passant square handed over when there is none.
constexpr unsigned kNoEnPassant = 127;

// Entry index of a position in one side's table. `white` holds the men the
// table calls White, `black` the others; `invert` is 1 when the caller
// exchanged the colours, and tables with pawns then flip every square top to
// bottom. Out-of-domain input yields an index at or beyond the entry count.
using IndexFunction = uint64_t (*)(const PieceSquareList& white, const PieceSquareList& black,
                                   unsigned en_passant, int invert);
