// What the search needs of the input side, declared here so that the search
// reaches the driver only through these two calls: the poll, and the
// handling of commands during a search (the status request, move now, the
// opponent's move while pondering, other commands through Option) when
// thread 0 finds an input line waiting. Both are defined in src/driver.
#pragma once

// Non-zero when a line (or a keystroke) is waiting, or standard input has
// ended; never blocks.
int CheckInput();

// `ply` is the ply of thread 0's search at the moment of the poll.
void Interrupt(int ply);
