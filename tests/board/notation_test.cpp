// Move input in every accepted form (and the refusals), and move output as the
// shortest SAN or the long form.
#include "board/notation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "search/search_globals.h"
#include "support/engine_fixture.h"

namespace {

constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";

class NotationTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    output_format = 0;
  }
  void TearDown() override { output_format = 0; }

  void Fen(const char* fen) {
    ASSERT_TRUE(SetupFen(fen)) << fen;
    tree = shared->blocks[0];
  }

  // InputMove on a copy of `text`; the move as coordinates ("" for none) and
  // what was printed.
  std::string Input(const char* text, int silent, std::string* printed = nullptr) {
    char copy[2048];
    std::snprintf(copy, sizeof(copy), "%s", text);
    testing::internal::CaptureStdout();
    const Move move = InputMove(tree, copy, 0, wtm, silent, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (printed) *printed = out;
    return move ? OutputMoveICS(move) : "";
  }

  // The move that coordinate text names (must be legal).
  Move Coordinates(const char* text) {
    char copy[16];
    std::snprintf(copy, sizeof(copy), "%s", text);
    const Move move = InputMove(tree, copy, 0, wtm, 1, 0);
    EXPECT_NE(move, 0) << text;
    return move;
  }
};

struct InputCase {
  const char* fen;
  const char* text;
  const char* move;     // coordinates of the move named, "" for none
  const char* message;  // what InputMove prints when not silent
};

const InputCase kInputCases[] = {
    // Pawn moves in every form.
    {kStart, "e4", "e2e4", ""},
    {kStart, "e2e4", "e2e4", ""},
    {kStart, "e2-e4", "e2e4", ""},
    {kStart, "Pe4", "e2e4", ""},
    {kStart, "pe4", "e2e4", ""},
    {kStart, "e4!?", "e2e4", ""},
    {kStart, "e4?", "e2e4", ""},
    {kStart, "Pe2e4", "e2e4", ""},
    {kStart, "e5", "", "Illegal move: e5\n"},
    {kStart, "e2e5", "", "Illegal move: e2e5\n"},
    // Knight moves with and without redundant disambiguation.
    {kStart, "Nf3", "g1f3", ""},
    {kStart, "Ngf3", "g1f3", ""},
    {kStart, "N1f3", "g1f3", ""},
    {kStart, "Ng1f3", "g1f3", ""},
    {kStart, "ng1-f3", "g1f3", ""},
    {kStart, "Ng1-f3", "g1f3", ""},
    {kStart, "nf3", "g1f3", ""},
    {kStart, "Nxf3", "", "Illegal move: Nxf3\n"},
    {kStart, "Nef3", "", "Illegal move: Nef3\n"},
    {kStart, "N*f3", "", "Illegal move: N*f3\n"},
    {kStart, "Zf3", "", "Illegal move: Zf3\n"},
    // Two knights reach f3: disambiguation by file or rank.
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "Nf3", "", "Illegal move (ambiguous): Nf3\n"},
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "Ndf3", "d2f3", ""},
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "N2f3", "d2f3", ""},
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "N1f3", "g1f3", ""},
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "Ngf3", "g1f3", ""},
    // A leading lowercase b is the b-file, a doubled one a bishop.
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "bxc3", "b2c3", ""},
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "bc3", "b2c3", ""},
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "b3", "b2b3", ""},
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "bb5", "f1b5", ""},
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "Bb5", "f1b5", ""},
    {"4k3/8/8/8/8/2n5/1P6/4KB2 w -", "Bxb5", "", "Illegal move: Bxb5\n"},
    // Captures: a capture mark needs a capture, no mark also accepts one.
    {"4k3/8/8/8/8/5p2/8/4K1N1 w -", "Nf3", "g1f3", ""},
    {"4k3/8/8/8/8/5p2/8/4K1N1 w -", "Nxf3", "g1f3", ""},
    {"4k3/8/8/8/8/5p2/8/4K1N1 w -", "Ng1xf3", "g1f3", ""},
    {"4k3/8/8/8/8/5p2/8/4K1N1 w -", "Kxf2", "", "Illegal move: Kxf2\n"},
    // Promotion in every form; without a letter SAN is ambiguous and
    // coordinates name nothing.
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8Q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=Q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8Q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8=Q", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=N", "e7e8N", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8n", "e7e8N", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=R+", "e7e8R", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=N+", "", "Illegal move: e8=N+\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8", "", "Illegal move (ambiguous): e8\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8", "", "Illegal move: e7e8\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8+", "", "Illegal move: e7e8+\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8q+", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8=Q+", "e7e8Q", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e7e8x", "", "Illegal move: e7e8x\n"},
    // Coordinates with a check mark, as the long form writes a checking pawn move.
    {"8/8/8/8/7k/8/6P1/4K3 w -", "g2g3+", "g2g3", ""},
    {"8/8/8/8/7k/8/6P1/4K3 w -", "g2g3#", "g2g3", ""},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=", "", "Illegal move: e8=\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "e8=K", "", "Illegal move: e8=K\n"},
    {"k7/4P3/8/8/8/8/8/4K3 w -", "Ke2e8", "", "Illegal move: Ke2e8\n"},
    // A check mark must be true.
    {"4k3/8/8/8/8/8/8/3QK3 w -", "Qh5+", "d1h5", ""},
    {"4k3/8/8/8/8/8/8/3QK3 w -", "Qh5", "d1h5", ""},
    {"4k3/8/8/8/8/8/8/3QK3 w -", "Qg4+", "", "Illegal move: Qg4+\n"},
    {"4k3/8/8/8/8/8/8/3QK3 w -", "Qg4#", "d1g4", ""},
    // Moves that leave the own king attacked name nothing.
    {"4k3/8/8/8/8/8/4r3/4KN2 w -", "Nd2", "", "Illegal move: Nd2\n"},
    {"4k3/4r3/8/8/8/8/4B3/4K3 w -", "Bd3", "", "Illegal move: Bd3\n"},
    // Castling in every spelling, and refused when not allowed.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "O-O", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "o-o", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "0-0", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "O-O+", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "e1g1", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "Kg1", "e1g1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "O-O-O", "e1c1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "o-o-o", "e1c1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "0-0-0+", "e1c1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq", "e1c1", "e1c1", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq", "O-O", "e8g8", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq", "O-O-O", "e8c8", ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R w -", "O-O", "", "Illegal move: O-O\n"},
    {kStart, "O-O", "", "Illegal move: O-O\n"},
    {kStart, "O-O-O", "", "Illegal move: O-O-O\n"},
    // En passant, in SAN and in coordinates.
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6", "e5d6", ""},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "e5d6", ""},
    {"4k3/8/8/3pP3/8/8/8/4K3 w -", "exd6", "", "Illegal move: exd6\n"},
    // Black to move.
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq", "e5", "e7e5", ""},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq", "Nc6", "b8c6", ""},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq", "e2e4", "", "Illegal move: e2e4\n"},
};

TEST_F(NotationTest, InputMoveAcceptsEveryFormAndRefusesTheRest) {
  for (const InputCase& c : kInputCases) {
    Fen(c.fen);
    std::string printed;
    EXPECT_EQ(Input(c.text, 0, &printed), c.move) << c.fen << " / " << c.text;
    EXPECT_EQ(printed, c.message) << c.fen << " / " << c.text;
  }
}

TEST_F(NotationTest, SilentInputPrintsNothing) {
  for (const InputCase& c : kInputCases) {
    Fen(c.fen);
    std::string printed;
    EXPECT_EQ(Input(c.text, 1, &printed), c.move) << c.text;
    EXPECT_EQ(printed, "") << c.text;
  }
}

TEST_F(NotationTest, InputCutsTheTextInPlaceAndLeavesThePositionAlone) {
  const Position before = tree->position;
  const PlyStatus status0 = tree->status[0];
  char text[] = "Nf3!?";
  EXPECT_NE(InputMove(tree, text, 0, wtm, 1, 0), 0);
  EXPECT_STREQ(text, "Nf3");
  char text2[] = "e4?!";
  EXPECT_NE(InputMove(tree, text2, 0, wtm, 1, 0), 0);
  EXPECT_STREQ(text2, "e4");
  EXPECT_EQ(std::memcmp(&before, &tree->position, sizeof(Position)), 0);
  EXPECT_EQ(std::memcmp(&status0, &tree->status[0], sizeof(PlyStatus)), 0);
}

TEST_F(NotationTest, EmptyTextNamesNoMoveSilently) {
  std::string printed;
  EXPECT_EQ(Input("", 0, &printed), "");
  EXPECT_EQ(printed, "");
  EXPECT_EQ(Input("!!", 0, &printed), "");
  EXPECT_EQ(printed, "");
}

TEST_F(NotationTest, OverlongTextIsRefusedWithinBounds) {
  // Longer than any move text: refused, and the message shows a bounded part.
  std::string text = "e4" + std::string(1500, 'x');
  std::string printed;
  EXPECT_EQ(Input(text.c_str(), 0, &printed), "");
  EXPECT_EQ(printed, "Illegal move: " + text.substr(0, kMoveTextSize - 1) + "\n");
  // Just below the limit the text is still parsed (and here names nothing).
  std::string near = std::string(kMoveTextSize - 3, '-') + "e4";
  EXPECT_EQ(Input(near.c_str(), 1), "");
  // Coordinates followed by a long tail keep reading only their five letters.
  std::string coordinates = "e2e4" + std::string(kMoveTextSize - 6, ' ');
  EXPECT_EQ(Input(coordinates.c_str(), 1), "e2e4");
}

TEST_F(NotationTest, PonderListInputMatchesOnlyThatList) {
  // Coordinates of legal moves matched against a list instead of generating.
  const Move e4 = Coordinates("e2e4");
  const Move d4 = Coordinates("d2d4");
  num_ponder_moves = 3;
  ponder_moves[0] = e4;
  ponder_moves[1] = 0;  // an illegal move overwritten with 0
  ponder_moves[2] = d4;
  char text[] = "e4";
  EXPECT_EQ(InputMove(tree, text, 0, wtm, 1, 1), e4);
  char text2[] = "d2d4";
  EXPECT_EQ(InputMove(tree, text2, 0, wtm, 1, 1), d4);
  char text3[] = "Nf3";  // legal, but not in the list
  EXPECT_EQ(InputMove(tree, text3, 0, wtm, 1, 1), 0);
  num_ponder_moves = 0;
}

struct OutputCase {
  const char* fen;
  const char* move;  // coordinates
  const char* san;
  const char* long_form;
};

const OutputCase kOutputCases[] = {
    {kStart, "e2e4", "e4", "e2e4"},
    {kStart, "g1f3", "Nf3", "Ng1f3"},
    {"4k3/8/8/3p4/4P3/8/8/4K3 w -", "e4d5", "exd5", "e4xd5"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", "exd6", "e5xd6"},
    // Disambiguation by file, by rank, by both.
    {"4k3/8/8/8/8/8/8/R4R1K w -", "a1d1", "Rad1", "Ra1d1"},
    {"4k3/8/8/3R4/8/8/8/3R3K w -", "d1d3", "R1d3", "Rd1d3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q4K w -", "a1b2", "Qa1b2", "Qa1b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q4K w -", "a3b2", "Q3b2", "Qa3b2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q4K w -", "c1b2", "Qcb2", "Qc1b2"},
    {"4k3/8/8/8/8/8/3N4/4K1N1 w -", "d2f3", "Ndf3", "Nd2f3"},
    // Pawn captures are always named by their file.
    {"4k3/8/8/2p1p3/3P4/8/8/4K3 w -", "d4e5", "dxe5", "d4xe5"},
    {"4k3/8/8/8/3p1p2/4P3/8/4K3 b -", "d4e3", "dxe3", "d4xe3"},
    // Promotions, with capture and check.
    {"3r3k/4P3/8/8/8/8/8/4K3 w -", "e7d8q", "exd8=Q+", "e7xd8=Q+"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w -", "e7e8n", "e8=N", "e7e8=N"},
    {"3r3k/4P3/8/8/8/8/8/4K3 w -", "e7e8r", "e8=R+", "e7e8=R+"},
    // Piece captures and king moves.
    {"4k3/8/8/8/8/5p2/8/4K1N1 w -", "g1f3", "Nxf3", "Ng1xf3"},
    {"4k3/8/8/8/8/8/3p4/4K3 w -", "e1d2", "Kxd2", "Ke1xd2"},
    // Castling is the same in both forms, with its check mark.
    {"5k2/8/8/8/8/8/8/4K2R w K", "e1g1", "O-O+", "O-O+"},
    {"4k3/8/8/8/8/8/8/R3K3 w Q", "e1c1", "O-O-O", "O-O-O"},
    {"r3k3/8/8/8/8/8/8/4K3 b q", "e8c8", "O-O-O", "O-O-O"},
    // Mate only when no evasion is left at all.
    {"7k/8/6K1/8/8/8/8/Q7 w -", "a1a8", "Qa8#", "Qa1a8#"},
    {"6k1/8/6K1/8/8/8/8/7Q w -", "h1h7", "Qh7+", "Qh1h7+"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w -", "a1a8", "Ra8#", "Ra1a8#"},
    {"6k1/5pp1/8/8/8/8/8/R5K1 w -", "a1a8", "Ra8+", "Ra1a8+"},
    {"4k3/8/8/8/8/8/5PPP/3r2K1 b -", "d1e1", "Re1#", "Rd1e1#"},
};

TEST_F(NotationTest, OutputMoveWritesShortestSanAndLongForm) {
  for (const OutputCase& c : kOutputCases) {
    Fen(c.fen);
    const Move move = Coordinates(c.move);
    output_format = 0;
    EXPECT_STREQ(OutputMove(tree, move, 0, wtm), c.san) << c.fen << " / " << c.move;
    output_format = 1;
    EXPECT_STREQ(OutputMove(tree, move, 0, wtm), c.long_form) << c.fen << " / " << c.move;
    output_format = 0;
  }
}

TEST_F(NotationTest, OutputIsReadBackAsTheSameMove) {
  // Every legal move of a few busy positions: the SAN and the long form both
  // name that move and no other.
  const char* fens[] = {
      kStart,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b -",
      "4k3/8/8/8/8/Q7/8/Q1Q4K w -",
  };
  for (const char* fen : fens) {
    Fen(fen);
    Move moves[256];
    Move* end = GenerateCaptures(tree, 0, wtm, moves);
    end = GenerateNonCaptures(tree, 0, wtm, end);
    int legal = 0;
    for (Move* m = moves; m < end; m++) {
      tree->status[1] = tree->status[0];
      MakeMove(tree, 0, *m, wtm);
      const bool ok = !Attacked(tree, tree->position.king_square[wtm], wtm ^ 1);
      UnmakeMove(tree, 0, *m, wtm);
      if (!ok) continue;
      legal++;
      for (int format : {0, 1}) {
        output_format = format;
        char text[16];
        std::snprintf(text, sizeof(text), "%s", OutputMove(tree, *m, 0, wtm));
        char copy[16];
        std::snprintf(copy, sizeof(copy), "%s", text);
        EXPECT_EQ(InputMove(tree, copy, 0, wtm, 1, 0), *m) << fen << " / " << text;
      }
      output_format = 0;
    }
    EXPECT_GT(legal, 0) << fen;
  }
}

TEST_F(NotationTest, NullMoveAndCoordinateText) {
  EXPECT_STREQ(OutputMove(tree, 0, 0, wtm), "null");
  Fen("k7/4P3/8/8/8/8/8/4K3 w -");
  EXPECT_STREQ(OutputMoveICS(Coordinates("e7e8n")), "e7e8N");
  EXPECT_STREQ(OutputMoveICS(Coordinates("e1d2")), "e1d2");
}

TEST_F(NotationTest, OutputLeavesThePositionAlone) {
  Fen("3r3k/4P3/8/8/8/8/8/4K3 w -");
  const Position before = tree->position;
  const PlyStatus status0 = tree->status[0];
  OutputMove(tree, Coordinates("e7d8q"), 0, wtm);
  EXPECT_EQ(std::memcmp(&before, &tree->position, sizeof(Position)), 0);
  EXPECT_EQ(std::memcmp(&status0, &tree->status[0], sizeof(PlyStatus)), 0);
}

TEST_F(NotationTest, OutputGoodTellsWhetherATextIsUnique) {
  Fen("4k3/8/8/8/8/8/3N4/4K1N1 w -");
  char ambiguous[] = "Nf3";
  EXPECT_EQ(OutputGood(tree, ambiguous, 0, wtm), 0);
  char unique[] = "Ngf3";
  EXPECT_EQ(OutputGood(tree, unique, 0, wtm), knight);
  char none[] = "Nf4";
  EXPECT_EQ(OutputGood(tree, none, 0, wtm), 0);
}

}  // namespace
