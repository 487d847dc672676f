// The console effects that go with the engine's moves and announcements: the
// bell and the spoken word ("alarm" and "speech" set them).
#pragma once

extern int audible_alarm;  // the bell character written (7), or 0 for none
extern int speech;         // moves and results spoken through the speech program (0)

// Writes the bell, unless there is none or a front end reads the output: the
// byte would start the protocol line that follows and hide it.
void Bell();

// Runs the speech program with one word (a blank in front of result words,
// the move text directly after the command for moves). A missing program
// costs only the spoken word.
void Speak(const char* text);
