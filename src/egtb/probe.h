// The endgame tables as the search sees them: one probe that turns a position
// into an exact score, and the line of best play the tables give.
#pragma once

#include "platform/paths.h"
#include "search/records.h"

extern char tb_path[PATH_SIZE];  // directory of the table files ("./TB")

extern int EGTB_setup;  // tables have been registered
extern int EGTBlimit;   // most men (kings included) of a position that is probed; 0 none

// Longest win or loss (in moves) a table value may claim: its score must stay
// beyond the mate bound (32468), or the search would take it for an
// evaluation. A table value outside the valid ranges counts as no value.
constexpr int kTbLongestMate = 149;

// 1 and the score (side to move's view, mate scale) in *score when a
// registered table holds tree's position with `wtm` to move and the en passant
// square of status[ply]; 0 and *score unchanged otherwise.
int EGTBProbe(SearchState* tree, int ply, int wtm, int* score);

// The engine score of a table value for the side to move (`draw` for a draw);
// false when the value is "no value" or outside the valid ranges.
bool TbValueToScore(int value, int draw, int* score);

// Prints the line of best play the tables give from tree's position.
void EGTBPV(SearchState* tree, int wtm);
