#include "search/search_globals.h"

// Settings that the command interpreter and the game loop own as well are
// defined weak here, so that whichever side defines them for good wins at link
// time without a clash; the search only needs them to exist with their
// defaults.
#define BRAMIK_SHARED_SETTING [[gnu::weak]]

int annotate_mode = 0;
int analyze_mode = 0;
Move solutions[kMaxSolutions];
int number_of_solutions = 0;
int solution_type = 0;

Move ponder_moves[kMaxPonderMoves];
int num_ponder_moves = 0;
int ponder_value = 0;

BRAMIK_SHARED_SETTING int ponder = 1;
BRAMIK_SHARED_SETTING Move ponder_move = 0;
BRAMIK_SHARED_SETTING char hint[kHintSize] = "";
BRAMIK_SHARED_SETTING Move last_opponent_move = 0;
BRAMIK_SHARED_SETTING int last_value = 0;
BRAMIK_SHARED_SETTING int last_mate_score = 0;
BRAMIK_SHARED_SETTING int predicted = 0;
BRAMIK_SHARED_SETTING int kibitz = 0;
BRAMIK_SHARED_SETTING int channel = 0;
BRAMIK_SHARED_SETTING char channel_title[kChannelTitleSize] = "";
BRAMIK_SHARED_SETTING int post = 0;
BRAMIK_SHARED_SETTING int mode = 0;
