// Small helpers of the end-to-end tests on top of RunEngine: a run with its
// wall time, the reply to one console line, and the moves a run played.
#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run_engine.h"

namespace e2e {

struct TimedRun {
  EngineRun run;
  double seconds;
};

inline TimedRun RunTimed(const EngineInput& input) {
  const auto start = std::chrono::steady_clock::now();
  EngineRun run = RunEngine(input);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {std::move(run), took.count()};
}

// The reply to the n-th console line of a run.
inline std::string Reply(const EngineRun& run, size_t n) {
  const auto replies = Replies(run.out);
  return n < replies.size() ? replies[n] : "<no reply>";
}

// The reply to one console line (then "quit").
inline std::string ReplyTo(const std::string& line) {
  const auto run = RunEngine(line + "\nquit\n");
  const auto replies = Replies(run.out);
  return replies.empty() ? "<no prompt>" : replies[0];
}

// The moves of the "move ..." lines a run wrote, in order.
inline std::vector<std::string> MoveLines(const std::string& out) {
  std::vector<std::string> moves;
  for (const auto& line : Lines(out))
    if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
  return moves;
}

}  // namespace e2e
