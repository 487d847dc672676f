// The state of the session that the layers below the game loop read: the
// program's version, the log directory, the protocol modes, the game loop's
// flags that pondering and the EPD commands look at, and analysis mode, in
// which the input poll listens. They are set at start-up and changed later
// only by commands (src/driver keeps the settings only it reads).
#pragma once

#include "platform/paths.h"

extern const char version[];  // shown in the banner, stamped into books and annotations

// The directory of the log and game files (environment, "log" path command).
extern char log_path[PATH_SIZE];

// Protocol and console modes.
extern int xboard;
extern int ics;

// Main-loop state that commands reset.
extern int force;
extern int input_status;
extern int over;

// Set by the analysis driver while it runs.
extern int analyze_mode;
