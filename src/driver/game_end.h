// The start of a new game and the end of one: NewGame puts the board, clocks,
// hash tables and game counters back and starts new log and history files;
// the announcements of the game loop decide, from the position itself, when a
// draw can be claimed, when a side is mated or stalemated, and ResignOrDraw
// decides after each search whether the engine resigns or offers a draw.
//
// The game loop calls them in this order each pass:
//   after the opponent's move is made ....... ClaimDrawAfterOpponentMove
//   after the search ......................... AnswerDrawOffer
//   when the search found no move ............ AnnounceNoMove
//   before the engine's move is written ...... AnnounceMate, ClaimDrawAfterOwnMove,
//                                              ResignOrDraw
//   right after "move %s" (or the console move) AnnounceAfterOwnMove
// A result line that refers to the position after the engine's move is kept
// by ClaimDrawAfterOwnMove and written by AnnounceAfterOwnMove, so that a
// front end sees the move first and judges the claim in the right position.
#pragma once

#include "board/position.h"
#include "search/records.h"

// Resignation and draw-offer settings and counters.
extern int resign;        // threshold in pawns; 0 never resigns (9)
extern int resign_count;  // consecutive qualifying searches needed (5)
extern int resign_counter;
extern int draw_count;  // consecutive drawish searches before an offer (5)
extern int draw_counter;
extern int offer_draws;   // 0 never offers (1)
extern int draw_offered;  // the engine offered a draw with its last move
extern int call_flag;     // claim a win when the opponent's clock runs out (front end)
extern int accept_draws;  // accept the opponent's draw offers when the score allows (1)

// With `save` set, records the present per-game settings and returns; else
// starts a new game.
void NewGame(int save);

// After each search of the engine's own move (tree's position is the one
// before the move, wtm the engine's side): resigns or offers a draw by the
// counters and thresholds.
void ResignOrDraw(SearchState* tree, int value);

// --- Rules of the game's end, on the game position --------------------------

// Legal moves of `side` in tree's position (ply 0), counted on a scratch copy
// so the game record is not touched.
int LegalMoveCount(const SearchState* tree, int side);

// No pawns, rooks or queens and either at most one minor piece in all, or
// bishops only, all on squares of one colour: no sequence of moves can mate.
int MateImpossible(const Position& position);

// The insufficient-material rule the engine claims: the classic material test
// (both sides at most a minor piece each, or the two-knights cases) limited to
// positions where mate is impossible.
int InsufficientMaterial(const Position& position);

// The draw a side could claim in tree's position with `side` to move: 2 the
// fifty-move rule, 1 the third occurrence, 0 none. A side that has no legal
// move has nothing to claim (mate or stalemate decides).
int DrawClaim(const SearchState* tree, int side);

// --- The game loop's announcements ------------------------------------------

// After the opponent's move has been made (wtm still the side that moved):
// claims a draw by the fifty-move rule, repetition or insufficient material.
// A draw by rule makes *value the draw score of that side. Returns 1 when a
// claim was made.
int ClaimDrawAfterOpponentMove(SearchState* tree, int* value);

// After the search, when the opponent offered a draw: accepts or declines.
// Returns 1 when the draw was accepted.
int AnswerDrawOffer(int value);

// The search found no move for the engine (wtm): announces checkmate or
// stalemate when the position is one. Returns 1 when the game is over.
int AnnounceNoMove(SearchState* tree);

// The king of `side` is attacked. With the other side to move the position
// is illegal: that side could take the king.
int KingInCheck(const SearchState* tree, int side);

// "mate in n moves" / "mated in n moves" for a mate score.
void AnnounceMate(SearchState* tree, int value);

// Before the engine's `move` is written: the claims that hold after it (the
// console lines now, a front end's result line kept for AnnounceAfterOwnMove).
// A draw by rule makes *value the engine's draw score.
void ClaimDrawAfterOwnMove(SearchState* tree, Move move, int* value);

// Right after the engine's move was written: the kept result line, or the
// mate result when the move mates.
void AnnounceAfterOwnMove();
