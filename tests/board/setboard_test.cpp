// Position set-up: every refusal with its message and the fall-back, the
// normalisation of castling and en passant, the start position, and the
// consistency check with its report.
#include "board/setboard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/notation.h"
#include "console/log_files.h"
#include "search/search_globals.h"
#include "support/engine_fixture.h"

namespace {

// Three of the four words a set-up can hold: board, side to move and castling. The en passant word
// is left out, and the first row of kNormalised expects that to be accepted as "no square".
constexpr const char* kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq";
// Last line of a refused set-up. It is printed once, after the reasons and the "bad string"
// echoes, and the text is the same whether the stored position or the normal start takes over.
constexpr const char* kFallback = "Illegal position, using normal initial chess position\n";

// Fixture for tests that work on the global position reached through `tree`. initial_position is
// global too and decides where a refused set-up falls back to, so it is emptied before and after a
// test; a stored position left behind would change the fall-back that later tests expect.
class SetBoardTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    initial_position[0] = 0;
    // Hash key of the position the engine fixture leaves, taken before the test body touches the
    // board. ExpectNormalStart compares against it, so it has to be read here and not after a
    // set-up.
    start_key_ = tree->position.hash_key;
  }
  void TearDown() override { initial_position[0] = 0; }

  // SetBoard on the words of `text`; what was printed.
  std::string Setup(const char* text, int* accepted = nullptr) {
    testing::internal::CaptureStdout();
    // The last argument 0 asks for a set-up that also clears the game's search memory when the
    // position is accepted; StoredPositionSetUpKeepsTheSearchMemory passes 1 for the other case.
    // Output has to be captured around the call because the refusal reasons go to standard output
    // and are not returned.
    const int result = SetBoardFromText(&tree->status[0], text, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    if (accepted) *accepted = result;
    return out;
  }

  // The game position is the normal start with White to move.
  void ExpectNormalStart(const std::string& context) {
    // White's back rank from the a-file to the h-file, squares 0 to 7. Black's pieces carry the
    // negated code on squares 56 to 63. Pawns and the middle ranks are not looked at one by one;
    // the comparison of the hash key below stands for them.
    static const int8_t back[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
    for (int file = 0; file < 8; file++) {
      EXPECT_EQ(tree->position.board[file], back[file]) << context;
      EXPECT_EQ(tree->position.board[56 + file], -back[file]) << context;
    }
    EXPECT_EQ(wtm, 1) << context;
    // Castling rights are two bits: 1 for the king side and 2 for the queen side, so 3 means both
    // are still there.
    EXPECT_EQ(tree->status[0].castle[white], 3) << context;
    EXPECT_EQ(tree->status[0].castle[black], 3) << context;
    EXPECT_EQ(tree->status[0].enpassant, 0) << context;
    EXPECT_EQ(tree->position.hash_key, start_key_) << context;
  }

  // Number of castling moves the generator offers the side to move.
  int CastlingMoves() {
    Move moves[256];
    Move* end = GenerateNonCaptures(tree, 0, wtm, moves);
    int n = 0;
    // Castling is recognised by the king's square number changing by 2, as from e1 = 4 to g1 = 6
    // or c1 = 2. An ordinary king step changes the number by 1, 7, 8 or 9, so it is not counted.
    for (Move* m = moves; m < end; m++)
      if (Piece(*m) == king && (From(*m) - To(*m) == 2 || To(*m) - From(*m) == 2)) n++;
    return n;
  }

  uint64_t start_key_ = 0;
};

struct RefusalCase {
  const char* setup;
  const char* message;  // the reason, printed before "bad string"
};

// Each row must trigger one reason alone, because the test compares the whole output. In "K35" the
// king and 3 + 5 empty squares make nine. Three knights beside eight pawns are one too many, while
// "QQRRBBNN" has two of each kind and fails just on the total: 8 pieces, 8 pawns and the king make
// 17. An e3 square is refused when no white pawn stands on e4; with the pawn there it is accepted
// or quietly dropped, as kNormalised shows.
const RefusalCase kRefusals[] = {
    {"k7/8/8/8/8/8/8/K71 w", "more than 8 squares on one rank\n"},
    {"k7/8/8/8/8/8/8/K35 w", "more than 8 squares on one rank\n"},
    {"k7/8/8/8/8/8/8/K7N w", "more than 8 squares on one rank\n"},
    {"k7/8/8/8/8/8/8/K7 x", "side to move is bad\n"},
    {"k7/8/8/8/8/8/8/K7", "side to move is bad\n"},
    {"k7/8/8/8/8/8/8/K7 w X", "castling status is bad.\n"},
    {"k7/8/8/8/8/8/8/K7 w - e9", "enpassant status is bad.\n"},
    {"k7/8/8/8/8/8/8/K7 w - z3", "enpassant status is bad.\n"},
    {"k7/8/8/8/4P3/8/8/K7 b - e4", "enpassant status is bad (must be on 3rd/6th rank only.\n"},
    {"k7/8/8/8/8/8/8/K7 b - e3", "enpassant status is bad (must be on 3rd/6th rank only.\n"},
    {"k7/8/8/4p3/8/8/8/K7 w - e3", "enpassant status is bad (must be on 3rd/6th rank only.\n"},
    {"k7/8/8/8/8/8/8/K7 w - a1", "enpassant status is bad (must be on 3rd/6th rank only.\n"},
    {"4k3/8/8/8/8/8/8/4K2R w KQ", "ERROR-- castling status does not match board position\n"},
    {"4k3/8/8/8/8/8/8/R3K3 w K", "ERROR-- castling status does not match board position\n"},
    {"r3k3/8/8/8/8/8/8/4K3 w k", "ERROR-- castling status does not match board position\n"},
    {"4k3/8/8/8/8/8/8/4K3 w q", "ERROR-- castling status does not match board position\n"},
    {"8/8/8/8/8/8/8/7k w", "illegal position, no white king\n"},
    {"8/8/8/8/8/8/8/K7 w", "illegal position, no black king\n"},
    {"k7/8/8/8/8/8/8/K6K w", "ERROR illegal position, more than one white king\n"},
    {"k6k/8/8/8/8/8/8/K7 w", "ERROR illegal position, more than one black king\n"},
    {"k7/8/8/8/8/P7/PPPPPPPP/K7 w", "illegal position, too many white pawns\n"},
    {"k7/8/8/8/8/8/PPPPPPPP/KNNN4 w", "illegal position, too many white knights\n"},
    {"k7/8/8/8/8/8/PPPPPPPP/KBBB4 w", "illegal position, too many white bishops\n"},
    {"k7/8/8/8/8/8/PPPPPPPP/KRRR4 w", "illegal position, too many white rooks\n"},
    {"k7/8/8/8/8/8/PPPPPPPP/KQQQ4 w", "illegal position, too many white queens\n"},
    {"k7/8/8/8/QQRRBBNN/8/PPPPPPPP/K7 w", "illegal position, too many white pieces\n"},
    {"k7/8/8/8/8/8/8/KP6 w", "illegal position, white pawns on first/eighth rank(s)\n"},
    {"kp6/8/8/8/8/8/8/K7 w", "illegal position, black pawns on first/eighth rank(s)\n"},
    {"k7/pppppppp/p7/8/8/8/8/K7 w", "illegal position, too many black pawns\n"},
    {"knnn4/pppppppp/8/8/8/8/8/K7 w", "illegal position, too many black knights\n"},
    {"k7/8/8/8/8/8/8/R6K w", "ERROR side not on move is in check!\n"},
    {"k7/8/8/8/8/8/8/r6K b", "ERROR side not on move is in check!\n"},
};

TEST_F(SetBoardTest, EveryRefusalPrintsItsReasonAndFallsBackToTheNormalStart) {
  for (const RefusalCase& c : kRefusals) {
    // Brings the engine back to a known state for the row. `tree` is then pointed at the first
    // block again, since the checks below read the position through it.
    SetStartPosition();
    tree = shared->blocks[0];
    // Leave something behind that a refusal must not keep.
    SetBoardFromText(&tree->status[0], "4k3/8/8/8/8/8/8/4K3 b", 0);
    // Starts at -1, a value that is neither "accepted" nor "refused", so a result that was not
    // delivered cannot pass for a refusal.
    int accepted = -1;
    const std::string out = Setup(c.setup, &accepted);
    std::string board = c.setup;
    // The echo after "bad string" holds just the board word, so the expected text is cut at the
    // first space: "k7/8/8/8/8/8/8/K7 x" is echoed without " x".
    board = board.substr(0, board.find(' '));
    EXPECT_EQ(accepted, 0) << c.setup;
    EXPECT_EQ(out, std::string(c.message) + "bad string = \"" + board + "\"\n" + kFallback)
        << c.setup;
    ExpectNormalStart(c.setup);
  }
}

TEST_F(SetBoardTest, AdjacentKingsAreRefused) {
  // There is no message of its own for touching kings. With White to move, the king on a1 attacks
  // the black king on b1, so the position is refused as one where the side not on move is in
  // check.
  const std::string out = Setup("8/8/8/8/8/8/8/Kk6 w");
  EXPECT_EQ(out, "ERROR side not on move is in check!\nbad string = \"8/8/8/8/8/8/8/Kk6\"\n" +
                     std::string(kFallback));
}

TEST_F(SetBoardTest, SeveralReasonsAreAllReported) {
  // The checks go on after the first failure: both missing kings are reported, White's first,
  // followed by a single echo and a single fall-back line.
  const std::string out = Setup("8/8/8/8/8/8/8/8 w");
  EXPECT_EQ(out,
            "illegal position, no white king\nillegal position, no black king\n"
            "bad string = \"8/8/8/8/8/8/8/8\"\n" +
                std::string(kFallback));
  ExpectNormalStart("empty board");
}

TEST_F(SetBoardTest, RefusalFallsBackToTheStoredStartPosition) {
  // The stored position differs from the normal start in side to move, pieces and rights (Black to
  // move, only White's king-side right), so the checks below can tell which of the two fall-backs
  // was set up.
  std::snprintf(initial_position, sizeof(initial_position), "%s", "4k3/8/8/8/8/8/8/4K2R b K");
  const std::string out = Setup("8/8/8/8/8/8/8/7k w");
  EXPECT_EQ(out, "illegal position, no white king\nbad string = \"8/8/8/8/8/8/8/7k\"\n" +
                     std::string(kFallback));
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(tree->position.board[4], king);
  EXPECT_EQ(tree->position.board[7], rook);
  EXPECT_EQ(tree->position.board[60], -king);
  EXPECT_EQ(tree->status[0].castle[white], 1);
  EXPECT_EQ(tree->status[0].castle[black], 0);
}

TEST_F(SetBoardTest, ARefusedStoredPositionIsTriedOnceThenTheNormalStart) {
  // Two refusals follow one another here: the requested board lacks a white king, then the stored
  // one lacks a black king. The stored text is echoed whole, with its side word, unlike the
  // requested one. The fall-back line comes once at the end, and the stored position must not be
  // tried again, or the set-up would go round in circles.
  std::snprintf(initial_position, sizeof(initial_position), "%s", "8/8/8/8/8/8/8/K7 w");
  const std::string out = Setup("8/8/8/8/8/8/8/7k w");
  EXPECT_EQ(out,
            "illegal position, no white king\nbad string = \"8/8/8/8/8/8/8/7k\"\n"
            "illegal position, no black king\nbad string = \"8/8/8/8/8/8/8/K7 w\"\n" +
                std::string(kFallback));
  ExpectNormalStart("stored position refused");
}

TEST_F(SetBoardTest, InitializeChessBoardUsesTheStoredPositionWhenThereIsOne) {
  // Moves the game away from the start first, so that InitializeChessBoard has something to undo
  // and the check after it means something.
  SetBoardFromText(&tree->status[0], "4k3/8/8/8/8/8/8/4K3 b", 0);
  InitializeChessBoard(&tree->status[0]);
  ExpectNormalStart("no stored position");
  EXPECT_EQ(tree->repetition_count[white], 0);

  // Semicolons separate the words of a stored position as well as blanks do. The result is White
  // to move with the queen-side right (2) and three pieces on the board.
  std::snprintf(initial_position, sizeof(initial_position), "%s", "4k3/8/8/8/8/8/8/R3K3;w;Q");
  InitializeChessBoard(&tree->status[0]);
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(tree->position.board[0], rook);
  EXPECT_EQ(tree->status[0].castle[white], 2);
  EXPECT_EQ(tree->position.total_all_pieces, 3);
}

// A set-up that is accepted without any output, and the state it must leave. `side` is 1 for White
// and 0 for Black; the castling fields use 1 for the king side, 2 for the queen side and 3 for
// both.
struct NormalisedCase {
  const char* setup;
  int side;
  int white_castle;
  int black_castle;
  const char* enpassant;  // "" for none
};

// Accepted set-ups whose details may be adjusted quietly. Rights are set as bits, so "KKQQkk"
// gives 3 and 1 and not a sum of the letters. The file-edge rows guard against finding neighbours
// by square number alone: h3 is 23 and a4 is 24, and likewise h4 is 31 and a5 is 32, yet neither
// pair stands side by side. A square that is dropped leaves 0.
const NormalisedCase kNormalised[] = {
    {kStart, 1, 3, 3, ""},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w -", 1, 0, 0, ""},
    {"r3k2r/8/8/8/8/8/8/R3K2R b Kq", 0, 1, 2, ""},
    // A repeated letter sets its right once.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KKQQkk", 1, 3, 1, ""},
    // A right of a king away from home is dropped; the rooks are at home.
    {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq", 1, 0, 3, ""},
    {"r2k3r/8/8/8/8/8/8/R3K2R w KQkq", 1, 3, 0, ""},
    // En passant kept only when the side to move can take.
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0, 3, 3, ""},
    {"rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0, 3, 3, "e3"},
    {"rnbqkbnr/pppp1ppp/8/8/4Pp2/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0, 3, 3, "e3"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 1, 0, 0, "d6"},
    // The file edge: a pawn on h3 is not beside a4.
    {"4k3/8/8/8/P7/7p/8/4K3 b - a3", 0, 0, 0, ""},
    {"4k3/8/8/8/Pp6/8/8/4K3 b - a3", 0, 0, 0, "a3"},
    {"4k3/8/8/6Pp/8/8/8/4K3 w - h6", 1, 0, 0, "h6"},
    {"4k3/8/8/p7/7P/8/8/4K3 w - a6", 1, 0, 0, ""},
    // The wrong rank for the side to move: White cannot take on the third
    // rank, Black not on the sixth, even with pawns "beside" it.
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", 1, 3, 3, ""},
    {"rnbqkbnr/pppp1ppp/8/4p3/8/8/PPPPPPPP/RNBQKBNR b KQkq e6", 0, 3, 3, ""},
    // The square passed over, or the one the pawn came from, is occupied.
    {"4k3/8/8/8/3pP3/4N3/8/4K3 b - e3", 0, 0, 0, ""},
    {"4k3/8/8/8/3pP3/8/4N3/4K3 b - e3", 0, 0, 0, ""},
    // '*' is one empty square; an unknown character ends the board quietly.
    {"4k3/8/8/8/8/8/8/****K*** w", 1, 0, 0, ""},
    {"4k3/8/8/8/8/8/8/4K2x w", 1, 0, 0, ""},
    {"4k3/8/8/8/8/8/8/4K3/RRRR w", 1, 0, 0, ""},
};

TEST_F(SetBoardTest, CastlingAndEnPassantAreNormalised) {
  // The rows run one after another without a reset between them, so rights or an en passant square
  // surviving from the previous row would show up as a failure in the next.
  for (const NormalisedCase& c : kNormalised) {
    int accepted = -1;
    const std::string out = Setup(c.setup, &accepted);
    EXPECT_EQ(accepted, 1) << c.setup;
    EXPECT_EQ(out, "") << c.setup;
    EXPECT_EQ(wtm, c.side) << c.setup;
    EXPECT_EQ(tree->status[0].castle[white], c.white_castle) << c.setup;
    EXPECT_EQ(tree->status[0].castle[black], c.black_castle) << c.setup;
    // Turns the square's name into its number: "e3" gives 4 + 8 * 2 = 20 and "d6" gives 3 + 8 * 5
    // = 43. The value 0 can stand for "none" because a1 is not a possible en passant square.
    const int ep = c.enpassant[0] ? (c.enpassant[0] - 'a') + 8 * (c.enpassant[1] - '1') : 0;
    EXPECT_EQ(tree->status[0].enpassant, ep) << c.setup;
    // The keys agree with a full recount (ValidatePosition returns only then).
    ValidatePosition(tree, 0, 0, "test");
  }
}

TEST_F(SetBoardTest, NoCastlingIsGeneratedForAKingAwayFromHome) {
  // Same position as in kNormalised, seen from the move generator. White's king on f1 gets no
  // castling move although both rooks are at home; Black, with king and rooks in place, still gets
  // both.
  Setup("r3k2r/8/8/8/8/8/8/R4K1R w KQkq");
  EXPECT_EQ(CastlingMoves(), 0);
  Setup("r3k2r/8/8/8/8/8/8/R4K1R b KQkq");
  EXPECT_EQ(CastlingMoves(), 2);
  Setup("r3k2r/8/8/8/8/8/8/R3K2R w KQkq");
  EXPECT_EQ(CastlingMoves(), 2);
}

TEST_F(SetBoardTest, NoEnPassantCaptureOfAPhantomPawn) {
  // White to move with a third-rank square: nothing to take there.
  Setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3");
  // White's pawns on d2 and f2 attack e3, so a square kept by mistake could produce captures of a
  // pawn that is not there. An end pointer equal to the start of the array means an empty list.
  Move moves[256];
  Move* end = GenerateCaptures(tree, 0, wtm, moves);
  EXPECT_EQ(end, moves);
}

TEST_F(SetBoardTest, AnUnusableEnPassantSquareGivesTheKeyOfThePlayedPosition) {
  char e4[] = "e2e4";
  const Move move = InputMove(tree, e4, 0, wtm, 1, 0);
  ASSERT_NE(move, 0);
  MakeMoveRoot(tree, move, 1);
  // After e2e4 no black pawn stands on d4 or f4 to take on e3. The played position and the typed
  // one with "e3" must therefore share one key; otherwise the same position would look like two
  // different ones wherever keys are compared.
  const uint64_t played = tree->position.hash_key;
  Setup("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3");
  EXPECT_EQ(tree->status[0].enpassant, 0);
  EXPECT_EQ(tree->position.hash_key, played);
}

TEST_F(SetBoardTest, AcceptedSetUpClearsTheGamesSearchMemory) {
  // Puts a non-zero value into each item that is checked afterwards, so a reset that is left out
  // shows up. The set-up must be accepted for this, and it is made with 0 as the last argument.
  tree->repetition_count[white] = 5;
  tree->repetition_count[black] = 4;
  tree->repetition_list[white][0] = 123;
  tree->killers[10][1] = 77;
  tree->pv[0].pathl = 3;
  tree->pv[0].path_iteration = 2;
  last_pv.pathl = 4;
  last_pv.path_iteration = 5;
  shared->moves_out_of_book = 9;
  last_mate_score = 32000;
  tree->status[0].reversible = 30;
  Setup("4k3/8/8/8/8/8/8/4K3 w");
  EXPECT_EQ(tree->repetition_count[white], 0);
  EXPECT_EQ(tree->repetition_count[black], 0);
  EXPECT_EQ(tree->repetition_list[white][0], 0u);
  EXPECT_EQ(tree->killers[10][1], 0);
  EXPECT_EQ(tree->pv[0].pathl, 0);
  EXPECT_EQ(tree->pv[0].path_iteration, 0);
  EXPECT_EQ(last_pv.pathl, 0);
  EXPECT_EQ(last_pv.path_iteration, 0);
  EXPECT_EQ(shared->moves_out_of_book, 0);
  EXPECT_EQ(last_mate_score, 0);
  EXPECT_EQ(tree->status[0].reversible, 0);
}

TEST_F(SetBoardTest, AnAcceptedBoardIsDrawnIntoTheLog) {
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  // The log is redirected to a temporary file for two set-ups and put back before the checks, so
  // that the global does not keep pointing at a file that has been closed.
  std::FILE* saved = log_file;
  log_file = log;
  Setup("4k3/8/8/8/8/8/8/4K3 w");
  // Marks where the output of the accepted set-up ends; the text is split at this place further
  // down.
  const long drawn = std::ftell(log);
  Setup("4k3/8/8/8/8/8/8/8 w");  // refused: only the messages are logged
  log_file = saved;
  // Going back to the start is also what permits reading after writing on the same stream; C
  // requires a flush or a repositioning between the two.
  std::rewind(log);
  std::string text;
  for (int c; (c = std::fgetc(log)) != EOF;) text += static_cast<char>(c);
  std::fclose(log);
  EXPECT_NE(text.substr(0, drawn).find("|-K-|"), std::string::npos);
  EXPECT_NE(text.substr(0, drawn).find("|<K>|"), std::string::npos);
  // The comparison is exact, so it also shows that neither the refused board nor the fall-back
  // position is drawn into the log.
  EXPECT_EQ(text.substr(drawn),
            "illegal position, no white king\nbad string = \"4k3/8/8/8/8/8/8/8\"\n" +
                std::string(kFallback));
}

TEST_F(SetBoardTest, StoredPositionSetUpKeepsTheSearchMemory) {
  tree->killers[10][1] = 77;
  shared->moves_out_of_book = 9;
  // The last argument 1 is the only difference from the set-ups that clear the memory: the
  // position is accepted as usual, but killers and the out-of-book count stay.
  SetBoardFromText(&tree->status[0], "4k3/8/8/8/8/8/8/4K3 w", 1);
  EXPECT_EQ(tree->killers[10][1], 77);
  EXPECT_EQ(shared->moves_out_of_book, 9);
}

TEST_F(SetBoardTest, WordsBeyondTheCountAreEmpty) {
  // The castling and en passant words are used only when counted.
  const char* words[] = {"r3k2r/8/8/8/8/8/8/R3K2R", "w", "KQkq", "zz"};
  testing::internal::CaptureStdout();
  // The array holds four words throughout and the count alone decides which are read. With 2 the
  // rights stay empty although "KQkq" follows; with 3 they are set and "zz", which is no square,
  // draws no complaint; with 1 the side to move is missing and the set-up is refused.
  EXPECT_EQ(SetBoard(&tree->status[0], 2, words, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(tree->status[0].castle[white], 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(SetBoard(&tree->status[0], 3, words, 0), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(tree->status[0].castle[white], 3);
  testing::internal::CaptureStdout();
  EXPECT_EQ(SetBoard(&tree->status[0], 1, words, 0), 0);
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "side to move is bad\nbad string = \"r3k2r/8/8/8/8/8/8/R3K2R\"\n" + std::string(kFallback));
}

TEST_F(SetBoardTest, OverlongInputStaysWithinItsBuffers) {
  // A board word far longer than any board: refused at the ninth square, and
  // the echo of it is cut.
  const std::string ones(5000, '1');
  const char* long_board[] = {ones.c_str(), "w"};
  testing::internal::CaptureStdout();
  EXPECT_EQ(SetBoard(&tree->status[0], 2, long_board, 0), 0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "more than 8 squares on one rank\nillegal position, no white king\n"
            "illegal position, no black king\nbad string = \"" +
                ones.substr(0, 127) + "\"\n" + kFallback);
  ExpectNormalStart("long board word");
  // Split from a text, the board word keeps at most 79 characters.
  out = Setup(ones.c_str());
  EXPECT_NE(out.find("\nbad string = \"" + ones.substr(0, 79) + "\"\n"), std::string::npos);

  // Junk after the first rank is ignored.
  const std::string tail = "4k3/8/8/8/8/8/8/4K3/" + std::string(5000, 'Q') + " w";
  EXPECT_EQ(Setup(tail.c_str()), "");
  EXPECT_EQ(tree->position.total_all_pieces, 2);

  // Long side, castling and en passant words.
  const std::string words = "4k3/8/8/8/8/8/8/4K3 w" + std::string(3000, 'w') + " " +
                            std::string(3000, '-') + " " + std::string(3000, '-');
  EXPECT_EQ(Setup(words.c_str()), "");

  // A stored position that fills its whole buffer without an end.
  std::memset(initial_position, '1', sizeof(initial_position));
  testing::internal::CaptureStdout();
  InitializeChessBoard(&tree->status[0]);
  out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(
      out,
      "more than 8 squares on one rank\nside to move is bad\nillegal position, no white king\n"
      "illegal position, no black king\nbad string = \"" +
          std::string(INITIAL_POSITION_SIZE - 1, '1') + "\"\n" + kFallback);
  ExpectNormalStart("stored position without an end");
  initial_position[0] = 0;
}

TEST_F(SetBoardTest, ValidatePositionAcceptsPlayedPositions) {
  // The game takes in double pawn steps, captures, checks, a king move that gives up castling
  // (e8e7), a capture with promotion (b7a8q) and castling (e1g1), so the values that MakeMoveRoot
  // updates step by step are tried on different kinds of move.
  const char* line[] = {"e2e4", "d7d5", "e4d5", "g8f6",  "f1b5", "c7c6", "d5c6", "d8d2", "b1d2",
                        "e7e5", "c6b7", "e8e7", "b7a8q", "f6d5", "g1f3", "c8e6", "e1g1"};
  int side = 1;
  for (const char* text : line) {
    char copy[8];
    std::snprintf(copy, sizeof(copy), "%s", text);
    const Move move = InputMove(tree, copy, 0, side, 1, 0);
    ASSERT_NE(move, 0) << text;
    MakeMoveRoot(tree, move, side);
    side ^= 1;
    // There is no result to check: ValidatePosition ends the process on a difference, so returning
    // from it is the passing outcome.
    ValidatePosition(tree, 0, move, "test");
  }
}

using ValidatePositionDeathTest = SetBoardTest;

// One way of damaging a correct position. `apply` is a plain function pointer, so the lambdas in
// the table cannot capture anything and work on the state they are handed.
struct Corruption {
  const char* name;
  void (*apply)(SearchState*);
  const char* report;  // a regular expression the report must match
};

// The patterns assume the normal start: square 12 is e2 with a white pawn, 20 (e3) and 27 (d4) are
// empty, and 60 is the black king's home. Where a damage causes two reports, the pattern names
// them in the order printed, with "(.|\n)*" bridging the lines between. That order differs between
// the "board" and "empty square" rows, so swapping the checks in ValidatePosition breaks them.
const Corruption kCorruptions[] = {
    {"material", [](SearchState* t) { t->position.material_evaluation += 5; },
     "ERROR  material_evaluation is wrong, good=0, bad=5"},
    {"hash", [](SearchState* t) { t->position.hash_key ^= 1; }, "ERROR!  hash_key is bad\\."},
    {"pawn hash", [](SearchState* t) { t->position.pawn_hash_key ^= 1; },
     "ERROR!  pawn_hash_key is bad\\."},
    {"board", [](SearchState* t) { t->position.board[12] = knight; },
     "ERROR!  board\\[12\\]=2, should be 1(.|\n)*ERROR!  w_knight/board\\[12\\] don't agree!"},
    {"empty square", [](SearchState* t) { t->position.board[27] = -queen; },
     "ERROR!  b_queen/board\\[27\\] don't agree!(.|\n)*ERROR!  board\\[27\\]=-5, should be 0"},
    {"king square", [](SearchState* t) { t->position.king_square[black] = 59; },
     "ERROR!  black_king is 59, should be 60"},
    {"occupied",
     [](SearchState* t) { t->position.SideBitboards[white].boards[occupied] ^= 1ull << 20; },
     "ERROR white occupied squares is bad!"},
    {"rooks_queens", [](SearchState* t) { t->position.rooks_queens ^= 1ull << 20; },
     "ERROR rooks_queens is bad!"},
    {"counts", [](SearchState* t) { t->position.total_knights[black] = 3; },
     "ERROR  TotalKnights\\(black\\) is wrong, good=2, bad=3"},
    {"all pieces", [](SearchState* t) { t->position.total_all_pieces = 31; },
     "ERROR!  TotalAllPieces is wrong, correct=32  bad=31"},
    {"overlap",
     [](SearchState* t) { t->position.SideBitboards[black].boards[knight] |= 1ull << 12; },
     "ERROR two pieces on same square"},
};

TEST_F(ValidatePositionDeathTest, EveryDifferenceIsReportedAndEndsTheProcess) {
  // In this style GoogleTest starts the test program anew for the child process, which runs this
  // test again up to the statement under test. What stands before EXPECT_EXIT is therefore
  // executed in the child too and must give the same state there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Corruption& c : kCorruptions) {
    // Undoes the damage of the previous row: `apply` runs outside the death test, so it changes
    // the parent's position as well.
    SetStartPosition();
    tree = shared->blocks[0];
    c.apply(tree);
    // The report goes through Print, whose log copy is sent to standard error
    // here so that the death test can read it.
    EXPECT_EXIT(
        {
          log_file = stderr;
          ValidatePosition(tree, 0, 0, "Main(1)");
        },
        testing::ExitedWithCode(1),
        std::string(c.report) + "(.|\n)*processor id: cpu-0(.|\n)*called from Main\\(1\\), ply=0")
        << c.name;
  }
}

TEST_F(SetBoardTest, BitboardDumps) {
  testing::internal::CaptureStdout();
  Display2BitBoards(1ull << 0, 1ull << 63);
  std::string out = testing::internal::GetCapturedStdout();
  std::string expected;
  for (int rank = 8; rank >= 1; rank--) {
    // The first board shows a1 (rank 1, last of its row: h-file first); the
    // second h8 (rank 8, first of its row).
    std::string left = rank == 1 ? "- - - - - - - X " : "- - - - - - - - ";
    std::string right = rank == 8 ? "X - - - - - - - " : "- - - - - - - - ";
    expected += left + "    " + right + "\n";
  }
  EXPECT_EQ(out, expected);

  testing::internal::CaptureStdout();
  DisplayBitBoard((1ull << 0) | (1ull << 63));
  out = testing::internal::GetCapturedStdout();
  // This dump starts with rank 1, the other way round from Display2BitBoards: a1 ends the first
  // row and h8 begins the last. A row is 17 characters, eight cells of two and the line end.
  EXPECT_EQ(out.substr(0, 17), "- - - - - - - X \n");
  EXPECT_EQ(out.substr(out.size() - 17), "X - - - - - - - \n");

  int32_t a[64] = {}, b[64] = {};
  // Squares 56 (a8) and 7 (h1) lie in opposite corners. Here a8 must open the top row of the left
  // board and h1 close the bottom row of the right one, so files run from a to h, unlike in the
  // bitboard dumps.
  a[56] = -6;
  b[7] = 12;
  testing::internal::CaptureStdout();
  DisplayPieceBoards(a, b);
  out = testing::internal::GetCapturedStdout();
  // Each name starts 17 columns into its board. A row has eight cells of five characters and a gap
  // of four, so the second board begins at column 44 and "black" at 61, which is 17 + 5 + 39.
  const std::string heading = std::string(17, ' ') + "white" + std::string(39, ' ') + "black\n";
  EXPECT_EQ(out.substr(0, heading.size()), heading);
  std::string zeros;
  for (int i = 0; i < 7; i++) zeros += "   0 ";
  EXPECT_NE(out.find("\n  -6 " + zeros + "    " + zeros + "   0 \n"), std::string::npos);
  EXPECT_NE(out.find("   0    0    0    0    0    0    0   12 \n"), std::string::npos);

  EXPECT_STREQ(DisplaySQ(0), "a1");
  EXPECT_STREQ(DisplaySQ(28), "e4");
  EXPECT_STREQ(DisplaySQ(63), "h8");
}

}  // namespace
