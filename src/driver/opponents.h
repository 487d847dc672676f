// What the engine knows of its opponents: the lists of known opponents by
// kind, which "name" consults to adapt the per-game settings (the ratings
// "rating" gives are with the book's settings, book/book_settings.h, since
// learning reads them).
#pragma once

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
