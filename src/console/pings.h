// Pings waiting for their pong, oldest first. A front end counts on every
// ping being answered, in order, after everything sent before it is done; a
// ping during the engine's own search is answered once its move is out, and
// several may arrive in one search. The game loop and analysis mode answer
// them when a line is done.
#pragma once

// Keeps the ping `number` until it is answered; with no room left the oldest
// is answered now rather than lost.
void QueuePing(int number);

// Prints the pongs owed for the pings received so far, in order.
void AnswerPendingPings();
