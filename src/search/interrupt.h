// What the search needs of the command side, declared here so that the
// search reaches the driver only through this call: the handling of commands
// during a search (the status request, move now, the opponent's move while
// pondering, other commands through Option) when thread 0's poll
// (CheckInput, console/input.h) finds an input line waiting. It is defined in
// src/driver.
#pragma once

// `ply` is the ply of thread 0's search at the moment of the poll.
void Interrupt(int ply);
