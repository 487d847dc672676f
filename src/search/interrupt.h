// What the search calls when thread 0 finds an input line waiting: the
// handling of commands during a search (the status request, move now, the
// opponent's move while pondering, other commands through Option).
#pragma once

// `ply` is the ply of thread 0's search at the moment of the poll.
void Interrupt(int ply);
