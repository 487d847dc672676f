/*
 * Sounds the bell and runs the speech program, each behind its own switch.
 */
#include "console/effects.h"

#include <cstdio>

#include "console/print.h"
#include "console/session.h"
#include "platform/platform.h"

int audible_alarm = 7;
int speech = 0;

void Bell() {
  if (!audible_alarm || xboard) return;
  std::printf("%c", audible_alarm);
  // With no newline, the bell could otherwise sit in the stdout buffer.
  std::fflush(stdout);
}

void Speak(const char* text) {
  static const char kSpeechProgram[] = "./speak";
  if (!speech) return;
  std::fflush(stdout);
  if (PlatformRunProgram(kSpeechProgram, text) != 0) {
    speech = 0;
    Print(kPrintAll, "ERROR.  unable to run the speech program %s, speech is off\n",
          kSpeechProgram);
  }
}
