// Move-path enumeration: counts the leaves of the legal move tree, a check of
// move generation and move making.
#pragma once

#include <cstdint>

#include "search/records.h"

extern uint64_t total_moves;

// Adds to total_moves the number of legal move sequences of length `depth`
// from tree's position with `wtm` to move; `ply` is the stack level (1 at the
// root). The caller clears total_moves, copies status[0] to status[1] and sets
// move_list_end[0] to move_list.
void OptionPerft(SearchState* tree, int ply, int depth, int wtm);
