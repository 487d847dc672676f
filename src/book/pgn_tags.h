// The PGN tags of the game in progress: the PGN reader fills them from a
// game's tag lines; "savegame" writes them, and "pgn", "name", "result" and
// the game-end rules set them.
#pragma once

constexpr int kPgnTagSize = 128;

extern char pgn_event[kPgnTagSize];      // "?"
extern char pgn_site[kPgnTagSize];       // "?"
extern char pgn_date[kPgnTagSize];       // "????.??.??"
extern char pgn_round[kPgnTagSize];      // "?"
extern char pgn_white[kPgnTagSize];      // "unknown"
extern char pgn_white_elo[kPgnTagSize];  // ""
extern char pgn_black[kPgnTagSize];      // "Bramik 22.0 QX"
extern char pgn_black_elo[kPgnTagSize];  // ""
extern char pgn_result[kPgnTagSize];     // "*"
