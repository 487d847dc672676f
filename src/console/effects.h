// The console effects that go with the engine's moves and announcements: the
// bell and the spoken word ("alarm" and "speech" set them).
#pragma once

extern int audible_alarm;  // the bell character written (7), or 0 for none
extern int speech;         // moves and results spoken through the speech program (0)

// Writes the bell, unless there is none or a front end reads the output: the
// byte would start the protocol line that follows and hide it.
void Bell();

// Runs the speech program ./speak with one of the engine's own words (a move
// it wrote, "Resign", "Checkmate" ...) as its one argument, never through a
// shell. When the program cannot be run, speech goes off with one message
// instead of an error at every move.
void Speak(const char* text);
