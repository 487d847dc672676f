// Games through the real binary: the engine's search and move under a front
// end and at the console, force mode, new games, move now, pondering, and the
// lines that arrive while the engine thinks or ponders.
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

// The queen hangs to a pawn and the knight takes back: the engine's move and
// the reply it predicts are the same at every depth.
const std::string kQueenHangs = "setboard 4k3/8/5n2/3q4/4P3/8/8/4K3 w - -\n";

// The post lines ("\t depth  score  time  nodes  variation").
std::vector<std::smatch> PostLines(const std::string& out, std::vector<std::string>& storage) {
  static const std::regex post("^\\t ?(\\d+) +(-?\\d+) +(\\d+) +(\\d+) (.*)$");
  storage = Lines(out);
  std::vector<std::smatch> found;
  for (const auto& line : storage) {
    std::smatch m;
    if (std::regex_match(line, m, post)) found.push_back(m);
  }
  return found;
}

// Lines that arrive during a search are noticed every so many nodes; a build
// without optimisation searches several times slower and notices them later.
#ifdef NDEBUG
constexpr double kSlow = 1.0;
#else
constexpr double kSlow = 4.0;
#endif

EngineInput Xboard(const std::string& text) {
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\nnew\n" + text;
  input.timeout_seconds = 30;
  return input;
}

// History record r of game.NNN, without its padding.
std::string Record(const EngineRun& run, const std::string& file, int r) {
  const std::string text = run.File(file);
  if (text.size() < static_cast<size_t>(10 * r + 10)) return "<none>";
  std::string record = text.substr(static_cast<size_t>(10 * r), 9);
  return record.substr(record.find_first_not_of(' '));
}

}  // namespace

TEST(SearchGame, XboardSearchPrintsEachIterationAndTheMove) {
  const auto run = RunEngine(Xboard("post\nnoise 0\nsd 3\ngo\n"));
  EXPECT_EQ(run.exit_code, 0);
  const auto moves = MoveLines(run.out);
  ASSERT_EQ(moves.size(), 1u) << run.out;
  std::vector<std::string> storage;
  const auto posts = PostLines(run.out, storage);
  ASSERT_FALSE(posts.empty()) << run.out;
  std::vector<int> depths;
  for (const auto& m : posts)
    if (depths.empty() || depths.back() != std::stoi(m[1])) depths.push_back(std::stoi(m[1]));
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 3}));
  // The last line's variation starts with the move played.
  EXPECT_EQ(posts.back()[5].str().rfind(" 1. " + moves[0] + " ", 0), 0u) << posts.back()[5];
  // The move is recorded as White's first move.
  EXPECT_EQ(Record(run, "game.001", 0), moves[0]);
}

TEST(SearchGame, WithoutPostNoThinkingLines) {
  const auto run = RunEngine(Xboard("noise 0\nsd 3\ngo\n"));
  std::vector<std::string> storage;
  EXPECT_TRUE(PostLines(run.out, storage).empty()) << run.out;
  EXPECT_EQ(MoveLines(run.out).size(), 1u);
}

TEST(SearchGame, ConsoleSearchShowsTheMoveAfterThePrompt) {
  EngineInput input;
  input.stdin_text = "sd 3\ngo\n";
  input.timeout_seconds = 30;  // piped input at the console is never polled: no pondering
  const auto run = RunEngine(input);
  EXPECT_EQ(run.exit_code, 0);
  static const std::regex move("\\n\\x07?White\\(1\\): ([A-Za-z][A-Za-z0-9+#=-]*) \\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, move)) << run.out;
  EXPECT_EQ(Record(run, "game.001", 0), m[1].str());
  // After the move the next prompt is Black's.
  EXPECT_NE(run.out.find("Black(1): "), std::string::npos);
}

TEST(SearchGame, FixedTimeEndsInAboutASecond) {
  const auto timed = RunTimed(Xboard("easy\nst 1\ngo\n"));
  EXPECT_EQ(MoveLines(timed.run.out).size(), 1u) << timed.run.out;
  EXPECT_GE(timed.seconds, 0.8);
  EXPECT_LT(timed.seconds, 3.0);
}

TEST(SearchGame, ForceModeRecordsMovesAndGoPlaysTheSideToMove) {
  const auto run = RunEngine(Xboard("force\ne4\ne5\nNf3\nsd 2\ngo\n"));
  EXPECT_EQ(run.exit_code, 0);
  const auto moves = MoveLines(run.out);
  ASSERT_EQ(moves.size(), 1u) << run.out;
  EXPECT_EQ(Record(run, "game.001", 0), "e4");
  EXPECT_EQ(Record(run, "game.001", 1), "e5");
  EXPECT_EQ(Record(run, "game.001", 2), "Nf3");
  EXPECT_EQ(Record(run, "game.001", 3), moves[0]);  // Black's second move
}

TEST(SearchGame, TheEngineAnswersEachMoveOutsideForceMode) {
  const auto run = RunEngine(Xboard("easy\nsd 2\ne4\nd4\n"));
  const auto moves = MoveLines(run.out);
  ASSERT_EQ(moves.size(), 2u) << run.out;
  EXPECT_EQ(Record(run, "game.001", 0), "e4");
  EXPECT_EQ(Record(run, "game.001", 1), moves[0]);
  EXPECT_EQ(Record(run, "game.001", 2), "d4");
  EXPECT_EQ(Record(run, "game.001", 3), moves[1]);
}

TEST(SearchGame, NewAfterAGameStartsFreshFiles) {
  const auto run = RunEngine(Xboard("force\ne4\ne5\nnew\nforce\nd4\n"));
  EXPECT_EQ(Record(run, "game.001", 0), "e4");
  EXPECT_EQ(Record(run, "game.002", 0), "d4");  // d4 is legal: the board was set up again
}

TEST(SearchGame, IllegalLinesLeaveTheGameAsItWas) {
  const auto run = RunEngine(Xboard("force\ne5\nxyzzy\ne4\n"));
  EXPECT_NE(run.out.find("Illegal move: e5\n"), std::string::npos);
  EXPECT_NE(run.out.find("Illegal move: xyzzy\n"), std::string::npos);
  EXPECT_EQ(Record(run, "game.001", 0), "e4");
  EXPECT_TRUE(MoveLines(run.out).empty());
}

// The default time control gives the first move about 30 seconds: a search
// stopped by a line ends the run well before that, also on a loaded machine
// (where start-up alone can take seconds).
constexpr double kPromptEnd = kSlow * 5.0 > 15.0 ? kSlow * 5.0 : 15.0;

TEST(SearchGame, MoveNowStopsTheSearchWithItsBestMove) {
  EngineInput input = Xboard("easy\ngo\n");
  input.later_stdin = {{0.5, "?\n"}};
  const auto timed = RunTimed(input);
  EXPECT_EQ(MoveLines(timed.run.out).size(), 1u) << timed.run.out;
  EXPECT_LT(timed.seconds, kPromptEnd);
}

TEST(SearchGame, ForceWhileThinkingPlaysNoMove) {
  // A front end that sends "force" while the engine thinks will not accept a
  // move afterwards: the search stops and the engine stays silent; the moves
  // that follow are made for both sides.
  EngineInput input = Xboard("easy\ngo\n");
  input.later_stdin = {{0.5, "force\n"}, {0.5, "e4\ne5\n"}};
  const auto timed = RunTimed(input);
  EXPECT_TRUE(MoveLines(timed.run.out).empty()) << timed.run.out;
  EXPECT_EQ(Record(timed.run, "game.001", 0), "e4");
  EXPECT_EQ(Record(timed.run, "game.001", 1), "e5");
  EXPECT_LT(timed.seconds, kPromptEnd);
}

TEST(SearchGame, NewWhileThinkingStartsTheGameWithoutAMove) {
  EngineInput input = Xboard("easy\ngo\n");
  input.later_stdin = {{0.5, "new\nforce\nd4\n"}};
  const auto timed = RunTimed(input);
  EXPECT_TRUE(MoveLines(timed.run.out).empty()) << timed.run.out;
  EXPECT_EQ(Record(timed.run, "game.001", 0), "d4");
  EXPECT_LT(timed.seconds, kPromptEnd);
}

TEST(SearchGame, LinesWhileThinking) {
  // A refused command, a word that is no command and the status request,
  // while the engine thinks (for about 30 seconds unless told to move now);
  // the search goes on until "?".
  EngineInput input = Xboard("easy\ngo\n");
  input.later_stdin = {{0.5, "perft 1\nxyzzy\n.\n?\n"}};
  const auto run = RunEngine(input);
  EXPECT_EQ(MoveLines(run.out).size(), 1u) << run.out;
  EXPECT_NE(run.out.find("unrecognized/illegal command: xyzzy\n"), std::string::npos) << run.out;
  static const std::regex stat("\\nstat01: \\d+ \\d+ \\d+ \\d+ \\d+\\n");
  EXPECT_TRUE(std::regex_search(run.out, stat)) << run.out;
  EXPECT_EQ(run.out.find("total moves="), std::string::npos);  // perft did not run
  // Under a front end the general messages are not shown but still logged.
  const auto log = run.File("log.001");
  EXPECT_NE(log.find("White(1): perft 1\ncommand not legal now.\n"), std::string::npos) << log;
}

TEST(SearchGame, PonderingOnThePredictedMoveBecomesTheSearch) {
  EngineInput input = Xboard("hard\npost\n" + kQueenHangs + "st 0.5\ngo\n");
  input.later_stdin = {{1.5, "Nxd5\n"}, {1.5, ""}};
  const auto run = RunEngine(input);
  const auto moves = MoveLines(run.out);
  ASSERT_EQ(moves.size(), 2u) << run.out;
  EXPECT_EQ(moves[0], "exd5");
  EXPECT_NE(run.out.find("Hint: Nxd5\n"), std::string::npos);
  const auto log = run.File("log.001");
  EXPECT_NE(log.find("Black(1): Nxd5 [pondering]\n"), std::string::npos) << log;
  EXPECT_NE(log.find("predicted move made.\n"), std::string::npos) << log;
  EXPECT_EQ(Record(run, "game.001", 1), "Nxd5");
  EXPECT_EQ(Record(run, "game.001", 2), moves[1]);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(SearchGame, AnotherMoveStopsThePonderSearch) {
  EngineInput input = Xboard("hard\npost\n" + kQueenHangs + "st 0.5\ngo\n");
  input.later_stdin = {{1.5, "Ke7\n"}};
  const auto timed = RunTimed(input);
  const auto moves = MoveLines(timed.run.out);
  ASSERT_EQ(moves.size(), 2u) << timed.run.out;
  EXPECT_EQ(Record(timed.run, "game.001", 1), "Ke7");
  EXPECT_EQ(Record(timed.run, "game.001", 2), moves[1]);
  EXPECT_EQ(timed.run.File("log.001").find("predicted move made."), std::string::npos);
  EXPECT_LT(timed.seconds, kSlow * 6.0);
}

TEST(SearchGame, EndOfInputEndsAPonderSearch) {
  // The ponder search has no time limit; the end of input must still end it.
  EngineInput input = Xboard("hard\npost\n" + kQueenHangs + "st 0.3\ngo\n");
  input.later_stdin = {{1.0, ""}};
  const auto timed = RunTimed(input);
  EXPECT_NE(timed.run.out.find("Hint: "), std::string::npos) << timed.run.out;
  EXPECT_EQ(timed.run.exit_code, 0);
  EXPECT_LT(timed.seconds, kSlow * 5.0);
}

TEST(SearchGame, ConsoleForceReplacesTheLastMoveOrLeavesTheGameAsItWas) {
  // Whatever the move given, the same side is to move afterwards at the same
  // move number, and the board, the game record and the moves to the time
  // control agree with it.
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";
  const std::string after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR";
  const std::string after_e4_d5 = "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR";
  const std::string after_d4 = "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR";
  const std::string header = "    white       black\n";
  struct Case {
    const char* lines;
    const char* said;  // what the replacement printed
    std::string setup;
    std::string history;
    const char* moves_to_control;
  };
  const Case cases[] = {
      // A new game has no move to replace: White stays to move, and a later
      // move of Black's is no move.
      {"force e4\ne5\n", "Illegal move: e4\nillegal move.\n", start + " w KQkq", header, "60"},
      {"force e5\n", "ERROR.  no move to replace\n", start + " w KQkq", header, "60"},
      // The engine's reply is replaced; an illegal move keeps the game.
      {"e4\nforce d5\n", "", after_e4_d5 + " w KQkq", header + "  1  e4          d5        \n",
       "59"},
      {"e4\nforce d5\nforce zz\n", "Illegal move: zz\nillegal move.\n", after_e4_d5 + " w KQkq",
       header + "  1  e4          d5        \n", "59"},
      // With Black to move, White's move is replaced.
      {"e4\nundo\nforce d4\n", "", after_d4 + " b KQkq", header + "  1  d4          ...\n", "60"},
      {"e4\nundo\nforce d5\n", "Illegal move: d5\nillegal move.\n", after_e4 + " b KQkq",
       header + "  1  e4          ...\n", "60"},
  };
  for (const Case& c : cases) {
    EngineInput input;
    input.stdin_text = "sd 2\n" + std::string(c.lines) + "clock\nsavepos\nhistory\nquit\n";
    input.timeout_seconds = 30;
    const auto run = RunEngine(input);
    const auto replies = e2e::Replies(run.out);  // the last one is the reply to "quit"
    ASSERT_GE(replies.size(), 4u) << c.lines << run.out;
    EXPECT_NE(replies[replies.size() - 4].find(std::string("\n") + c.moves_to_control +
                                               " moves to next time control (Bramik)\n"),
              std::string::npos)
        << c.lines << run.out;
    EXPECT_EQ(replies[replies.size() - 3], "setboard " + c.setup + "\nFEN save complete.\n")
        << c.lines << run.out;
    EXPECT_EQ(replies[replies.size() - 2], c.history) << c.lines << run.out;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << c.lines << run.out;
    EXPECT_EQ(run.exit_code, 0);
  }
}

TEST(SearchGame, TimeControlsWithoutMovesKeepPlaying) {
  // "time 0 5" names no moves, "time sd 5" reads "sd" as 0 moves: neither may
  // divide by the count of moves, nor reach a "next" control after each move.
  for (const char* control : {"time 0 5", "time sd 5", "level 0 5 0"}) {
    EngineInput input;
    input.stdin_text = std::string(control) + "\nsd 2\ngo\ne5\nd5\nsavepos\n";
    input.timeout_seconds = 30;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << control;
    EXPECT_NE(Record(run, "game.001", 4), "<none>")
        << control << run.out;  // the engine's third move
    EXPECT_EQ(run.out.find("time control reached"), std::string::npos) << control;
  }
}

TEST(SearchGame, MovesMadeInForceModeCountTowardTheTimeControl) {
  // A front end plays an opening in force mode before "go": the moves left
  // to the control follow the game's move number, across a control too.
  const std::string ruy_lopez =
      "e4\ne5\nNf3\nNc6\nBb5\na6\nBa4\nNf6\nO-O\nBe7\nRe1\nb5\nBb3\nd6\nc3\nO-O\n";
  const std::string more = "h3\nNb8\nd4\nNbd7\nc4\nc6\ncxb5\naxb5\n";
  struct Case {
    const char* level;
    std::string moves;
    const char* before;  // moves to the control when the engine starts
    const char* after;   // and after its move
    const char* target;  // the time it aims for: its clock over the moves left
  };
  const Case cases[] = {
      {"level 40 1 0", ruy_lopez, "32", "31", "time limit 1.87 "},       // 6000 / 32
      {"level 10 1 0", ruy_lopez + more, "8", "7", "time limit 7.50 "},  // the second control
  };
  for (const Case& c : cases) {
    const auto run = RunEngine(Xboard(std::string(c.level) + "\nforce\n" + c.moves +
                                      "display general\nclock\nsd 3\ngo\nclock\n"));
    const std::string count = " moves to next time control (Bramik)\n";
    const auto before = run.out.find(std::string(c.before) + count);
    const auto after = run.out.find(std::string(c.after) + count);
    EXPECT_NE(before, std::string::npos) << c.level << run.out;
    EXPECT_NE(after, std::string::npos) << c.level << run.out;
    EXPECT_LT(before, after) << c.level;
    EXPECT_NE(run.out.find(c.target), std::string::npos) << c.level << run.out;
    EXPECT_EQ(MoveLines(run.out).size(), 1u) << c.level << run.out;
  }
}

TEST(SearchGame, ForceAfterThePredictedMoveKeepsTheMoveAndPlaysNone) {
  // The predicted move turns the ponder search into the engine's own search;
  // "force" then stops it. The opponent's move stays made, no move follows.
  // The reply comes 1.6 s after the engine's 4 s search should end, so a slow
  // (sanitizer) build on a loaded machine has moved and is pondering when it
  // arrives; the ponder search (whose time runs from the start of pondering)
  // has then used well under half its time, and "force" follows at once, so
  // the search cannot have ended by itself first.
  EngineInput input = Xboard("hard\npost\n" + kQueenHangs + "st 4\ngo\n");
  input.later_stdin = {{5.6, "Nxd5\n"}, {0.1, "force\n"}, {0.3, "Kf2\n"}};
  const auto run = RunEngine(input);
  const auto moves = MoveLines(run.out);
  ASSERT_EQ(moves.size(), 1u) << run.out;
  EXPECT_EQ(moves[0], "exd5");
  EXPECT_NE(run.File("log.001").find("predicted move made.\n"), std::string::npos);
  EXPECT_EQ(Record(run, "game.001", 1), "Nxd5");
  EXPECT_EQ(Record(run, "game.001", 2), "Kf2");
}
