// Search output: variation lines, their wrapping and move numbers, the table
// tail of a line, the best-move hand-over and the kibitz and post lines.
#include "search/output.h"

#include <vector>

#include "console/session.h"
#include "support/search_fixture.h"

namespace {

class OutputTest : public SearchFixture {
 protected:
  // A variation of the given move texts from the game position.
  Variation Line(std::initializer_list<const char*> texts) {
    // Moves are stored by ply, beginning at path[1], so path[0] stays empty.
    Variation pv{};
    int ply = 1, side = wtm;
    std::vector<Move> made;
    for (const char* text : texts) {
      // A local copy, so that InputMove gets a char array and not the string literal itself.
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%s", text);
      // The text is read against the board as it stands after the earlier moves, which is why each
      // move is made before the next is read.
      const Move move = InputMove(tree, buffer, ply, side, 1, 0);
      EXPECT_NE(move, 0) << text;
      pv.path[ply] = move;
      MakeMove(tree, ply, move, side);
      made.push_back(move);
      ply++;
      side ^= 1;
    }
    // Takes the moves back in reverse order. After the loop above, side is the one to move next,
    // so it is flipped before each unmake: after three moves from White it stands at Black and
    // becomes White for ply 3.
    for (int p = ply - 1; p >= 1; p--) {
      side ^= 1;
      UnmakeMove(tree, p, pv.path[p], side);
    }
    // The length is the ply of the last move, not the next free one.
    pv.pathl = static_cast<uint8_t>(ply - 1);
    return pv;
  }
};

TEST_F(OutputTest, MoveNumbersStartWithDotsForBlack) {
  SetPosition("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  // Black is to move, so the line opens with dots at number 23, and White's reply already carries
  // 24.
  shared->move_number = 23;
  shared->display_options = 64;
  Variation pv = Line({"e5", "Nf3", "Nc6"});
  DisplayPV(tree, 5, wtm, 100, 30, pv);
  EXPECT_STREQ(shared->kibitz_text, " 23. ... e5 24. Nf3 Nc6");
}

TEST_F(OutputTest, BelowTheNoiseNothingIsPrintedButTheTextIsKept) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  shared->display_options = 0xcff;
  shared->noise_nodes = 1000;
  // With 10 nodes against a threshold of 1000, the display is held back although the options would
  // allow it; the kibitz text is still built.
  tree->nodes = 10;
  Variation pv = Line({"e4", "e5"});
  StdoutCapture out;
  DisplayPV(tree, 5, wtm, 100, 30, pv);
  EXPECT_EQ(out.Take(), "");
  EXPECT_STREQ(shared->kibitz_text, " 1. e4 e5");
  EXPECT_EQ(shared->above_noise, 0);
}

TEST_F(OutputTest, LongLineContinuesIndentedUnderTheVariation) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  shared->display_options = 4;
  // Set in advance so that the node count does not suppress the line.
  shared->above_noise = 1;
  shared->depth_iteration = 9;
  // Knights going out and home again give a long legal line of equally wide moves, which makes the
  // wrapping easy to count.
  Variation pv = Line({"Nf3", "Nf6", "Ng1", "Ng8", "Nc3", "Nc6", "Nb1", "Nb8", "Nf3", "Nf6",
                       "Ng1", "Ng8", "Nc3", "Nc6", "Nb1", "Nb8", "Nf3", "Nf6", "Ng1", "Ng8"});
  const ::Position before = tree->position;
  StdoutCapture out;
  DisplayPV(tree, 5, wtm, 250, 17, pv);
  // The 15 leading blanks and the 21 columns of depth, time and score make 36, the column where
  // the moves begin. Nine moves take 35 more columns, so each full row ends at 71 and the last two
  // of the 20 moves get a row of their own.
  const std::string indent(36, ' ');
  EXPECT_EQ(out.Take(), std::string(15, ' ') +
                            " 9->   2.50   0.17   Nf3 Nf6 Ng1 Ng8 Nc3 Nc6 Nb1 Nb8 Nf3\n" + indent +
                            "Nf6 Ng1 Ng8 Nc3 Nc6 Nb1 Nb8 Nf3 Nf6\n" + indent + "Ng1 Ng8\n");
  EXPECT_TRUE(SamePosition(tree->position, before)) << "every move made for the text is unmade";
}

TEST_F(OutputTest, NewBestMoveLineAtLevelSix) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  shared->display_options = 2 | 64;
  shared->above_noise = 1;
  shared->depth_iteration = 3;
  Variation pv = Line({"d4", "d5"});
  StdoutCapture out;
  // A time of 6000 hundredths prints as 1:00, and -32760 is 8 plies short of 32768, hence being
  // mated in 4 moves.
  DisplayPV(tree, 6, wtm, 6000, -32760, pv);
  EXPECT_EQ(out.Take(), std::string(15, ' ') + " 3     1:00 -Mat04   1. d4 d5\n");
}

// Plants table moves for the positions along `pv` followed by `planted`
// (move words for the plies after the line), as earlier searches leave them.
void PlantTail(SearchState* tree, const Variation& pv, int wtm,
               std::initializer_list<Move> planted) {
  int ply = 1, side = wtm;
  // Plays the line first, because a table entry belongs to the key of the position that the
  // planted move starts from.
  for (; ply <= pv.pathl; ply++, side ^= 1) MakeMove(tree, ply, pv.path[ply], side);
  const int first = ply;
  for (Move move : planted) {
    tree->pv[ply].path[ply] = move;
    // Stored before the check below, so that a move that does not fit is in the table as well;
    // that is what the tail test needs.
    HashStorePV(tree, ply, side);
    // A move that cannot be played ends the tail: it stays in the table but is not made, and ply
    // does not advance.
    if (!VerifyMove(tree, ply, side, move)) break;
    MakeMove(tree, ply, move, side);
    ply++;
    side ^= 1;
  }
  for (int p = ply - 1; p >= 1; p--) {
    side ^= 1;
    // Plies below first came from the given line, later ones from the planted moves. With e4 e5
    // first is 3, so Nf3 is taken back from tree->pv[3].
    UnmakeMove(tree, p, p < first ? pv.path[p] : tree->pv[p].path[p], side);
  }
}

TEST_F(OutputTest, TableTailStopsAtAMoveThatDoesNotFit) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  Variation pv = Line({"e4", "e5"});
  // Kind 1 makes DisplayPV extend the line from the table and mark it <HT>; kind 2, used further
  // down, gives <EGTB>.
  pv.path_kind = 1;
  // Nf3, then Bc8-g4 for Black, which the d7 pawn blocks.
  PlantTail(tree, pv, wtm, {MakeMoveWord(6, 21, knight), MakeMoveWord(58, 30, bishop)});
  const ::Position before = tree->position;
  DisplayPV(tree, 5, wtm, 100, 30, pv);
  EXPECT_STREQ(shared->kibitz_text, " e4 e5 Nf3 <HT>");
  // The two given moves and Nf3 make 3; the blocked bishop move is not counted.
  EXPECT_EQ(pv.pathl, 3) << "the caller's line keeps the move from the table";
  EXPECT_TRUE(SamePosition(tree->position, before));
}

TEST_F(OutputTest, TableTailNeverRepeatsAMove) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  Variation pv = Line({"e4", "e5"});
  pv.path_kind = 1;
  // Nf3 Nc6 Ng1 Nb8 returns to the position after e4 e5, whose table move
  // Nf3 is already in the line.
  PlantTail(tree, pv, wtm,
            {MakeMoveWord(6, 21, knight), MakeMoveWord(57, 42, knight), MakeMoveWord(21, 6, knight),
             MakeMoveWord(42, 57, knight)});
  DisplayPV(tree, 5, wtm, 100, 30, pv);
  EXPECT_STREQ(shared->kibitz_text, " e4 e5 Nf3 Nc6 Ng1 Nb8 <HT>");
  // Two given moves and four from the table; without the stop, Nf3 would start the same circle
  // again.
  EXPECT_EQ(pv.pathl, 6);
}

TEST_F(OutputTest, EndgameTableLineIsMarked) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  Variation pv = Line({"e4"});
  pv.path_kind = 2;
  DisplayPV(tree, 5, wtm, 100, 30, pv);
  EXPECT_STREQ(shared->kibitz_text, " e4 <EGTB>");
}

TEST_F(OutputTest, FailHighShowsNothingAndKeepsTheOneMoveLine) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  shared->display_options = 0xcff;
  shared->above_noise = 1;
  shared->root_side = wtm;
  // Output reorders the root move list, so the list has to be filled first.
  RootMoveList(wtm);
  const Move move = Parse("c4");
  tree->current_move[1] = move;
  // Output is called while the new best move stands on the board, as it would be inside the root
  // search.
  MakeMove(tree, 1, move, wtm);
  StdoutCapture out;
  // The value 120 is above the upper bound of 100, so this counts as a fail high and no line is
  // shown.
  Output(tree, 120, 100);
  EXPECT_EQ(out.Take(), "");
  UnmakeMove(tree, 1, move, wtm);
  EXPECT_EQ(shared->root_move_list[0].move, move) << "the new best move goes to the front";
  EXPECT_EQ(tree->pv[0].pathl, 1);
  EXPECT_EQ(tree->pv[0].path[1], move);
}

// The kibitz level, the message type and a node count, with the exact text expected; an empty text
// means silence.
struct KibitzCase {
  int level, type;
  uint64_t nodes;
  const char* expected;
};

// A message appears only if the level is high enough: type 4 speaks at level 4 but not at 3, and
// type 2 adds the line of moves at level 3. Time is fixed at 100 hundredths, so 100000 nodes print
// as 100K, while 4000 nodes are too few for a type 5 line. Adding 16 to the level whispers
// instead.
const KibitzCase kKibitzCases[] = {
    {0, 5, 100000, ""},
    {5, 5, 100000, "kibitz d7-> 100K/s 1.00 +0.30 e4 e5 \n"},
    {5, 5, 4000, ""},
    {4, 4, 0, "kibitz book moves\n"},
    {3, 4, 0, ""},
    {2, 2, 100000, "kibitz ply=7; eval=+0.30; nps=100K; time=1.00; egtb=0\n"},
    {3, 2, 100000, "kibitz ply=7; eval=+0.30; nps=100K; time=1.00; egtb=0\nkibitz e4 e5\n"},
    {6, 6, 100000, "kibitz d7+ 100K/s 1.00 >(+0.30) e4 e5 <re-searching>\n"},
    {16 + 4, 4, 0, "whisper book moves\n"},
};

TEST_F(OutputTest, KibitzLines) {
  for (const KibitzCase& c : kKibitzCases) {
    kibitz = c.level;
    const char* text = c.type == 4 ? "book moves" : "e4 e5";
    StdoutCapture out;
    Kibitz(c.type, white, 7, 100, 30, c.nodes, 0, text);
    EXPECT_EQ(out.Take(), c.expected) << "level " << c.level << " type " << c.type;
  }
}

TEST_F(OutputTest, KibitzMateAndChannelTell) {
  kibitz = 1;
  // With a channel set, the text goes out as a tell to that number, and a title, if there is one,
  // is put in parentheses.
  channel = 5;
  std::snprintf(channel_title, sizeof channel_title, "%s", "");
  StdoutCapture out;
  Kibitz(1, white, 0, 0, 3, 0, 0, "");
  EXPECT_EQ(out.Take(), "tell 5 mate in 3 moves.\n\n");
  std::snprintf(channel_title, sizeof channel_title, "%s", "Bramik");
  StdoutCapture out2;
  // The value is a move count here and its sign tells who mates, so -2 reads as mated in 2.
  Kibitz(1, white, 0, 0, -2, 0, 0, "");
  EXPECT_EQ(out2.Take(), "tell 5 (Bramik)  mated in 2 moves.\n\n");
}

TEST_F(OutputTest, PostLineIsFromWhitesViewAndDropsTheBookPrefix) {
  post = 1;
  StdoutCapture out;
  // Black's +40 is printed as -40, since the post line is given from White's side.
  Kibitz(2, black, 7, 150, 40, 123456, 0, " 12. Nf3 e5");
  // The ten characters of "book moves" are cut off, and the blank after them stays.
  Kibitz(4, white, 0, 0, 0, 0, 0, "book moves (e4 50%)");
  EXPECT_EQ(out.Take(),
            "\t 7    -40     150 123456  12. Nf3 e5\n\t 0      0       0      0  (e4 50%)\n");
}

TEST_F(OutputTest, NothingWhilePuzzling) {
  // Kibitz level and post are both on, so the silence can only come from the puzzling flag.
  kibitz = 6;
  post = 1;
  shared->puzzling = 1;
  StdoutCapture out;
  Kibitz(5, white, 7, 100, 30, 100000, 0, "e4");
  EXPECT_EQ(out.Take(), "");
}

TEST_F(OutputTest, FormatPVLeavesTheBoardAlone) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  shared->display_options = 64;
  Variation pv = Line({"e4", "c5", "Nf3"});
  const ::Position before = tree->position;
  EXPECT_STREQ(FormatPV(tree, wtm, pv), " 1. e4 c5 2. Nf3");
  // FormatPV plays the moves to write them out, so it has to take all of them back.
  EXPECT_TRUE(SamePosition(tree->position, before));
}

}  // namespace
