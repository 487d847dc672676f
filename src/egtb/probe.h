// The endgame tables as the search sees them: one probe that turns a position
// into an exact score. Until the table access is built no table answers.
#pragma once

#include "platform/paths.h"
#include "search/records.h"

extern char tb_path[PATH_SIZE];  // directory of the table files ("./TB")

extern int EGTB_setup;  // tables have been registered
extern int EGTBlimit;   // most men (kings included) of a position that is probed; 0 none

// 1 and the score (side to move's view, mate scale) in *score when a
// registered table holds tree's position with `wtm` to move and the en passant
// square of status[ply]; 0 and *score unchanged otherwise.
int EGTBProbe(SearchState* tree, int ply, int wtm, int* score);

// Prints the line of best play the tables give from tree's position.
void EGTBPV(SearchState* tree, int wtm);
