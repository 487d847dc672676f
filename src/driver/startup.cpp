// main's steps: the directories from the environment, the early xboard
// notice, the shared and main records, the two passes over the command-line
// arguments and the rc file around Initialize, the banner and the default
// personality file.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/display.h"
#include "book/book_settings.h"
#include "console/input.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/globals.h"
#include "driver/init.h"
#include "driver/option.h"
#include "egtb/probe.h"
#include "platform/numa.h"
#include "search/records.h"

namespace {

void CopyEnvironment(const char* variable, char* setting) {
  if (const char* value = std::getenv(variable)) std::snprintf(setting, PATH_SIZE, "%s", value);
}

// Runs one start-up line through Option; `line` is copied into buffer (cut to
// what buffer holds) and reported with `what` when Option does not know it.
void RunStartupLine(SearchState* tree, const char* line, const char* what) {
  char copy[kBufferSize];
  std::snprintf(copy, sizeof copy, "%s", line);
  std::memcpy(buffer, copy, sizeof copy);
  if (Option(tree) == kOptionUnknown) {
    std::printf("ERROR \"%s\" is unknown %s option\n", copy, what);
    std::fflush(stdout);
  }
}

// Opens the rc file as input_stream; false (standard input kept) when it
// cannot be opened.
bool OpenRcFile() {
  char name[PATH_SIZE + 16];
  std::snprintf(name, sizeof name, "%s/bramik.rc", rc_path);
  std::FILE* rc = std::fopen(name, "r");
  if (!rc) return false;
  ReadFromStream(rc);
  return true;
}

// One pass over the rc file: lines with "path" in the first pass, all others
// in the second. A line that returned input to standard input ("exit") ends
// the pass.
void RcPass(SearchState* tree, bool path_lines) {
  if (!OpenRcFile()) return;
  char line[kBufferSize];
  while (Read(1, line) >= 0) {
    if ((std::strstr(line, "path") != nullptr) != path_lines) continue;
    RunStartupLine(tree, line, "rc-file");
    if (input_stream == stdin) break;
  }
}

}  // namespace

int BramikMain(int argc, char** argv) {
  // A front end reading a pipe must see each line as soon as it is written.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Before the first command line: the tools run theirs through it.
  SetCommandInterpreter(Option);

  CopyEnvironment("BRAMIK_BOOK_PATH", book_path);
  shared = static_cast<SharedState*>(WinMalloc(sizeof(SharedState), 0));
  CopyEnvironment("BRAMIK_LOG_PATH", log_path);
  CopyEnvironment("BRAMIK_TB_PATH", tb_path);
  CopyEnvironment("BRAMIK_RC_PATH", rc_path);

  if (std::getenv("BRAMIK_XBOARD") || (argc > 1 && std::strcmp(argv[1], "xboard") == 0)) {
    std::printf("feature done=0\n");
    std::fflush(stdout);
    done = 0;
  }

  SearchState* tree = static_cast<SearchState*>(WinMalloc(sizeof(SearchState), 0));
  shared->blocks[0] = tree;
  tree->in_use = 1;
  tree->stop = 0;
  tree->split_ply = 1;
  tree->worker_count = 0;
  tree->thread_id = 0;

  input_stream = stdin;

  for (int i = 1; i < argc; i++) {
    if (!std::strstr(argv[i], "path") && !std::strstr(argv[i], "log")) continue;
    RunStartupLine(tree, argv[i], "command-line");
    display = tree->position;
  }
  RcPass(tree, true);

  Initialize();

  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "c") == 0 || std::strstr(argv[i], "path")) continue;
    RunStartupLine(tree, argv[i], "command-line");
  }
  display = tree->position;
  initialized = 1;
  move_actually_played = 0;
  RcPass(tree, false);
  ReadFromStandardInput();

  const int cpus = shared->thread_limit > 0 ? shared->thread_limit : 1;
  Print(128, "\nBramik v%s (%d cpus)\n\n", version, cpus);
  if (ics) std::printf("*whisper Hello from Bramik v%s! (%d cpus)\n", version, cpus);

  NewGame(1);

  if (std::FILE* personality = std::fopen("bramik.bpf", "r")) {
    std::fclose(personality);
    Print(kPrintAll, "using default personality file \"bramik.bpf\"\n");
    std::strcpy(buffer, "personality load bramik.bpf");
    Option(tree);
  }

  MainLoop();
}
