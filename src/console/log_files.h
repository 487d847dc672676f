// The two files kept per game in the log directory: the log log.NNN, which
// gets copies of messages and input lines, and the game history game.NNN, a
// file of fixed-size move records that the game and replay commands share.
#pragma once

// The largest move number a command may set: the game history file keeps
// a record per move at 10 bytes each, and larger numbers would only place
// records megabytes into it (and overflow the offsets of int).
constexpr int kMaxMoveNumber = 10000;

#include <cstdio>

#include "platform/paths.h"

extern int log_id;  // number of the next log and history file; 0 until one is chosen
extern char log_filename[FILENAME_SIZE];
extern char history_filename[FILENAME_SIZE];
extern std::FILE* log_file;
extern std::FILE* history_file;

// Numbers run from 1 to 300.
constexpr int kMaxLogId = 300;

// Builds "<log_path>/log.NNN" and "<log_path>/game.NNN" into the two name
// settings. Returns 0 (names unchanged) when a name would not fit.
int SetGameFileNames(int n);

// The number of the next log and game files: the first free number when none
// was chosen yet, else the chosen one; log_id moves past it.
int InitializeGetLogID();

// Creates the log ("w"; none when it cannot be made) and the history file
// ("w+") under the present names. 0 when the history file cannot be created.
int OpenGameFiles();

// A HistoryRecord: the move text right-aligned in nine characters and a
// newline, record r at byte 10r; the move of White at move n is record
// 2(n - 1), Black's reply 2(n - 1) + 1.
constexpr int kHistoryRecordSize = 10;

// Writes `move` as record r (a longer text is cut to nine characters so that
// it cannot spill into the next record).
void WriteHistoryRecord(int record, const char* move);

// Reads the one word of record r into `word` (size bytes); 0 when there is none.
int ReadHistoryRecord(int record, char* word, int size);

// Opens the log and history files of game number n (OpenGameFiles) at
// start-up; when the history file cannot be created the program ends with
// exit code 1, which tells whoever started it that the log directory is
// unusable.
void OpenGameFilesOrExit(int n);

// The same for a new game during a session: when the log directory cannot
// take the files, reports it and keeps the game's history in a temporary
// file with no log. Ends the program only when not even that file can be had.
void OpenGameFilesOrFallBack(int n);
