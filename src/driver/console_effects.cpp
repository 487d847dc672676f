/*
 * Writes the bell byte and runs the speech command, each only when its setting is on.
 */
#include "driver/console_effects.h"

#include <cstdio>
#include <cstdlib>

#include "driver/globals.h"
#include "driver/input.h"

int audible_alarm = 7;
int speech = 0;

void Bell() {
  if (!audible_alarm || xboard) return;
  std::printf("%c", audible_alarm);
  std::fflush(stdout);
}

void Speak(const char* text) {
  if (!speech) return;
  char command[kBufferSize];
  std::snprintf(command, sizeof command, ".\\Speak.exe %s", text);
  // Flushed so that earlier messages appear before the command runs; system returns only when it
  // has finished.
  std::fflush(stdout);
  if (std::system(command) == -1) {
    // No speech program: the game goes on silently.
  }
}
