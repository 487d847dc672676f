// The EPD command glue: what the engine's start-up and command interpreter use
// of the EPD kit. EGInit starts the kit and fills the command table; the
// interpreter tokenises a line (EPDTokenize), compares its first token
// (EPDTokenFetch(0)) with egcommstrv and hands a match to EGCommand, which
// checks the parameter count, runs the command and prints the kit's fault line
// when it fails.
#pragma once

#include <cstdint>

#include "epd/codec.h"
#include "epd/game.h"
#include "epd/records.h"

constexpr int kEPDCommandCount = 26;
constexpr int kEPDMessageSize = 256;

// The 26 command words ("epd..."), in alphabetical order, and their help.
extern const char* egcommstrv[kEPDCommandCount];
extern const char* eghelpstrv[kEPDCommandCount];
// The last formatted message of the glue (always NUL-terminated).
extern char tbufv[kEPDMessageSize];
// The game the EPD commands show, set and write.
extern EPDGame* default_gamptr;

void EGInit();
void EGTerm();
// 1 when the command succeeded, else 0 (after the fault line).
int EGCommand(const char* line);
int EGCommandCheck(const char* line);
// Index of `word` among the command words (exact comparison), or -1.
int EGCommandIndex(const char* word);
// Prints text and a newline on standard output.
int EGPL(const char* text);
