// NewGame and the game-end decisions live in game_end.h.
#pragma once

#include "driver/game_end.h"
