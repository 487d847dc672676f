// Move making and unmaking, the rebuild of the game position from its board
// array, the move generators and the two move tests.
//
// The generators append to the caller's list and return the new end; they
// never test for room. Generation order is part of the engine's behaviour:
// White's men and targets are taken highest square first, Black's lowest first.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/records.h"

// Plays `move` for `wtm` at `ply`: reads status[ply], writes status[ply + 1].
void MakeMove(SearchState* tree, int ply, Move move, int wtm);
// Exact inverse of MakeMove with the same arguments, last made first unmade.
void UnmakeMove(SearchState* tree, int ply, Move move, int wtm);
// A move of the game itself: afterwards the game's status is at ply 0 again.
void MakeMoveRoot(SearchState* tree, Move move, int wtm);
// Rebuilds the Position of shared->blocks[0] from its board array and `status`.
void SetChessBitBoards(PlyStatus* status);

// Captures and queen promotions.
Move* GenerateCaptures(SearchState* tree, int ply, int wtm, Move* list);
// Castling, quiet moves and the under-promotions.
Move* GenerateNonCaptures(SearchState* tree, int ply, int wtm, Move* list);
// Replies to check; call only when `wtm`'s king is attacked.
Move* GenerateCheckEvasions(SearchState* tree, int ply, int wtm, Move* list);

// 1 when `move` is pseudo-legal for `wtm` here (own king safety not tested).
int ValidMove(SearchState* tree, int ply, int wtm, Move move);
// 1 when `move` is legal for `wtm`; uses ply 65 as scratch.
int VerifyMove(SearchState* tree, int ply, int wtm, Move move);

// Keys per side the repetition list may hold after a game move, so that a full
// search line (at most 34 moves per side, scratch plies included) still fits.
constexpr int kRepetitionRootLimit = 128 - 34;
// Keys per side kept when MakeMoveRoot trims the list: at least the last 100
// plies, all the fifty-move rule can ever look back on.
constexpr int kRepetitionKeep = 64;

// Constant tables of the generators (Black first).
extern const int pawnadv1[2];
extern const int pawnadv2[2];
extern const int capleft[2];
extern const int capright[2];
extern const Bitboard OO[2];
extern const Bitboard OOO[2];
extern const int OOsqs[2][3];
extern const int OOOsqs[2][3];
extern const int OOfrom[2];
extern const int OOto[2];
extern const int OOOto[2];
