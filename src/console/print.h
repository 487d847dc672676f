// The one output path for the engine's messages, console highlighting and the
// orderly end of the process.
//
// A message carries a level: a bit set of message classes tested against
// display_options (4095 names every class). It goes to standard output when a
// class matches and to the log when the game is slow enough to afford it or
// the message is important; the log copy ignores display_options.
#pragma once

constexpr int kPrintAll = 4095;

// Highlighted console output (the "ansi" command).
extern int ansi;

void Print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Highlight on / off; both return an empty text so they can stand as a "%s"
// argument of a message.
const char* Reverse();
const char* Normal();

// Sets the stop and quit flags and ends the process with `code`; open streams
// are flushed and closed by the normal exit.
[[noreturn]] void BramikExit(int code);
