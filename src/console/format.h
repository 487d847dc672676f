// Small text formatters shared by every output of the engine: times, counts,
// scores in a fixed-column console form and a compact kibitz form (the board
// drawing is with the board, board/display.h).
//
// Each formatter returns a static 16-byte text of its own that its next call
// overwrites: one message may use several different formatters, but not the
// same one twice.
#pragma once

// Centiseconds: "%6.2f" seconds below one minute, else "%3u:%02u".
const char* DisplayTime(unsigned t);
// Centiseconds: "%.2f" seconds below one minute, else "%u:%02u".
const char* DisplayTimeKibitz(unsigned t);
// A count: "%d", "%dK" from 1000, "%.1fM" from 1000000.
const char* DisplayKM(unsigned n);
// A score of the side to move shown from White's view in 7 columns, with the
// mate ("   Mate", "  Mat04", " -Mat04") and infinity (" +infnty") forms.
const char* DisplayEvaluation(int value, int wtm);
// The same without the leading blanks ("+1.50", "Mat04", "-infnty").
const char* DisplayEvaluationKibitz(int value, int wtm);
