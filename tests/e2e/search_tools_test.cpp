// The benchmark and the test-suite runner through the real binary.
#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Lines;
using e2e::RunEngine;

namespace {

// The node total of "bench" with one thread: a signature of the search. Any
// change to move generation, ordering, pruning or evaluation changes it; when
// such a change is meant, record the new total here.
constexpr unsigned long long kBenchNodes = 50790199ull;

const char* kQueenHangs = "4k3/8/5n2/3q4/4P3/8/8/4K3 w - -";

const std::string kBar = "======================================================================";

EngineRun RunWithFiles(const std::string& stdin_text,
                       std::vector<std::pair<std::string, std::string>> files,
                       int timeout_seconds = 60) {
  EngineInput input;
  input.stdin_text = stdin_text;
  input.files = std::move(files);
  input.timeout_seconds = timeout_seconds;
  return RunEngine(input);
}

// The text from the first "test results summary" on, up to the next prompt.
std::string Summary(const std::string& out, size_t from = 0) {
  const size_t start = out.find("\n\n\ntest results summary:", from);
  if (start == std::string::npos) return "<none>";
  const size_t end = out.find("White(", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The summary with the measured figures (nodes, rate, time) masked.
std::string MaskedSummary(const std::string& out, size_t from = 0) {
  std::string text = Summary(out, from);
  for (const char* label :
       {"total nodes searched..............", "nodes per second..................",
        "total time........................"}) {
    const size_t at = text.find(label);
    if (at == std::string::npos) continue;
    const size_t value = at + std::string(label).size();
    const size_t end = text.find('\n', value);
    text.replace(value, end - value,
                 std::string(end - value == 12 ? "<12 columns>" : "<wrong width>"));
  }
  return text;
}

// Whether the texts appear in `out` in this order (other lines may stand
// between them: the search's own time and statistics lines).
bool InOrder(const std::string& out, const std::vector<std::string>& texts) {
  size_t at = 0;
  for (const auto& text : texts) {
    at = out.find(text, at);
    if (at == std::string::npos) return false;
    at += text.size();
  }
  return true;
}

}  // namespace

TEST(SearchTools, BenchPrintsItsLinesAndTheSameNodesEveryRun) {
#ifndef NDEBUG
  GTEST_SKIP() << "the benchmark's fixed depths take minutes without optimisation";
#endif
  // Two runs at once: with one thread the search is deterministic. About 20 s
  // each on an idle machine; the limit leaves room for a loaded one.
  constexpr int kLimit = 600;
  auto one =
      std::async(std::launch::async, [] { return RunWithFiles("bench\nsavepos\n", {}, kLimit); });
  auto two = std::async(std::launch::async, [] { return RunWithFiles("bench\n", {}, kLimit); });
  const EngineRun first = one.get();
  const EngineRun second = two.get();
  static const std::regex lines(
      "Running benchmark\\. \\. \\.\\n\\.\\.\\.\\.\\.\\.\\n"
      "Total nodes: (\\d+)\\nRaw nodes per second: \\d+\\.\\d{6}\\nTotal elapsed time: "
      "\\d+\\.\\d{6}\\n");
  std::smatch a, b;
  ASSERT_TRUE(std::regex_search(first.out, a, lines)) << first.out;
  ASSERT_TRUE(std::regex_search(second.out, b, lines)) << second.out;
  EXPECT_EQ(a[1].str(), b[1].str());
  EXPECT_EQ(std::stoull(a[1].str()), kBenchNodes);
  // A new game follows: the start position, White to move.
  EXPECT_NE(first.out.find("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"),
            std::string::npos)
      << first.out;
}

TEST(SearchTools, TestSuiteInCommandFileForm) {
  const std::string suite = std::string("title Suite 001\n") + "sd 3\n" + "setboard " +
                            kQueenHangs + "\nsolution exd5!\n" + "title avoid\n" + "setboard " +
                            kQueenHangs + "\nsolution Ke2? Kf1?\n" + "end\n" + "solution Kd1\n";
  const auto run = RunWithFiles("test suite.txt\n", {{"suite.txt", suite}});
  const auto lines = Lines(run.out);
  // The title box: 70 columns, the title padded to 69 and closed by "!".
  const std::string title = "! Suite 001 " + std::string(69 - 12, ' ') + "!";
  EXPECT_NE(run.out.find(kBar + "\n" + title + "\n" + kBar + "\n"), std::string::npos) << run.out;
  EXPECT_TRUE(InOrder(
      run.out, {"solution 1. exd5  \n", "----------------------> solution correct (1/1).\n"}))
      << run.out;
  EXPECT_TRUE(InOrder(run.out, {"solution 1. Ke2? 2. Kf1? \n",
                                "----------------------> solution correct (2/2).\n"}))
      << run.out;
  EXPECT_EQ(MaskedSummary(run.out),
            "\n\n\ntest results summary:\n\n"
            "total positions searched..........           2\n"
            "number right......................           2\n"
            "number wrong......................           0\n"
            "percentage right..................         100\n"
            "percentage wrong..................           0\n"
            "total nodes searched..............<12 columns>\n"
            "average search depth..............         3.0\n"
            "nodes per second..................<12 columns>\n"
            "total time........................<12 columns>\n");
  // Nothing after "end" is read.
  EXPECT_EQ(run.out.find("Kd1"), std::string::npos);
}

TEST(SearchTools, TestSuiteInEpdForm) {
  const std::string epd = std::string(kQueenHangs) + " bm exd5; id \"capture the queen\";\n" +
                          kQueenHangs + " am exd5; id \"no capture\";\n" + kQueenHangs +
                          " c0 \"no operation\";\n" + kQueenHangs +
                          " am ; id \"empty avoid list\";\n";
  const auto run = RunWithFiles("sd 3\ntest suite.epd\n", {{"suite.epd", epd}});
  const std::string title = "! capture the queen " + std::string(69 - 20, ' ') + "!";
  EXPECT_NE(run.out.find(kBar + "\n" + title + "\n" + kBar + "\n"), std::string::npos) << run.out;
  EXPECT_TRUE(InOrder(
      run.out, {"solution 1. exd5  \n", "----------------------> solution correct (1/1).\n"}));
  EXPECT_TRUE(InOrder(
      run.out, {"solution 1. exd5? \n", "----------------------> solution incorrect (1/2).\n"}));
  EXPECT_NE(run.out.find("Error am/bm field missing, input string follows\n" +
                         std::string(kQueenHangs) + " c0 \"no operation\";\n"),
            std::string::npos);
  // An empty avoid list is right whatever is played.
  EXPECT_TRUE(
      InOrder(run.out, {"solution \n", "----------------------> solution correct (2/3).\n"}))
      << run.out;
  EXPECT_EQ(MaskedSummary(run.out),
            "\n\n\ntest results summary:\n\n"
            "total positions searched..........           3\n"
            "number right......................           2\n"
            "number wrong......................           1\n"
            "percentage right..................          66\n"
            "percentage wrong..................          33\n"
            "total nodes searched..............<12 columns>\n"
            "average search depth..............         3.0\n"
            "nodes per second..................<12 columns>\n"
            "total time........................<12 columns>\n");
}

TEST(SearchTools, TestSuiteErrors) {
  const auto run = RunWithFiles("test\ntest nosuch.txt\ntest empty.txt\n",
                                {{"empty.txt", "title nothing\nend\n"}});
  EXPECT_NE(run.out.find("usage:  test <filename> [exitcnt]\n"), std::string::npos);
  EXPECT_NE(run.out.find("file nosuch.txt does not exist.\n"), std::string::npos);
  // No position searched: no summary.
  EXPECT_NE(run.out.find("! nothing "), std::string::npos);
  EXPECT_EQ(run.out.find("test results summary"), std::string::npos);
}

TEST(SearchTools, TestSuiteStopsEarlyAfterRightIterations) {
  // With an exit count of 2, a search without depth limit ends after two
  // iterations in a row whose first move is the listed one.
  const std::string epd = std::string(kQueenHangs) + " bm exd5; id \"early\";\n";
  const auto run = RunWithFiles("st 30\ntest suite.epd 2\n", {{"suite.epd", epd}});
  EXPECT_NE(run.out.find("----------------------> solution correct (1/1).\n"), std::string::npos)
      << run.out;
  EXPECT_NE(MaskedSummary(run.out).find("average search depth..............         2.0\n"),
            std::string::npos)
      << MaskedSummary(run.out);
}
