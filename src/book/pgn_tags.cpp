/*
 * Defines the tag buffers with the texts they hold until something overwrites them.
 */
#include "book/pgn_tags.h"

char pgn_event[kPgnTagSize] = "?";
char pgn_site[kPgnTagSize] = "?";
char pgn_date[kPgnTagSize] = "????.??.??";
char pgn_round[kPgnTagSize] = "?";
char pgn_white[kPgnTagSize] = "unknown";
char pgn_white_elo[kPgnTagSize] = "";
char pgn_black[kPgnTagSize] = "Bramik 22.0 QX";
char pgn_black_elo[kPgnTagSize] = "";
char pgn_result[kPgnTagSize] = "*";
