#include "driver/globals.h"

char log_path[PATH_SIZE] = ".";
char rc_path[PATH_SIZE] = ".";
char personality_path[PATH_SIZE] = ".";

const char version[] = "22.0 QX";

int done = 0;
int initialized = 0;
int move_actually_played = 0;

int xboard = 0;
int ics = 0;
int silent = 0;

int new_game = 0;
int force = 0;
int pong = 0;
int input_status = 0;
int over = 0;
int last_search_value = 0;

Position display;
