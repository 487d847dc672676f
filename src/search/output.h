// What the user, the log, the front end and the chess server see of a search:
// the variation line at each new best root move and at the end of each
// iteration, kibitz/whisper lines, and the front end's thinking ("post") line.
#pragma once

#include <cstdint>

#include "search/records.h"

// A root move became the new best move with `value` (bound: the root beta).
// Moves it to the front of the root list, prints the line when value < bound,
// and hands the line to pv[0] of `record` and of blocks[0].
void Output(SearchState* record, int value, int bound);

// Prints `pv` as the level 5 (end of iteration) or 6 (new best move) line;
// a line that ended in the transposition table is extended from it.
void DisplayPV(SearchState* record, int level, int wtm, int time, int value, Variation& pv);

// Chess-server and front-end lines of the given type (0 to 6).
void Kibitz(int type, int wtm, int depth, int time, int value, uint64_t nodes, int tb_hits,
            const char* text);

// The text of `pv` in algebraic notation (with move numbers when shown), in a
// static 512-byte text that the next call overwrites.
const char* FormatPV(SearchState* record, int wtm, const Variation& pv);
