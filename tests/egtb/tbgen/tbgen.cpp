// tbgen: builds tablebase files for tests. Usage:
//   tbgen [-j threads] [-e table=moves]... directory table...
// writes each named table, and every table it needs first, as plain one-byte
// files (name.nbw, name.nbb) into the directory and prints a line per table.
// Each -e names the longest mate (either side to move) a table must have;
// a table that differs makes the exit code 1.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include "generator.h"

int main(int argc, char** argv) {
  int threads = static_cast<int>(std::thread::hardware_concurrency());
  std::map<std::string, int> expected;
  int arg = 1;
  for (; arg + 1 < argc && argv[arg][0] == '-'; arg += 2) {
    if (std::strcmp(argv[arg], "-j") == 0) {
      threads = std::atoi(argv[arg + 1]);
    } else if (std::strcmp(argv[arg], "-e") == 0 && std::strchr(argv[arg + 1], '=')) {
      const char* eq = std::strchr(argv[arg + 1], '=');
      expected[std::string(argv[arg + 1], static_cast<size_t>(eq - argv[arg + 1]))] =
          std::atoi(eq + 1);
    } else {
      break;
    }
  }
  if (argc - arg < 2 || threads < 1) {
    std::fprintf(stderr, "usage: tbgen [-j threads] [-e table=moves]... directory table...\n");
    return 2;
  }
  const std::string directory = argv[arg++];
  tbgen::Generator generator(threads);
  for (; arg < argc; arg++)
    if (!generator.Build(argv[arg])) {
      std::fprintf(stderr, "tbgen: %s is no table of three to five men\n", argv[arg]);
      return 2;
    }
  int status = 0;
  for (const tbgen::Table* t : generator.Built()) {
    std::string error;
    if (!tbgen::WriteTable(*t, directory, &error)) {
      std::fprintf(stderr, "tbgen: %s\n", error.c_str());
      return 1;
    }
    const int longest = std::max(t->longest_win[0], t->longest_win[1]);
    std::printf("%-6s longest mate %3d / %3d moves (wtm / btm), %.1f s\n", t->name.c_str(),
                t->longest_win[0], t->longest_win[1], t->seconds);
    if (auto e = expected.find(t->name); e != expected.end() && e->second != longest) {
      std::printf("%-6s FAILED: longest mate %d, expected %d\n", t->name.c_str(), longest,
                  e->second);
      status = 1;
    }
  }
  for (const auto& [name, moves] : expected)
    if (!generator.Build(name))
      std::printf("%-6s FAILED: no such table\n", name.c_str()), status = 1;
  return status;
}
