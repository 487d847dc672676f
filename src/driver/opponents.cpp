/*
 * Storage for the opponent tables, zeroed before any code runs, so every entry starts out unused.
 */
#include "driver/opponents.h"

char AK_list[kOpponentListSize][kOpponentNameSize];
char B_list[kOpponentListSize][kOpponentNameSize];
char C_list[kOpponentListSize][kOpponentNameSize];
char GM_list[kOpponentListSize][kOpponentNameSize];
char IM_list[kOpponentListSize][kOpponentNameSize];
char SP_list[kOpponentListSize][kOpponentNameSize];
// Room for 127 characters and the terminating zero.
char SP_opening_filename[kOpponentListSize][kOpponentFileSize];
char SP_personality_filename[kOpponentListSize][kOpponentFileSize];
