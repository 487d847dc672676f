// Runs the real engine binary in a fresh scratch directory with a given
// standard input, arguments, environment and starting files, and hands back
// what it printed, its exit code and the files it left there.
//
// The engine's own BRAMIK_* variables are removed from the inherited
// environment, so each run sees only what the test gives it. Every run is
// bounded in time by coreutils' timeout, so a hang fails the test instead of
// stalling the suite.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_dir.h"

#ifndef BRAMIK_BINARY
#error "BRAMIK_BINARY must name the engine binary"
#endif

namespace e2e {

struct EngineInput {
  std::string stdin_text;
  std::vector<std::string> args;
  std::vector<std::pair<std::string, std::string>> env;    // name, value
  std::vector<std::pair<std::string, std::string>> files;  // relative path, content
  std::vector<std::string> executables;                    // of those files, to mark runnable
  std::vector<std::pair<std::string, std::string>> links;  // relative path, symlink target
  int timeout_seconds = 120;
  // Input that arrives later, through a pipe: each text is written after its
  // delay (seconds) following the one before; stdin_text is written at once.
  // Standard input ends after the last one.
  std::vector<std::pair<double, std::string>> later_stdin;
};

class ScratchDir : public test_support::ScratchDir {
 public:
  ScratchDir() : test_support::ScratchDir("bramik-e2e") {}
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& content) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
}

struct EngineRun {
  std::string out;
  std::string err;
  int exit_code = -1;
  std::shared_ptr<ScratchDir> dir;

  std::filesystem::path Path(const std::string& name) const { return dir->path() / name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::string File(const std::string& name) const { return ReadWholeFile(Path(name)); }
};

// Quotes a text for the POSIX shell.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

// Shell lines that start the virtual display `xvfb` in the script's current
// directory and wait for its number (in display.txt, for DISPLAY=:N); exit
// 91 if it never comes. The display's process id is in $xvfb.
inline std::string StartVirtualDisplay(const std::string& xvfb) {
  std::string lines = ShellQuote(xvfb);
  lines.append(" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt ")
      .append(">xvfb.log 2>&1 &\n")
      .append("xvfb=$!\n")
      .append("for i in $(seq 100); do [ -s display.txt ] && break; sleep 0.1; done\n")
      .append("[ -s display.txt ] || { kill $xvfb; exit 91; }\n");
  return lines;
}

inline EngineRun RunEngine(const EngineInput& input) {
  EngineRun run;
  run.dir = std::make_shared<ScratchDir>();
  const auto& dir = run.dir->path();
  for (const auto& [name, content] : input.files) WriteWholeFile(dir / name, content);
  // Set up here, not by the engine's shell escape, which piped input may not use.
  for (const auto& name : input.executables)
    std::filesystem::permissions(dir / name, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  for (const auto& [name, target] : input.links)
    std::filesystem::create_symlink(target, dir / name);
  // The harness's own files live in a sub-directory the engine never lists.
  const auto harness = dir / ".harness";
  std::filesystem::create_directories(harness);
  WriteWholeFile(harness / "stdin", input.stdin_text);
  std::string feed;  // a writer for the later input, piped into the engine
  for (size_t i = 0; i < input.later_stdin.size(); i++) {
    const std::string name = ".harness/stdin." + std::to_string(i);
    WriteWholeFile(dir / name, input.later_stdin[i].second);
    feed.append("sleep ")
        .append(std::to_string(input.later_stdin[i].first))
        .append("; cat ")
        .append(name)
        .append("; ");
  }

  // Built with append: GCC 12 warns falsely (-Wrestrict) on "text" + string.
  std::string command;
  command.append("cd ").append(ShellQuote(dir.string())).append(" && ");
  if (!feed.empty()) command.append("{ cat .harness/stdin; ").append(feed).append("} | ");
  command.append("env");
  for (const char* name :
       {"BRAMIK_BOOK_PATH", "BRAMIK_LOG_PATH", "BRAMIK_TB_PATH", "BRAMIK_RC_PATH", "BRAMIK_XBOARD"})
    command.append(" -u ").append(name);
  for (const auto& [name, value] : input.env)
    command.append(" ").append(ShellQuote(name + "=" + value));
  command.append(" timeout ").append(std::to_string(input.timeout_seconds));
  command.append(" ").append(ShellQuote(BRAMIK_BINARY));
  for (const auto& arg : input.args) command.append(" ").append(ShellQuote(arg));
  if (feed.empty()) command.append(" < .harness/stdin");
  command.append(" > .harness/stdout 2> .harness/stderr; echo $? > .harness/code");
  std::string shell = "sh -c ";
  shell.append(ShellQuote(command));
  if (std::system(shell.c_str()) == -1) return run;

  run.out = ReadWholeFile(harness / "stdout");
  run.err = ReadWholeFile(harness / "stderr");
  const std::string code = ReadWholeFile(harness / "code");
  run.exit_code = code.empty() ? -1 : std::atoi(code.c_str());
  return run;
}

// A run with only standard input.
inline EngineRun RunEngine(const std::string& stdin_text) {
  EngineInput input;
  input.stdin_text = stdin_text;
  return RunEngine(input);
}

// The lines of a text, without their newlines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The path of an installed program, or "" when there is none. Debian puts
// engines and xboard under /usr/games, off the default path.
inline std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/games", "/usr/bin", "/usr/local/bin", "/usr/local/games"}) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    if (std::filesystem::exists(path)) return path.string();
  }
  return "";
}

// What start-up prints without book files, xboard or start-up commands.
inline const char* kPlainStartup =
    "\nInitializing multiple threads.\n"
    "System is SMP, not NUMA.\n"
    "EPD Kit revision date: 1996.04.21\n"
    "unable to open book file [./book.bin].\n"
    "book is disabled\n"
    "unable to open book file [./books.bin].\n"
    "\nBramik v22.0 QX (1 cpus)\n\n";

}  // namespace e2e

#include <regex>

namespace e2e {

// What the engine answered to each console line: the text after each
// "White(n): " / "Black(n): " prompt, up to the next prompt. Start-up output
// before the first prompt is dropped.
inline std::vector<std::string> Replies(const std::string& out) {
  static const std::regex prompt("(White|Black)\\(\\d+\\): ");
  std::vector<std::string> replies;
  auto it = std::sregex_iterator(out.begin(), out.end(), prompt);
  const auto end = std::sregex_iterator();
  for (; it != end; ++it) {
    const auto from = it->position() + it->length();
    auto next = it;
    ++next;
    const auto to = next == end ? static_cast<std::ptrdiff_t>(out.size()) : next->position();
    replies.push_back(out.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
  }
  return replies;
}

}  // namespace e2e
