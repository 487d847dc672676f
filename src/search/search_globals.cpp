/*
 * Defines the search's globals with their start values: pondering begins allowed, and the other
 * numbers begin at zero.
 */
#include "search/search_globals.h"

int annotate_mode = 0;
Move solutions[kMaxSolutions];
int number_of_solutions = 0;
int solution_type = 0;

// Static storage starts zeroed, and 0 also marks an illegal move.
Move ponder_moves[kMaxPonderMoves];
int num_ponder_moves = 0;
int ponder_value = 0;

int ponder = 1;
Move ponder_move = 0;
char hint[kHintSize] = "";
Move last_opponent_move = 0;
int last_value = 0;
int last_mate_score = 0;
int predicted = 0;
int kibitz = 0;
int channel = 0;
char channel_title[kChannelTitleSize] = "";
int post = 0;
int mode = 0;
