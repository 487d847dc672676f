/*
 * Defines the driver's shared state; both paths start as the current directory.
 */
#include "driver/globals.h"

char rc_path[PATH_SIZE] = ".";
char personality_path[PATH_SIZE] = ".";

int done = 0;
int initialized = 0;
int move_actually_played = 0;

int silent = 0;

int new_game = 0;
int last_search_value = 0;
