// "score" and "evtest" through the real program.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_helpers.h"
#include "support/symmetry_positions.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::Reply;
using e2e::RunEngine;

namespace {

std::string ScoreLines(const char* total) {
  return std::string(
             "note: scores are for the white side\n"
             "material evaluation.................   0.00\n"
             "development.........................   0.00\n"
             "passed pawn evaluation..............   0.00 (0.00)\n"
             "passed pawn race evaluation.........   0.00\n"
             "knight evaluation...................   0.00\n"
             "bishop evaluation...................   0.00\n"
             "rook evaluation.....................   0.00\n"
             "queen evaluation....................   0.00\n"
             "king evaluation.....................   0.00\n"
             "mobility evaluation.................   0.00\n"
             "combined evaluation.................   0.00\n"
             "total evaluation....................") +
         total + "\n";
}

}  // namespace

TEST(Score, StartPositionTermByTerm) {
  const auto run = RunEngine("score\nquit\n");
  EXPECT_EQ(Reply(run, 0), ScoreLines("   0.05"));
}

TEST(Score, BlackToMoveIsShownFromWhitesSide) {
  const auto run =
      RunEngine("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq\nscore\nquit\n");
  EXPECT_EQ(Reply(run, 1), ScoreLines("  -0.05"));
}

TEST(Score, PassedPawnsAreShownScaledAndUnscaled) {
  // White passers on a7 and h7 against a bare king: 750 unscaled, and with
  // no pieces left (62 - 0) x 750 / 86 = 540.
  const auto run = RunEngine("setboard 4k3/P6P/8/8/8/8/8/4K3 w\nscore\nquit\n");
  EXPECT_NE(Reply(run, 1).find("passed pawn evaluation..............   5.40 (7.50)\n"),
            std::string::npos)
      << Reply(run, 1);
}

TEST(Evtest, SymmetricPositionsPrintOnlyTheirScores) {
  std::string file;
  // EPD-like lines: board, side, castling, en passant, then the name.
  for (const auto& p : eval_test::kSymmetryPositions)
    file += std::string(p.fen) + " - - id " + p.id + "\n";
  file += "end\n";
  file += "8/8/8/8/8/8/8/K6k w - - id after_end\n";
  EngineInput input;
  input.files = {{"positions.epd", file}};
  input.stdin_text = "evtest positions.epd\nquit\n";
  const auto run = RunEngine(input);
  const std::string reply = Reply(run, 0);
  const auto lines = e2e::Lines(reply);
  ASSERT_EQ(lines.size(), std::size(eval_test::kSymmetryPositions)) << reply;
  for (const auto& line : lines) EXPECT_EQ(line.rfind("score=", 0), 0u) << line;
}

TEST(Evtest, RootSideTrojanPenaltyIsReported) {
  // A White king on b1 under the queen-side pattern sets the flag; with
  // Black to move the root side is Black, whose king on g8 (h-file empty)
  // pays the threat penalty. Mirrored, the pattern needs the h-file pawns
  // that switch the penalty off.
  EngineInput input;
  input.files = {{"trojan.epd", "r2q2k1/5pp1/8/p7/1n6/P7/1PP5/1K1QR1B1 b - - id trojan\n"}};
  input.stdin_text = "evtest trojan.epd\nquit\n";
  const auto run = RunEngine(input);
  const std::string reply = Reply(run, 0);
  EXPECT_NE(reply.find("FEN = r2q2k1/5pp1/8/p7/1n6/P7/1PP5/1K1QR1B1\n"), std::string::npos)
      << reply;
  EXPECT_NE(reply.find("id=trojan  wtm=0  score="), std::string::npos) << reply;
}

TEST(Evtest, MissingFileAndMissingName) {
  const auto run = RunEngine("evtest nothere.epd\nevtest\nquit\n");
  EXPECT_EQ(Reply(run, 0), "file nothere.epd does not exist.\n");
  EXPECT_EQ(Reply(run, 1), "usage:  evtest <filename>\n");
}
