// What the engine knows of its opponents: the ratings of both players and
// the lists of known opponents by kind, which "name" consults to adapt the
// per-game settings.
#pragma once

// Ratings given by "rating" (2500 each).
extern int bramik_rating;
extern int opponent_rating;

// Lists of known opponents that "name" consults (filled by "list"): names in
// lower case, an empty entry is unused. A special player may have a start
// book and a personality file.
constexpr int kOpponentListSize = 128;
constexpr int kOpponentNameSize = 64;
constexpr int kOpponentFileSize = 128;
extern char AK_list[kOpponentListSize][kOpponentNameSize];
extern char B_list[kOpponentListSize][kOpponentNameSize];
extern char C_list[kOpponentListSize][kOpponentNameSize];
extern char GM_list[kOpponentListSize][kOpponentNameSize];
extern char IM_list[kOpponentListSize][kOpponentNameSize];
extern char SP_list[kOpponentListSize][kOpponentNameSize];
extern char SP_opening_filename[kOpponentListSize][kOpponentFileSize];
extern char SP_personality_filename[kOpponentListSize][kOpponentFileSize];
