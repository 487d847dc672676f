// Input: the pending-input buffer, the blocking and polling line readers, the
// poll the search uses to notice input without blocking, and the splitter that
// turns a line into the word vector every command reads.
//
// Limits: a line handed out is at most 511 characters (the rest of a longer
// line is dropped), a word at most 127, at most 255 words a line, and the
// pending buffer at most 4095 bytes. Main thread only.
#pragma once

#include <cstdio>

constexpr int kBufferSize = 512;      // buffer, and one line
constexpr int kWordSize = 128;        // one word of args
constexpr int kMaxWords = 256;        // slots of args
constexpr int kMaxParsedWords = 255;  // words a split stores
constexpr int kCmdBufferSize = 4096;  // pending input

extern char cmd_buffer[kCmdBufferSize];
extern char buffer[kBufferSize];
extern char* args[kMaxWords];  // each kWordSize bytes
extern int nargs;
extern std::FILE* input_stream;
extern int batch_mode;

// Hands out the next complete line into `line` (kBufferSize bytes). 1 with a
// line; 0 when wait is 0 and no complete line is available; -1 at the end of
// input (the partial last line of a stream that ends without a newline is
// handed out as a line first). At the end of a command file -1 comes once and
// later reads come from standard input (CommandFileEnded tells the two
// apart). A carriage return ends a line as a line feed does.
int Read(int wait, char* line);

// 1 when the last Read returned -1 at the end of a command file rather than
// at the end of standard input.
int CommandFileEnded();

// 1 when the last line Read handed out was typed at a terminal (standard
// input, no command file).
int TypedAtConsole();

// Reads once from input_stream and appends to cmd_buffer: 1 when bytes were
// appended, 0 at the end of the stream (a command file is then closed and
// input_stream returns to standard input).
int ReadInput();

// The poll of the search: non-zero when a line (or a keystroke) is waiting,
// or standard input has ended; never blocks.
int CheckInput();

// Whether CheckInput can ever report input: under a front end or a chess
// server, or at a terminal, and not in batch mode. Input from a file or pipe
// outside the protocol modes is never polled.
int InputPollable();

// Standard input is read and has ended, with no complete line left pending.
int InputEnded();

// Splits `text` at any run of the characters in `delimiters` into `words`
// (kWordSize bytes each; words 0-254 are emptied first); at most 255 words,
// each cut to 127 characters. Returns the number of words.
int ReadParse(const char* text, char* words[], const char* delimiters);

// Discards all pending input.
void ReadClear();

// Takes the following lines from `stream` (a command file). Lines of standard
// input that are already pending are kept aside and come back, in order, when
// input returns to standard input; lines still pending from a previous
// command file are dropped with it.
void ReadFromStream(std::FILE* stream);

// 1, after an error line, when `name` cannot serve as a file of commands,
// positions or tests: a directory (opened for reading it would fail on the
// first read, or look empty), or the engine's own log or game file (every
// line read from it is written to it again, so its end is never reached).
int RefuseInputFile(const char* name, const char* what);

// Command files opened one from another since standard input was last the
// source (0 while standard input is read).
int CommandFileDepth();
constexpr int kMaxCommandFileDepth = 16;

// Closes the command file, if one is being read, drops its pending lines and
// returns to standard input with standard input's pending lines back.
void ReadFromStandardInput();
