// Draws by repetition and by the fifty-move rule, in the search and for the
// game's claims.
#include "support/search_fixture.h"

namespace {

class RepetitionTest : public SearchFixture {
 protected:
  // Plays `texts` from ply 1 on, alternating sides; returns the ply reached.
  int Play(std::initializer_list<const char*> texts) {
    // The moves stay on the board, since the caller wants to test the position reached.
    int ply = 1, side = wtm;
    for (const char* text : texts) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "%s", text);
      const Move move = InputMove(tree, buffer, ply, side, 1, 0);
      EXPECT_NE(move, 0) << text;
      MakeMove(tree, ply, move, side);
      ply++;
      side ^= 1;
    }
    // This is the ply of the next move, the one RepetitionCheck has to be asked about; four moves
    // give 5.
    return ply;
  }
};

TEST_F(RepetitionTest, SecondOccurrenceInTheSearchIsADraw) {
  SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  const int ply = Play({"Nf3", "Nf6", "Ng1", "Ng8"});
  // The knights are home again and White is to move, so the starting position has come up a second
  // time; inside the search that is enough for a draw.
  EXPECT_EQ(RepetitionCheck(tree, ply, wtm), 1);
  const int earlier = Play({"Nf3"});  // from ply 1 again: one move, nothing repeats
  EXPECT_EQ(RepetitionCheck(tree, earlier, wtm ^ 1), 0);
}

TEST_F(RepetitionTest, FirstOccurrenceMayLieInTheGameHistory) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  // The game has been here before with White to move.
  tree->repetition_list[white][0] = tree->position.hash_key;
  // A filler key that does not match, which puts the repeated position two entries back.
  tree->repetition_list[white][1] = 0x1234;
  tree->repetition_count[white] = 2;
  // The list holds positions with White to move, two plies apart, so 4 reversible plies reach back
  // two entries, to index 0.
  tree->status[1].reversible = 4;
  EXPECT_EQ(RepetitionCheck(tree, 1, white), 1);
  tree->status[1].reversible = 0;
  EXPECT_EQ(RepetitionCheck(tree, 1, white), 0) << "nothing repeats across an irreversible move";
  tree->status[1].reversible = 2;  // looks back one entry only
  EXPECT_EQ(RepetitionCheck(tree, 1, white), 0);
}

// 100 plies are 50 moves by each side. The key list is empty here, so the draw can only come from
// the counter.
TEST_F(RepetitionTest, HundredReversiblePliesDrawBeforeAnyKeyIsCompared) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  tree->repetition_count[white] = 0;
  tree->status[1].reversible = 99;
  EXPECT_EQ(RepetitionCheck(tree, 1, white), 0);
  EXPECT_EQ(RepetitionDraw(tree, 1, white), 0);
  tree->status[1].reversible = 100;
  EXPECT_EQ(RepetitionCheck(tree, 1, white), 1);
  // 2 stands for the fifty-move rule, while a repetition is reported as 1.
  EXPECT_EQ(RepetitionDraw(tree, 1, white), 2);
}

TEST_F(RepetitionTest, GameClaimNeedsExactlyTwoEarlierOccurrences) {
  SetPosition("4k3/8/8/8/8/8/8/R3K3 w - -");
  const uint64_t key = tree->position.hash_key;
  // Well below 100, so the fifty-move rule cannot answer in place of the repetition.
  tree->status[1].reversible = 10;
  const struct {
    int copies;
    int expected;
  } cases[] = {{1, 0}, {2, 1}, {3, 0}};
  for (const auto& c : cases) {
    // The copies go to the even slots and another key to the odd ones. Two copies fill slots 0 and
    // 2, with a count of 4.
    for (int i = 0; i < c.copies; i++) tree->repetition_list[white][2 * i] = key;
    for (int i = 0; i < c.copies; i++) tree->repetition_list[white][2 * i + 1] = key + 1;
    tree->repetition_count[white] = 2 * c.copies;
    EXPECT_EQ(RepetitionDraw(tree, 1, white), c.expected) << c.copies << " earlier occurrences";
  }
}

TEST_F(RepetitionTest, FiftyMoveDrawInTheTreeOutranksAMate) {
  SetPosition("6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -");  // Rd8 mates
  tree->move_list_end[1] = tree->move_list;
  // The search starts at ply 2, so its status is copied there and then given the full counter.
  tree->status[2] = tree->status[0];
  tree->status[2].reversible = 100;
  // A draw score of 1 cannot be mistaken for a plain zero.
  shared->draw_scores[white] = 1;
  shared->depth_iteration = 2;
  EXPECT_EQ(Search(tree, -32768, 32768, white, 8, 2, 1), 1);
  tree->status[2].reversible = 0;
  // With the counter back at 0 the same search finds Rd8 at ply 2, and Black is mated at ply 3.
  EXPECT_EQ(Search(tree, -32768, 32768, white, 8, 2, 1), 32768 - 3) << "the mate at ply 3";
}

}  // namespace
