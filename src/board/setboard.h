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

#include <cstddef>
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

// A position given by the "setboard" command or a PGN file's FEN tag: SetBoard
// from `nwords` set-up words into tree's record, then the game goes on from
// there at move 1 (a passed White move in the history when Black is to move),
// not over and with no expected reply, and the position becomes the stored
// start position.
void SetUpGame(SearchState* tree, int nwords, const char* const* words);

// Passes the move of the side to move in the game history (how a game with
// Black to move starts); passing again right after a pass takes that pass
// back.
void Pass();

// The expected reply and the last search's line belong to the old position.
void ForgetPrediction();

// The set-up line of the game position (the words SetBoard reads, cut to
// size - 1 characters): board ranks 8 to 1, side to move, castling rights,
// en passant square.
void SetupLine(const SearchState* tree, char* line, size_t size);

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
