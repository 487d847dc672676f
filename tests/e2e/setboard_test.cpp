// Setting up positions from "setboard" and bare board strings, and writing
// them back with "savepos".
#include <gtest/gtest.h>

#include <string>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::RunEngine;

namespace {
// The whole reply to "savepos" without a file name while the normal start position is set up: the
// position as a "setboard" line, then the confirmation.
const std::string kStart =
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n";
}

// Each case runs its own engine, so no position carries over to the next. The set-up line must be
// answered with nothing, and "savepos" then shows what the engine really holds.
TEST(Setboard, SavedLineFollowsTheSetUp) {
  struct Case {
    const char* line;
    // Only the position line; the confirmation that follows it is added when the replies are
    // compared.
    const char* saved;
    // The prompt names the side to move, a second check on the side letter in the saved line.
    const char* next_prompt;
  };
  // The saved line is not always a copy of the input. Without castling rights that field is empty,
  // which leaves two spaces before "-", as in "w  -"; with rights and no en passant square nothing
  // follows them, as in "w KQkq". In the e3 cases the square is kept only with a black pawn on d4.
  const Case cases[] = {
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", "setboard 4k3/8/8/8/8/8/8/4K3 w  -\n", "White(1): "},
      {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq\n",
       "White(1): "},
      {"setboard r3k2r/8/8/8/8/8/8/R3K2R b Kq", "setboard r3k2r/8/8/8/8/8/8/R3K2R b Kq\n",
       "Black(1): "},
      // a bare board string, split with '/' kept inside the word
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n", "White(1): "},
      // the en passant square stays only when a pawn can take on it
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n", "Black(1): "},
      {"setboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
       "setboard rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3\n", "Black(1): "},
      {"setb 8/8/8/8/8/8/8/K6k w", "setboard 8/8/8/8/8/8/8/K6k w  -\n", "White(1): "},
  };
  for (const auto& c : cases) {
    const auto run = RunEngine(std::string(c.line) + "\nsavepos\nquit\n");
    const auto replies = Replies(run.out);
    // Stops this test before the indexing below if the engine printed too few replies.
    ASSERT_GE(replies.size(), 2u) << c.line;
    EXPECT_EQ(replies[0], "") << c.line;
    EXPECT_EQ(replies[1], std::string(c.saved) + "FEN save complete.\n") << c.line;
    // Searched in the raw output, since the prompt is not part of a reply.
    EXPECT_NE(run.out.find(std::string("FEN save complete.\n") + c.next_prompt), std::string::npos)
        << c.line;
  }
}

// Records are ten characters wide, newline included. The pass fills White's slot, record 0, so
// that Black's first move falls in record 1.
TEST(Setboard, BlackToMoveWritesAPassAsTheFirstHistoryRecord) {
  const auto run = RunEngine("setboard 4k3/8/8/8/8/8/8/4K3 b - -\nquit\n");
  EXPECT_EQ(run.File("game.001"), "     pass\n");
}

TEST(Setboard, RefusedPositionFallsBackToTheNormalStart) {
  const auto run = RunEngine("setboard 8/8/8/8/8/8/8/7k w\nsavepos\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_NE(replies[0].find("illegal position, no white king\n"), std::string::npos) << replies[0];
  // The quoted bad string is the board field alone, without the side to move.
  EXPECT_NE(replies[0].find("bad string = \"8/8/8/8/8/8/8/7k\"\n"), std::string::npos)
      << replies[0];
  EXPECT_NE(replies[0].find("Illegal position, using normal initial chess position\n"),
            std::string::npos);
  EXPECT_EQ(replies[1], kStart);
}

// The first set-up is accepted and becomes the position to fall back to; the second is refused. A
// fall back to the normal start would show up in the last reply.
TEST(Setboard, RefusedPositionFallsBackToTheStoredStartPosition) {
  const auto run = RunEngine(
      "setboard 4k3/8/8/8/8/8/8/4K3 w - -\n"
      "setboard 4k3/8/8/8/8/8/8/4K3 w KQ\n"  // castling without rooks
      "savepos\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 3u);
  EXPECT_NE(replies[1].find("ERROR-- castling status does not match board position\n"),
            std::string::npos);
  EXPECT_EQ(replies[2], "setboard 4k3/8/8/8/8/8/8/4K3 w  -\nFEN save complete.\n");
}

// Whether each line is accepted or refused is left open: the engine only has to answer the next
// command and exit with 0. The inputs include empty ranks, counts and pieces beyond eight files,
// eleven ranks, an unknown side letter and a square off the board.
TEST(Setboard, MalformedSetUpsNeverCrash) {
  for (const char* line : {"setboard", "setboard ////////", "setboard 99999999/8/8/8/8/8/8/8 w",
                           "setboard kkkkkkkkk w", "setboard 8/8/8/8/8/8/8/K6k x - zz",
                           "setboard 8/8/8/8/8/8/8/K6k w - h9",
                           "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8/8/8 w"}) {
    const auto run = RunEngine(std::string(line) + "\nsavepos\nquit\n");
    EXPECT_EQ(run.exit_code, 0) << line;
    EXPECT_NE(run.out.find("FEN save complete.\n"), std::string::npos) << line;
  }
}

// In the file "exit" takes the place of the confirmation, which goes to the console instead.
TEST(Savepos, WritesAFileEndingInExit) {
  const auto run = RunEngine("savepos pos.txt\nquit\n");
  EXPECT_EQ(run.File("pos.txt"),
            "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nexit\n");
  EXPECT_EQ(Replies(run.out)[0], "FEN save complete.\n");
}

// The file passes from one engine run to a second one. With bare kings and Black to move, the
// result cannot be mistaken for the normal start.
TEST(Savepos, ASavedFileSetsThePositionUpAgain) {
  EngineInput input;
  input.stdin_text = "setboard 4k3/8/8/8/8/8/8/4K3 b - -\nsavepos pos.txt\nquit\n";
  const auto first = RunEngine(input);
  EngineInput again;
  again.files = {{"pos.txt", first.File("pos.txt")}};
  again.stdin_text = "input pos.txt\nsavepos\nquit\n";
  const auto second = RunEngine(again);
  EXPECT_NE(second.out.find("setboard 4k3/8/8/8/8/8/8/4K3 b  -\nFEN save complete.\n"),
            std::string::npos)
      << second.out;
}

TEST(Savepos, UnwritableFileIsReported) {
  EngineInput input;
  // The entry below it makes "adir" a directory, so it cannot be opened as a file to write.
  input.files = {{"adir/.keep", ""}};
  input.stdin_text = "savepos adir\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_EQ(Replies(run.out)[0], "unable to open adir for write.\n");
}

TEST(Savepos, TheWholePathIsTheFileName) {
  // The command line splits at '/', but the file name keeps its path.
  EngineInput input;
  // Only "sub" exists beforehand; the save to "nodir" must fail without creating that directory.
  input.files = {{"sub/.keep", ""}};
  input.stdin_text = "savepos sub/pos.txt\nsavepos nodir/pos.txt\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_EQ(run.File("sub/pos.txt"),
            "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nexit\n");
  EXPECT_FALSE(run.Exists("nodir"));
  EXPECT_NE(run.out.find("unable to open nodir/pos.txt for write.\n"), std::string::npos);
}

// Neither the position line nor the confirmation is printed for "*".
TEST(Savepos, StarOnlyStoresTheStartPositionSilently) {
  const auto run = RunEngine("savepos *\nquit\n");
  EXPECT_EQ(Replies(run.out)[0], "");
}
