#include "console/input.h"

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "console/log_files.h"
#include "console/print.h"
#include "console/session.h"
#include "platform/platform.h"
#include "search/records.h"

char cmd_buffer[kCmdBufferSize] = "";
char buffer[kBufferSize] = "";
char* args[kMaxWords];
int nargs = 0;
std::FILE* input_stream = stdin;
int batch_mode = 0;

namespace {
char word_storage[kMaxWords][kWordSize];

struct WordsInit {
  WordsInit() {
    for (int i = 0; i < kMaxWords; i++) args[i] = word_storage[i];
  }
} words_init;

// Whether the rest of an over-long line is being dropped, and whether the
// last byte taken was a carriage return (its line has been ended already, so
// a line feed right after it ends nothing more).
bool discarding_line = false;
bool after_carriage_return = false;

// Command files opened one from another since standard input was last read:
// files that include each other or themselves stop at kMaxCommandFileDepth.
int command_file_depth = 0;

// The last line handed out came from standard input at a terminal.
int line_from_console = 0;

// The last Read returned -1 because a command file ended (or could not be
// read), not standard input.
int command_file_ended = 0;

// Standard input's pending bytes while a command file is read.
char stdin_pending[kCmdBufferSize] = "";
bool stdin_discarding_line = false;

size_t PendingLength() { return std::strlen(cmd_buffer); }

bool HasNewline() { return std::strchr(cmd_buffer, '\n') != nullptr; }

size_t PartialLineLength(size_t length) {
  const char* last = std::strrchr(cmd_buffer, '\n');
  return last ? length - static_cast<size_t>(last + 1 - cmd_buffer) : length;
}

// Appends bytes to cmd_buffer, keeping every line within kBufferSize - 1
// characters: the rest of a longer line is dropped up to its newline. A
// carriage return ends a line as a line feed does (front ends and files of
// other systems end lines with either or both); it is kept as a blank, so
// "abc" CR LF still reads as "abc ". Other control characters (vertical tab,
// form feed, NUL, escape) are blanks: no command or move contains them.
void AppendInput(const char* bytes, long count) {
  size_t length = PendingLength();
  size_t partial = PartialLineLength(length);
  for (long i = 0; i < count && length < kCmdBufferSize - 2; i++) {
    char c = bytes[i];
    const bool swallow = after_carriage_return && c == '\n';
    after_carriage_return = c == '\r';
    if (swallow) continue;
    if (c == '\r') {
      if (!discarding_line) cmd_buffer[length++] = ' ';
      c = '\n';
    }
    if (c == '\n') {
      discarding_line = false;
      cmd_buffer[length++] = c;
      partial = 0;
      continue;
    }
    if (discarding_line) continue;
    if (static_cast<unsigned char>(c) < ' ' || c == 127) c = ' ';
    cmd_buffer[length++] = c;
    if (++partial >= kBufferSize - 1) discarding_line = true;
  }
  cmd_buffer[length] = 0;
}
}  // namespace

int ReadInput() {
  const size_t length = PendingLength();
  const size_t room = kCmdBufferSize - 1 - length;
  if (room == 0) return 1;  // only complete lines can fill it: hand those out first
  char bytes[kBufferSize];
  const size_t want = room < sizeof bytes ? room : sizeof bytes;
  const long n = PlatformReadBytes(input_stream, bytes, want);
  if (n < 0) {
    // A command file that cannot be read (a directory, a device) is given
    // up; only unreadable standard input leaves nothing to go on with.
    if (input_stream != stdin) {
      Print(kPrintAll, "ERROR.  command file unreadable, reading standard input again\n");
      ReadFromStandardInput();
      return 0;
    }
    Print(kPrintAll, "ERROR!  input I/O stream is unreadable, exiting.\n");
    BramikExit(1);
  }
  if (n == 0) {
    // A last line without its newline is still a line.
    if (PartialLineLength(length) > 0) {
      AppendInput("\n", 1);
      return 1;
    }
    ReadFromStandardInput();
    return 0;
  }
  AppendInput(bytes, n);
  return 1;
}

int TypedAtConsole() { return line_from_console; }

int CommandFileEnded() { return command_file_ended; }

int Read(int wait, char* line) {
  line[0] = 0;
  line_from_console = 0;
  command_file_ended = 0;
  if (!HasNewline()) {
    if (!wait) {
      if (!CheckInput()) return 0;
      ReadInput();
      if (!HasNewline()) return 0;
    } else {
      while (!HasNewline()) {
        const bool command_file = input_stream != stdin;
        if (!ReadInput()) {
          command_file_ended = command_file;
          return -1;
        }
      }
    }
  }
  char* newline = std::strchr(cmd_buffer, '\n');
  size_t length = static_cast<size_t>(newline - cmd_buffer);
  const size_t kept = length < kBufferSize - 1 ? length : kBufferSize - 1;
  std::memcpy(line, cmd_buffer, kept);
  line[kept] = 0;
  if (char* cr = std::strchr(line, '\r')) *cr = ' ';
  std::memmove(cmd_buffer, newline + 1, std::strlen(newline + 1) + 1);
  line_from_console = input_stream == stdin && PlatformIsTerminal(stdin);
  return 1;
}

// An analysis search has no end of its own: input that comes through a pipe
// must be able to stop it too.
int InputPollable() {
  return (xboard || ics || analyze_mode || PlatformIsTerminal(stdin)) && !batch_mode;
}

int InputEnded() { return input_stream == stdin && !HasNewline() && PlatformInputEnded(stdin); }

int CheckInput() {
  if (!InputPollable()) return 0;
  if (HasNewline()) return 1;
  const long waiting = PlatformBytesWaiting(stdin);
  // The end of input counts as waiting input: whoever reads next learns of
  // it, so that no search waits for a line that can never come.
  if (waiting <= 0) return PlatformInputEnded(stdin) ? 1 : 0;
  if (!xboard) return 1;
  return waiting > 0x7fffffff ? 0x7fffffff : static_cast<int>(waiting);
}

int ReadParse(const char* text, char* words[], const char* delimiters) {
  char work[kBufferSize];
  std::strncpy(work, text, sizeof work - 1);
  work[sizeof work - 1] = 0;
  for (int i = 0; i < kMaxParsedWords; i++) words[i][0] = 0;
  int count = 0;
  char* p = work;
  while (count < kMaxParsedWords) {
    p += std::strspn(p, delimiters);
    if (!*p) break;
    const size_t length = std::strcspn(p, delimiters);
    const size_t kept = length < kWordSize - 1 ? length : kWordSize - 1;
    std::memcpy(words[count], p, kept);
    words[count][kept] = 0;
    count++;
    p += length;
  }
  return count;
}

void ReadClear() {
  cmd_buffer[0] = 0;
  discarding_line = false;
  after_carriage_return = false;
}

int CommandFileDepth() { return command_file_depth; }

int RefuseInputFile(const char* name, const char* what) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) {
    Print(kPrintAll, "ERROR.  %s is a directory, not a %s\n", name, what);
    return 1;
  }
  for (const char* own : {log_filename, history_filename}) {
    if (own[0] && std::filesystem::equivalent(name, own, error)) {
      Print(kPrintAll, "ERROR.  %s is the engine's own log, not a %s\n", name, what);
      return 1;
    }
  }
  return 0;
}

void ReadFromStream(std::FILE* stream) {
  command_file_depth++;
  if (input_stream == stdin) {
    std::memcpy(stdin_pending, cmd_buffer, sizeof stdin_pending);
    stdin_discarding_line = discarding_line;
  } else {
    std::fclose(input_stream);
  }
  ReadClear();
  input_stream = stream;
}

void ReadFromStandardInput() {
  command_file_depth = 0;
  if (input_stream == stdin) return;
  std::fclose(input_stream);
  input_stream = stdin;
  std::memcpy(cmd_buffer, stdin_pending, sizeof cmd_buffer);
  discarding_line = stdin_discarding_line;
  stdin_pending[0] = 0;
  stdin_discarding_line = false;
}
