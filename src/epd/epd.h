// What the engine uses of the EPD toolkit: its start-up, its command names,
// the tokeniser the command interpreter asks for a line's first word, and the
// dispatcher of one EPD command.
//
// The toolkit's commands are not built yet: the name table stays empty, so no
// line is taken for an EPD command and every word goes to the engine's own
// command table.
#pragma once

constexpr int kEPDCommandCount = 26;

// Names of the EPD command words (all begin with "epd"); null while unfilled.
extern const char* egcommstrv[kEPDCommandCount];

// Prints the toolkit's banner and sets up its tables.
void EGInit();

// Splits `text` at white space into the toolkit's token list, replacing the
// previous one.
void EPDTokenize(const char* text);

// Text of the first token of the last EPDTokenize ("" when the line had none).
const char* EPDFirstToken();

// Index of `word` in egcommstrv (exact comparison), or -1.
int EGCommandIndex(const char* word);

// Runs one EPD command line. The interpreter ignores the result.
int EGCommand(const char* line);
