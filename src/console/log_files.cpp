/*
 * Picks the numbered names of a game's log and history files, opens both, and moves single move
 * texts in and out of the history by record number. Names have to be set before the files are
 * opened, since opening uses whatever names are present. The record functions share one stream and
 * seek before each transfer, so records can be visited in any order.
 */
#include "console/log_files.h"

#include <cstring>

#include "console/print.h"
#include "console/session.h"

int log_id = 0;
char log_filename[FILENAME_SIZE] = "";
char history_filename[FILENAME_SIZE] = "";
std::FILE* log_file = nullptr;
std::FILE* history_file = nullptr;

namespace {
bool FormatName(char* out, const char* kind, int n) {
  char name[FILENAME_SIZE];
  const int length = std::snprintf(name, sizeof name, "%s/%s.%03d", log_path, kind, n);
  if (length < 0 || length >= FILENAME_SIZE) return false;
  std::memcpy(out, name, static_cast<size_t>(length) + 1);
  return true;
}

bool FileExists(const char* name) {
  std::FILE* f = std::fopen(name, "r");
  if (!f) return false;
  std::fclose(f);
  return true;
}
}  // namespace

int SetGameFileNames(int n) {
  char log_name[FILENAME_SIZE];
  char history_name[FILENAME_SIZE];
  // Both names are built before either is stored, so a failure leaves the old pair intact.
  if (!FormatName(log_name, "log", n) || !FormatName(history_name, "game", n)) return 0;
  std::memcpy(log_filename, log_name, sizeof log_name);
  std::memcpy(history_filename, history_name, sizeof history_name);
  return 1;
}

int InitializeGetLogID() {
  // With log.001 and log.002 on disk, the first call returns 3 and sets log_id to 4; later calls
  // return 4, 5 and so on without looking at the disk.
  if (log_id != 0) return log_id++;
  int n = 1;
  for (; n < kMaxLogId; n++) {
    if (!SetGameFileNames(n)) break;
    if (!FileExists(log_filename)) break;
  }
  log_id = n + 1;
  return n;
}

// The old stream pointers are overwritten, not closed, so a caller with open files closes them
// first.
int OpenGameFiles() {
  log_file = std::fopen(log_filename, "w");
  history_file = std::fopen(history_filename, "w+");
  return history_file != nullptr;
}

void WriteHistoryRecord(int record, const char* move) {
  if (!history_file || record < 0) return;
  std::fseek(history_file, static_cast<long>(record) * kHistoryRecordSize, SEEK_SET);
  std::fprintf(history_file, "%9.9s\n", move);
  std::fflush(history_file);
}

int ReadHistoryRecord(int record, char* word, int size) {
  if (size > 0) word[0] = 0;
  if (!history_file || record < 0 || size < 2) return 0;
  char bytes[kHistoryRecordSize + 1] = {};
  // The seek also meets the C rule that a stream open for update needs repositioning between
  // writing and reading. Past the end, fread yields nothing and the zeroed buffer gives an empty
  // word.
  std::fseek(history_file, static_cast<long>(record) * kHistoryRecordSize, SEEK_SET);
  const size_t n = std::fread(bytes, 1, kHistoryRecordSize, history_file);
  bytes[n] = 0;
  const char* p = bytes;
  while (*p == ' ') p++;
  int length = 0;
  while (p[length] && p[length] != ' ' && p[length] != '\n' && length < size - 1) length++;
  std::memcpy(word, p, static_cast<size_t>(length));
  word[length] = 0;
  return length > 0;
}

namespace {
[[noreturn]] void NoHistoryFile() {
  std::printf("ERROR, unable to open game history file, exiting\n");
  BramikExit(1);
}
}  // namespace

void OpenGameFilesOrExit(int n) {
  if (!SetGameFileNames(n) || !OpenGameFiles()) NoHistoryFile();
}

void OpenGameFilesOrFallBack(int n) {
  if (SetGameFileNames(n) && OpenGameFiles()) return;
  // A log directory that cannot be used (missing, not writable, a name too
  // long) must not end the game in progress: it is kept in an unnamed
  // temporary file, so that taking back, replaying and saving still work.
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
  history_file = std::tmpfile();
  if (!history_file) NoHistoryFile();
  Print(kPrintAll, "ERROR, unable to open game history file in %s, no log kept for this game\n",
        log_path);
}
