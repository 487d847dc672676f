/*
 * Gives the session state its start-up values, with every mode and flag off.
 */
#include "console/session.h"

const char version[] = "22.0 QX";

char log_path[PATH_SIZE] = ".";

int xboard = 0;
int ics = 0;

int force = 0;
int input_status = 0;
int over = 0;

int analyze_mode = 0;
