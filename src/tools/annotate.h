// Game annotation: every game of a PGN file is replayed, the moves of one
// side (both sides, or a named player) within a range of move numbers are
// searched for a fixed time, and the game is written again, as annotated
// PGN, HTML or LaTeX, with the engine's better alternatives beside the moves
// that lose more than a margin.
#pragma once

// The command on the line in `buffer`: "annotate", "annotateh" (HTML) or
// "annotatet" (LaTeX) <file> <color> <moves> <margin> <time> [nmoves].
// Writes <file>.ann, <file>.html or <file>.tex. Main thread only, never
// during a search.
void Annotate();
