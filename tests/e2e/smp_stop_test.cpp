// Searches with several threads through the real binary: every way a search
// is stopped (the clock, move now, the opponent's move while pondering,
// quit) stops all threads promptly; a long transcript of short searches with threads never hangs or
// loses a move; and the benchmark with eight threads still solves its positions.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "support/e2e_helpers.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Lines;
using e2e::MoveLines;
using e2e::RunEngine;
using e2e::RunTimed;

namespace {

// Sanitizer and unoptimised builds search many times slower.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr double kSlow = 4.0;
constexpr bool kSlowBuild = true;
#else
constexpr double kSlow = 1.0;
constexpr bool kSlowBuild = false;
#endif

// The seconds of every "time used:" line at the console.
std::vector<double> TimesUsed(const std::string& out) {
  static const std::regex used("time used: +([0-9.]+)");
  std::vector<double> times;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), used); it != std::sregex_iterator();
       ++it)
    times.push_back(std::stod((*it)[1]));
  return times;
}

EngineInput Xboard(const std::string& lines) {
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\nmt 8\n" + lines;
  input.timeout_seconds = 120;
  return input;
}

TEST(SmpStop, TheClockStopsAnEightThreadSearch) {
  EngineInput input;
  input.stdin_text =
      "mt 8\nponder off\nst 1\n"
      "setboard rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq\n"
      "move\nquit\n";
  input.timeout_seconds = 120;
  const auto timed = RunTimed(input);
  const auto times = TimesUsed(timed.run.out);
  ASSERT_EQ(times.size(), 1u) << timed.run.out;
  // The clock runs from the command, the printed time from the first iteration, so starting
  // seven threads on a loaded machine can show as a little less than the second.
  EXPECT_GE(times[0], 0.8);
  EXPECT_LE(times[0], 1.0 + 0.3 * kSlow) << timed.run.out;
  EXPECT_EQ(timed.run.exit_code, 0);
  EXPECT_EQ(timed.run.err, "");
}

TEST(SmpStop, MoveNowStopsEveryThread) {
  // A minute per move unless told to move now; quit follows a moment later,
  // so the move is there only when "?" stopped the threads at once.
  EngineInput input = Xboard("st 60\ngo\n");
  input.later_stdin = {{1.0, "?\n"}, {kSlow * 1.0, "quit\n"}};
  const auto timed = RunTimed(input);
  EXPECT_EQ(MoveLines(timed.run.out).size(), 1u) << timed.run.out;
  EXPECT_LT(timed.seconds, kSlow * 5.0);
  EXPECT_EQ(timed.run.exit_code, 0);
}

TEST(SmpStop, AnotherMoveWhilePonderingStopsEveryThread) {
  // The engine moves, ponders with eight threads on the reply it expects, and
  // gets another one: the ponder search stops and the reply is searched.
  EngineInput input = Xboard("hard\nst 0.5\ngo\n");
  input.later_stdin = {{1.5, "a7a6\n"}, {kSlow * 2.0, "quit\n"}};
  const auto timed = RunTimed(input);
  const auto moves = MoveLines(timed.run.out);
  EXPECT_EQ(moves.size(), 2u) << timed.run.out;
  EXPECT_NE(timed.run.File("log.001").find("Black(1): a7a6"), std::string::npos)
      << timed.run.File("log.001");
  EXPECT_LT(timed.seconds, kSlow * 6.0);
  EXPECT_EQ(timed.run.exit_code, 0);
}

// Position after position at the console, with two to eight threads and
// worker ends ("new", smpnice, a lower "mt") in between: every search ends
// with its move (console input waits until the move is made).
TEST(SmpStress, ManyShortSearchesInATranscriptNeverHangOrLoseAMove) {
  const char* const positions[] = {
      "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w",
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq",
      "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w",
      "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b",
      "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b",
      "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq",
  };
  const int rounds = kSlowBuild ? 2 : 16;
  std::string lines = "ponder off\nsd 9\n";
  int searches = 0;
  for (int r = 0; r < rounds; r++) {
    lines += r % 3 == 0 ? "mt 8\n" : r % 3 == 1 ? "mt 4\n" : "mt 2\n";
    lines += r % 2 ? "smpnice 0\n" : "smpnice 1\n";
    if (r % 4 == 3) lines += "new\nsd 9\n";
    for (const char* fen : positions) {
      lines += std::string("setboard ") + fen + "\nmove\n";
      searches++;
    }
  }
  lines += "quit\n";
  EngineInput input;
  input.stdin_text = lines;
  // Generous: with the machine loaded, eight spinning threads share few cores.
  input.timeout_seconds = 600;
  const auto timed = RunTimed(input);
  EXPECT_EQ(static_cast<int>(TimesUsed(timed.run.out).size()), searches) << timed.run.out;
  EXPECT_EQ(timed.run.out.find("Illegal"), std::string::npos) << timed.run.out;
  EXPECT_EQ(timed.run.out.find("ERROR"), std::string::npos) << timed.run.out;
  EXPECT_EQ(timed.run.exit_code, 0);
  EXPECT_EQ(timed.run.err, "");
}

TEST(ParallelBench, EightThreadsSolveTheBenchmark) {
#ifndef NDEBUG
  GTEST_SKIP() << "the benchmark's fixed depths take minutes without optimisation";
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the benchmark's fixed depths take minutes under a sanitizer";
#endif
  EngineInput input;
  input.stdin_text = "mt 8\nbench\nquit\n";
  input.timeout_seconds = 300;
  const auto run = RunEngine(input);
  static const std::regex total("Total nodes: (\\d+)\\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, total)) << run.out;
  // More nodes than one thread searches (the threads search some nodes in
  // vain), but the same work within reason.
  const double nodes = std::stod(m[1]);
  EXPECT_GT(nodes, 30e6);
  EXPECT_LT(nodes, 200e6);
  EXPECT_NE(run.out.find("Raw nodes per second: "), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err, "");
}

}  // namespace
