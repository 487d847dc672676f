// The score of the thinking lines: from the engine's own view under a front
// end (the protocol's rule), from White's view at the console.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Lines;
using e2e::RunEngine;

namespace {

// Black has an extra queen and is to move.
const char* kBlackWins = "setboard 4k3/8/8/8/8/8/q7/4K3 b - -\n";
// The same, White's queen and White to move.
const char* kWhiteWins = "setboard 4k3/Q7/8/8/8/8/8/4K3 w - -\n";

std::vector<int> PostScores(const std::string& out) {
  static const std::regex post("^\\t ?\\d+ +(-?\\d+) +\\d+ +\\d+ .*$");
  std::vector<int> scores;
  for (const auto& line : Lines(out)) {
    std::smatch m;
    if (std::regex_match(line, m, post)) scores.push_back(std::stoi(m[1]));
  }
  return scores;
}

std::vector<int> Scores(const std::string& start, const char* position) {
  EngineInput input;
  input.stdin_text = start + "post\nnoise 0\n" + position + "sd 4\ngo\nquit\n";
  input.timeout_seconds = 60;
  return PostScores(RunEngine(input).out);
}

}  // namespace

TEST(PostScore, FrontEndGetsTheEnginesViewConsoleWhites) {
  const std::string xboard = "xboard\nprotover 2\n";
  struct Case {
    std::string start;
    const char* position;
    bool positive;
  };
  const Case cases[] = {
      {xboard, kBlackWins, true},  // the engine plays Black and wins
      {xboard, kWhiteWins, true},
      {"", kBlackWins, false},  // the console: White's view
      {"", kWhiteWins, true},
  };
  for (const auto& c : cases) {
    const auto scores = Scores(c.start, c.position);
    ASSERT_FALSE(scores.empty()) << c.start << c.position;
    for (int score : scores) EXPECT_EQ(score > 500, c.positive) << c.start << c.position << score;
    for (int score : scores) EXPECT_EQ(score < -500, !c.positive) << c.start << c.position;
  }
}
