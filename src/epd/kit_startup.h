// Start-up and shut-down of the EPD kit: its tables, lists, stacks and
// position are process-wide and created once, before any other kit call.
#pragma once

// Fills the tables, empties the lists, allocates the move tree and stacks,
// sets the initial position and generates its legal moves.
void EPDInit();
// Releases everything the kit owns; only a new EPDInit makes it usable again.
void EPDTerm();
