// How a game position comes into being and how it is checked.
//
// SetBoard reads a position from the words of a set-up line (board, side to
// move, castling, en passant, FEN-like without move counters) into the game
// record shared->blocks[0] and the global wtm. A set-up that cannot be played
// is never left on the board: it is replaced by the stored start position
// (initial_position) or, failing that, by the normal start.
//
// ValidatePosition is the guard the game loop runs after every game move: it
// recounts every incremental field of the Position and ends the process on
// any difference, because a position that has drifted from its board can only
// produce wrong moves from then on.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/records.h"

// The stored start position of the game, in set-up words separated by blanks
// or ';'; empty when games start from the normal position.
constexpr int INITIAL_POSITION_SIZE = 96;
extern char initial_position[INITIAL_POSITION_SIZE];

// Sets up the game position from `nargs` set-up words (args[0] the board,
// args[1] the side to move, args[2] castling, args[3] en passant; missing
// words count as empty). `special` is 1 when the words are the stored start
// position, 0 for a position given by a command or file. Returns 1 when the
// position was accepted as given, 0 when it was refused and replaced.
int SetBoard(PlyStatus* status, int nargs, const char* const* args, int special);
// Splits `text` at blanks, tabs, ';' and '=' (at most four words are used)
// and calls SetBoard with the words.
int SetBoardFromText(PlyStatus* status, const char* text, int special);

// The start position of a game: the stored one when there is one, else the
// normal start with White to move and all castling rights.
void InitializeChessBoard(PlyStatus* status);

// 1 (after printing every reason) when the Position of `tree` cannot be
// played: impossible material, a missing or doubled king, pawns on the first
// or last rank, or the side not to move (reads the global wtm) in check.
int InvalidPosition(SearchState* tree);

// Recounts every incremental field of tree's Position against status[ply];
// returns only when all agree, else reports and ends the process with code 1.
void ValidatePosition(SearchState* tree, int ply, Move move, const char* caller);

// Dumps to standard output.
void Display2BitBoards(Bitboard a, Bitboard b);
void DisplayBitBoard(Bitboard a);
void DisplayPieceBoards(const int32_t* a, const int32_t* b);
// Name of a square ("e4") in a static text that the next call overwrites.
const char* DisplaySQ(int square);
