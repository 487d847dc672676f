// The commands that reach the evaluation: "evaluation" (list, set, save the
// weights), "personality" (save and load personality files) and "score" (the
// evaluation of the game position term by term). Each handler takes the main
// thread's record, reads its words from args/nargs (or re-splits buffer) and
// returns an OptionStatus.
#pragma once

#include "search/records.h"

int CommandEvaluation(SearchState* tree);
int CommandPersonality(SearchState* tree);
int CommandScore(SearchState* tree);

// Prints an array of weights as the commands show it: `size` as in EvalTerm
// (below 0 a square table, rank 8 first; 0 nothing; n values otherwise).
void DisplayArray(const int* values, int size);
