// A real front end analyses a game with the engine: xboard, on a virtual
// display, steps through a PGN game in its analyse-file mode. Its debug log
// must show the engine's thinking lines for the positions, answers to the
// status requests and to "exit", and nothing the front end took as an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "run_engine.h"

using e2e::FindProgram;
using e2e::Lines;
using e2e::ReadWholeFile;
using e2e::ScratchDir;
using e2e::ShellQuote;
using e2e::StartVirtualDisplay;

// Seconds the front end gives each position; a build without optimisation
// searches several times slower before its first line.
#ifdef NDEBUG
const char* const kStepSeconds = "2";
#else
const char* const kStepSeconds = "4";
#endif

TEST(AnalyzeXboard, AnalyseFileModeShowsTheEnginesLines) {
  const std::string xboard = FindProgram("xboard");
  const std::string xvfb = FindProgram("Xvfb");
  if (xboard.empty() || xvfb.empty())
    GTEST_SKIP() << "needs xboard and Xvfb (Debian packages xboard, xvfb)";

  ScratchDir scratch;
  const std::string dir = scratch.path().string();
  e2e::WriteWholeFile(scratch.path() / "game.pgn",
                      "[Event \"e\"]\n[Site \"s\"]\n[Date \"2020.01.01\"]\n[Round \"1\"]\n"
                      "[White \"w\"]\n[Black \"b\"]\n[Result \"*\"]\n\n"
                      "1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n");
  // xboard stays open once the file is analysed: the script waits for the
  // engine's answer to "exit" in the debug log, then ends it.
  std::string script;
  script.append("cd ").append(ShellQuote(dir)).append(" || exit 90\n");
  script.append(StartVirtualDisplay(xvfb));
  script.append("HOME=").append(ShellQuote(dir)).append(" DISPLAY=:$(cat display.txt) ");
  script.append(ShellQuote(xboard))
      .append(" -fcp ")
      .append(ShellQuote(BRAMIK_BINARY))
      .append(" -fd ")
      .append(ShellQuote(dir))
      // Every iteration's line shows, however few nodes it took (the front
      // end's escapes: "\n" ends a line).
      .append(" -firstInitString ")
      .append(ShellQuote("new\\nrandom\\nnoise 0\\n"))
      .append(" -mode AnalyzeFile -lgf game.pgn -timeDelay ")
      .append(kStepSeconds)
      .append(" -popupExitMessage false")
      .append(" -saveSettingsOnExit false -debug -nameOfDebugFile xboard.debug")
      .append(" >xboard.out 2>&1 &\n");
  script.append("front=$!\n");
  script.append(
      "for i in $(seq 1200); do grep -q 'analyze complete' xboard.debug 2>/dev/null && break; "
      "sleep 0.1; done\n");
  script.append("sleep 1\nkill $front 2>/dev/null\nwait $front 2>/dev/null\n");
  script.append("kill $xvfb 2>/dev/null\nwait $xvfb 2>/dev/null\n");
  e2e::WriteWholeFile(scratch.path() / "analyse.sh", script);
  ASSERT_EQ(std::system(("sh " + ShellQuote(dir + "/analyse.sh")).c_str()), 0);

  const std::string debug = ReadWholeFile(scratch.path() / "xboard.debug");
  const std::string context = "xboard debug log:\n" + debug;
  // The engine announced the mode, and the front end entered it.
  EXPECT_NE(debug.find("<first : feature sigint=0 sigterm=0 reuse=1 analyze=1"), std::string::npos)
      << context;
  EXPECT_NE(debug.find(">first : analyze"), std::string::npos) << context;
  // Thinking lines for positions with each side to move, from the engine's
  // view (side to move), with the moves of the game sent one by one.
  static const std::regex white_line("<first : \\t ?\\d+ +-?\\d+ +\\d+ +\\d+  \\d+\\. [A-Za-z]");
  static const std::regex black_line("<first : \\t ?\\d+ +-?\\d+ +\\d+ +\\d+  \\d+\\. \\.\\.\\. ");
  EXPECT_TRUE(std::regex_search(debug, white_line)) << context;
  EXPECT_TRUE(std::regex_search(debug, black_line)) << context;
  for (const char* move : {">first : e5", ">first : Nf3", ">first : Bb5"})
    EXPECT_NE(debug.find(move), std::string::npos) << move << "\n" << context;
  // Status requests are answered while analysing; "exit" ends the mode.
  EXPECT_NE(debug.find(">first : ."), std::string::npos) << context;
  static const std::regex status("<first : stat01: \\d+ \\d+ \\d+ \\d+ \\d+");
  EXPECT_TRUE(std::regex_search(debug, status)) << context;
  const auto exit = debug.find(">first : exit");
  ASSERT_NE(exit, std::string::npos) << context;
  EXPECT_NE(debug.find("<first : analyze complete.", exit), std::string::npos) << context;
  for (const auto& line : Lines(debug)) {
    if (line.find("<first :") == std::string::npos) continue;
    EXPECT_EQ(line.find("Illegal move"), std::string::npos) << line;
    EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    EXPECT_EQ(line.find("unrecognized"), std::string::npos) << line;
  }
}
