// Settings and state the search reads besides SharedState: the modes of the
// analysis, annotation and test tools, pondering's lists and texts, the
// game-loop values a search resumes from, and the output settings of the
// kibitz and front-end lines.
#pragma once

#include "board/position.h"

// Set by the annotation driver while it runs (analysis mode, which the input
// poll reads too, is with the session: console/session.h).
extern int annotate_mode;

// Test-suite answers of the position being searched; nothing clears them.
constexpr int kMaxSolutions = 12;
extern Move solutions[kMaxSolutions];
extern int number_of_solutions;
extern int solution_type;  // 1: the listed moves are to be avoided

// Pondering.
constexpr int kHintSize = 512;
constexpr int kMaxPonderMoves = 256;
extern int ponder;                          // pondering allowed
extern Move ponder_move;                    // the opponent move expected, 0 none
extern int ponder_value;                    // score of the last ponder search
extern char hint[kHintSize];                // text of the expected move
extern Move ponder_moves[kMaxPonderMoves];  // opponent's legal moves; illegal ones are 0
extern int num_ponder_moves;

// Game-loop values.
extern Move last_opponent_move;
extern int last_value;       // score of the last search, centre of the next window
extern int last_mate_score;  // last score beyond kMateBound in magnitude
extern int predicted;        // correct ponder predictions

// Output settings.
constexpr int kChannelTitleSize = 32;
extern int kibitz;   // low 4 bits the level, 16 whisper instead of kibitz
extern int channel;  // chess-server channel for tells, 0 none
extern char channel_title[kChannelTitleSize];
extern int post;  // the front end's thinking line
extern int mode;  // 1 tournament
