// The rules of a game's end: which positions can be claimed drawn, when the
// engine resigns or offers a draw, how it answers an offer, and the order of
// its result lines under a front end.
#include "driver/game_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "book/pgn_tags.h"
#include "console/effects.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "search/search_globals.h"
#include "support/engine_fixture.h"

namespace {

class GameEndTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    xboard = 0;
    ics = 0;
    force = 0;
    audible_alarm = 0;
    speech = 0;
    resign = 9;
    resign_count = 5;
    resign_counter = 0;
    draw_count = 5;
    draw_counter = 0;
    offer_draws = 1;
    draw_offered = 0;
    draw_offer_pending = 0;
    accept_draws = 1;
    abs_draw_score = 1;
    shared->display_options = 0xcff;
    shared->draw_scores[0] = shared->draw_scores[1] = 0;
    shared->clock_increment = 0;
    shared->clock_left_opponent = 180000;
    shared->moves_out_of_book = 10;
    shared->move_number = 1;
    std::snprintf(pgn_result, kPgnTagSize, "*");
  }
  void TearDown() override { xboard = 0; }

  // What "xboard" does to the engine's output.
  void FrontEnd() {
    xboard = 1;
    shared->display_options &= 0xf40;
  }

  // Sets up a position from FEN and checks that it took.
  void Fen(const char* fen) { ASSERT_TRUE(SetupFen(fen)) << fen; }

  // Plays moves given in algebraic notation as game moves.
  void Play(std::initializer_list<const char*> moves) {
    for (const char* text : moves) {
      char copy[32];
      std::snprintf(copy, sizeof copy, "%s", text);
      const Move move = InputMove(tree, copy, 0, wtm, 1, 0);
      ASSERT_NE(move, 0) << text;
      MakeMoveRoot(tree, move, wtm);
      wtm = !wtm;
    }
  }

  Move Parse(const char* text) {
    char copy[32];
    std::snprintf(copy, sizeof copy, "%s", text);
    return InputMove(tree, copy, 0, wtm, 1, 0);
  }
};

TEST_F(GameEndTest, InsufficientMaterialOnlyWhereNoMateIsPossible) {
  struct Case {
    const char* fen;
    int claim;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/4K3 w - -", 1},      // bare kings
      {"8/8/8/4k3/8/8/8/2B1K3 w - -", 1},    // one bishop
      {"8/8/8/4k3/8/8/8/1N2K3 b - -", 1},    // one knight
      {"8/8/8/2b1k3/8/8/8/2B1K3 w - -", 1},  // bishops on dark squares (c1, c5)
      {"8/8/8/3bk3/8/8/8/2B1K3 w - -", 0},   // opposite colours: a corner mate exists
      {"8/8/8/2n1k3/8/8/8/2B1K3 w - -", 0},  // bishop against knight
      {"8/8/8/4k3/8/8/8/1NN1K3 w - -", 0},   // two knights can mate a helping king
      {"8/8/8/4k3/8/8/8/2BBK3 w - -", 0},    // two bishops mate
      {"8/8/8/4k3/8/8/8/R3K3 w - -", 0},    {"8/8/8/4k3/8/8/4P3/4K3 w - -", 0},
      {"8/8/8/4k3/8/8/8/3QK3 w - -", 0},
  };
  for (const auto& c : cases) {
    Fen(c.fen);
    EXPECT_EQ(InsufficientMaterial(tree->position), c.claim) << c.fen;
  }
}

TEST_F(GameEndTest, MateIsImpossibleWithBishopsOfOneColourOnly) {
  struct Case {
    const char* fen;
    int impossible;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/2B1KB2 w - -", 0},    // c1 dark, f1 light
      {"8/8/8/4k3/8/8/2B5/2B1K3 w - -", 0},   // c2 light, c1 dark
      {"8/8/8/4k3/8/8/3B4/2B1K3 w - -", 1},   // d2 and c1: both dark
      {"8/8/8/4k3/8/8/8/B1B1K3 w - -", 1},    // a1 and c1: both dark
      {"8/8/8/4k3/8/8/8/1NB1K3 w - -", 0},    // a knight besides
      {"8/8/8/1b2k3/8/8/8/B1B1K3 w - -", 0},  // b5 is light
      {"8/8/8/2b1k3/8/8/8/B1B1K3 w - -", 1},  // c5 is dark
  };
  for (const auto& c : cases) {
    Fen(c.fen);
    EXPECT_EQ(MateImpossible(tree->position), c.impossible) << c.fen;
  }
}

TEST_F(GameEndTest, FiftyMoveRuleHoldsFromTheHundredthReversiblePly) {
  struct Case {
    const char* fen;
    int reversible;
    int claim;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/R3K3 b - -", 99, 0},
      {"8/8/8/4k3/8/8/8/R3K3 b - -", 100, 2},
      {"8/8/8/4k3/8/8/8/R3K3 b - -", 101, 2},
      // mated on the hundredth ply: the mate stands, nothing to claim
      {"R3k3/8/4K3/8/8/8/8/8 b - -", 100, 0},
      {"7k/8/6QK/8/8/8/8/8 b - -", 100, 0},  // stalemated: no claim either
  };
  for (const auto& c : cases) {
    Fen(c.fen);
    tree->status[0].reversible = static_cast<uint8_t>(c.reversible);
    EXPECT_EQ(DrawClaim(tree, wtm), c.claim) << c.fen << " reversible " << c.reversible;
  }
}

TEST_F(GameEndTest, RepetitionIsClaimedOnTheThirdOccurrence) {
  Play({"Nf3", "Nf6", "Ng1", "Ng8"});
  EXPECT_EQ(DrawClaim(tree, wtm), 0) << "second occurrence";
  Play({"Nf3", "Nf6", "Ng1"});
  EXPECT_EQ(DrawClaim(tree, wtm), 0) << "a different position";
  Play({"Ng8"});
  EXPECT_EQ(DrawClaim(tree, wtm), 1) << "third occurrence";
  Play({"Nf3", "Nf6", "Ng1", "Ng8"});
  EXPECT_EQ(DrawClaim(tree, wtm), 1) << "fourth occurrence";
}

TEST_F(GameEndTest, RepetitionBeforeAnIrreversibleMoveDoesNotCount) {
  Play({"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"});
  EXPECT_EQ(DrawClaim(tree, wtm), 1);
  Play({"e4", "e5", "Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
  EXPECT_EQ(DrawClaim(tree, wtm), 0) << "second occurrence since e4 e5";
  Play({"Ng8"});
  EXPECT_EQ(DrawClaim(tree, wtm), 1);
}

TEST_F(GameEndTest, ResignsAfterEnoughConsecutiveLosingSearches) {
  struct Step {
    int value;
    int counter_after;
    bool resigns;
  };
  const std::vector<Step> steps = {
      {-901, 1, false},   {-901, 2, false},   {-900, 0, false},  // -900 is not below -9 pawns
      {-901, 1, false},   {-32760, 2, false},                    // mated soon counts
      {-32600, 0, false},                                        // a distant mate score resets
      {-901, 1, false},   {-1500, 2, false},  {-901, 3, false}, {-901, 4, false}, {-901, 5, true},
  };
  for (size_t i = 0; i < steps.size(); i++) {
    std::snprintf(pgn_result, kPgnTagSize, "*");
    testing::internal::CaptureStdout();
    ResignOrDraw(tree, steps[i].value);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(resign_counter, steps[i].counter_after) << "step " << i;
    EXPECT_EQ(out.find("0-1 {White resigns}") != std::string::npos, steps[i].resigns)
        << "step " << i << ": " << out;
    EXPECT_EQ(std::string(pgn_result), steps[i].resigns ? "0-1" : "*") << "step " << i;
  }
}

TEST_F(GameEndTest, TheClockGateStopsTheCounters) {
  struct Case {
    int increment;
    int opponent_left;
    int counter_after;
  };
  const Case cases[] = {
      {0, 3000, 1},   // 30 s left: open
      {0, 2999, 0},   // just under: closed
      {0, 2500, 0},   // 25 s: closed
      {201, 100, 1},  // an increment above 2 s opens it
      {200, 100, 0},
  };
  for (const auto& c : cases) {
    resign_counter = 0;
    shared->clock_increment = c.increment;
    shared->clock_left_opponent = c.opponent_left;
    testing::internal::CaptureStdout();
    ResignOrDraw(tree, -2000);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(resign_counter, c.counter_after) << c.increment << " " << c.opponent_left;
  }
  // With the gate closed a running count is kept, not cleared.
  resign_counter = 3;
  draw_counter = 2;
  ResignOrDraw(tree, 0);
  EXPECT_EQ(resign_counter, 3);
  EXPECT_EQ(draw_counter, 2);
}

TEST_F(GameEndTest, ResignationTextsByColourAndMode) {
  struct Case {
    int side;
    int front_end;
    const char* out;
    const char* result;
  };
  const Case cases[] = {
      {1, 0, "0-1 {White resigns}\n", "0-1"},
      {0, 0, "1-0 {Black resigns}\n", "1-0"},
      {1, 1, "tellics resign\n0-1 {White resigns}\n", "0-1"},
      {0, 1, "tellics resign\n1-0 {Black resigns}\n", "1-0"},
  };
  for (const auto& c : cases) {
    wtm = c.side;
    shared->display_options = 0xcff;
    xboard = 0;
    if (c.front_end) FrontEnd();
    resign_counter = 4;
    draw_offered = 1;
    audible_alarm = 7;  // never written under a front end
    testing::internal::CaptureStdout();
    ResignOrDraw(tree, -5000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.front_end ? std::string(c.out) : std::string("\a") + c.out);
    EXPECT_EQ(std::string(pgn_result), c.result);
    EXPECT_EQ(draw_offered, 0);
  }
}

TEST_F(GameEndTest, ResignZeroNeverResigns) {
  resign = 0;
  resign_counter = 3;
  for (int i = 0; i < 10; i++) ResignOrDraw(tree, -32767);
  EXPECT_EQ(std::string(pgn_result), "*");
}

TEST_F(GameEndTest, DrawOfferAfterEnoughDrawishSearchesOutOfBook) {
  shared->draw_scores[1] = 1;
  struct Step {
    int value;
    int book_moves_out;
    int counter_after;
    int offered;
  };
  const std::vector<Step> steps = {
      {1, 10, 1, 0}, {-1, 10, 2, 0},  // |value| matches the draw score's size
      {0, 10, 3, 0}, {2, 10, 4, 0},   // within one centipawn
      {3, 10, 0, 0},                  // too far: the run restarts
      {1, 3, 0, 0},                   // still near the book: no count
      {1, 10, 1, 0}, {1, 10, 2, 0},  {1, 10, 3, 0},
      {1, 10, 4, 0}, {1, 10, 0, 1},  // the fifth in a row offers and starts again
      {1, 10, 1, 0},                 // the offer lasts one move only
  };
  for (size_t i = 0; i < steps.size(); i++) {
    shared->moves_out_of_book = steps[i].book_moves_out;
    testing::internal::CaptureStdout();
    ResignOrDraw(tree, steps[i].value);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(draw_counter, steps[i].counter_after) << "step " << i;
    EXPECT_EQ(draw_offered, steps[i].offered) << "step " << i;
    EXPECT_EQ(out, steps[i].offered ? "\nI offer a draw.\n\n" : "") << "step " << i;
  }
}

TEST_F(GameEndTest, DrawOfferWinsOverResignationAndNoofferSilencesIt) {
  shared->draw_scores[1] = -1000;  // a drawish score that is also losing
  resign_counter = 4;
  draw_counter = 4;
  xboard = 1;
  testing::internal::CaptureStdout();
  ResignOrDraw(tree, -1000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "offer draw\n");
  EXPECT_EQ(draw_offered, 1);
  EXPECT_EQ(std::string(pgn_result), "*");

  offer_draws = 0;
  draw_counter = 4;
  resign_counter = 0;
  testing::internal::CaptureStdout();
  ResignOrDraw(tree, -1000);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(draw_offered, 0);
}

TEST_F(GameEndTest, PawnlessEqualMinorsAtTheDrawScoreOfferAtOnce) {
  struct Case {
    const char* fen;
    int value;
    int offered;
  };
  const Case cases[] = {
      {"8/8/2bnk3/8/8/2BNK3/8/8 w - -", 0, 1},  // bishop and knight each
      {"8/8/2bnk3/8/8/2BNK3/8/8 w - -", 5, 0},  // not the draw score
      {"8/8/2bnk3/8/8/2BNK3/8/8 w - -", 0, 1},   {"8/8/3nk3/8/8/2BNK3/8/8 w - -", 0, 0},  // unequal
      {"8/8/2bnk3/3p4/8/2BNK3/8/8 w - -", 0, 0},                                          // a pawn
      {"8/8/3bk3/8/8/3BK3/8/8 w - -", 0, 0},    // one minor each: the claim covers it
      {"8/8/2rnk3/8/8/2RNK3/8/8 w - -", 0, 0},  // rooks
  };
  // The clock gate is closed: only the material rule can offer.
  shared->clock_left_opponent = 100;
  for (const auto& c : cases) {
    Fen(c.fen);
    draw_offered = 0;
    testing::internal::CaptureStdout();
    ResignOrDraw(tree, c.value);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(draw_offered, c.offered) << c.fen << " value " << c.value;
  }
}

TEST_F(GameEndTest, AnswersADrawOfferByScoreMoveNumberAndClock) {
  struct Case {
    int move_number;
    int accept;
    int value;
    int increment;
    int opponent_left;
    bool accepted;
  };
  const Case cases[] = {
      {40, 1, 1, 0, 180000, true},   // late in the game at the draw score
      {40, 1, 2, 0, 180000, false},  // better than the draw score
      {39, 1, 0, 0, 180000, false},  // early: only a clearly lost position
      {39, 1, -300, 0, 180000, true},
      {40, 0, 0, 0, 180000, false},  // "draw decline"
      {40, 0, -301, 0, 180000, true},
      {40, 1, -5000, 0, 999, false},  // the opponent is about to lose on time
      {40, 1, -5000, 0, 1000, true},
      {40, 1, -5000, 10, 10, true},  // an increment keeps it going
  };
  for (const auto& c : cases) {
    shared->move_number = c.move_number;
    accept_draws = c.accept;
    shared->clock_increment = c.increment;
    shared->clock_left_opponent = c.opponent_left;
    draw_offer_pending = 1;
    std::snprintf(pgn_result, kPgnTagSize, "*");
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnswerDrawOffer(c.value), c.accepted ? 1 : 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.accepted ? "Draw accepted.\n1/2-1/2 {Draw agreed}\n" : "Draw declined.\n")
        << c.move_number << " " << c.value;
    EXPECT_EQ(draw_offer_pending, 0);
  }
  // Nothing pending, nothing said.
  testing::internal::CaptureStdout();
  EXPECT_EQ(AnswerDrawOffer(-5000), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GameEndTest, UnderAFrontEndADrawIsAcceptedByOfferingBack) {
  FrontEnd();
  shared->move_number = 50;
  draw_offer_pending = 1;
  testing::internal::CaptureStdout();
  AnswerDrawOffer(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tellics draw\noffer draw\n");
  EXPECT_EQ(std::string(pgn_result), "1/2-1/2");

  draw_offer_pending = 1;
  testing::internal::CaptureStdout();
  AnswerDrawOffer(500);
  // "Decline" is a general message, not shown to a front end.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tellics decline\n");
}

TEST_F(GameEndTest, ClaimsAfterTheOpponentsMove) {
  struct Case {
    const char* fen;
    int reversible;
    const char* out;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/R3K3 w - -", 100, "1/2-1/2 {Drawn by 50-move rule}\n"},
      {"8/8/8/4k3/8/8/8/R3K3 w - -", 99, ""},
      {"8/8/8/4k3/8/8/8/2B1K3 w - -", 0, "1/2-1/2 {Insufficient material}\n"},
      {"8/8/8/3nk3/8/8/8/2B1K3 w - -", 0, ""},
  };
  FrontEnd();
  for (const auto& c : cases) {
    Fen(c.fen);
    tree->status[0].reversible = static_cast<uint8_t>(c.reversible);
    wtm = black;  // Black has just moved; White is to move
    shared->draw_scores[black] = -7;
    int value = 123;
    testing::internal::CaptureStdout();
    const int claimed = ClaimDrawAfterOpponentMove(tree, &value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.fen;
    EXPECT_EQ(claimed, c.out[0] ? 1 : 0) << c.fen;
    // A draw by rule takes the draw score of the side that moved.
    EXPECT_EQ(value, c.reversible >= 100 ? -7 : 123) << c.fen;
  }
  // In force mode the engine is not playing: no result line.
  force = 1;
  Fen("8/8/8/4k3/8/8/8/2B1K3 w - -");
  wtm = black;
  int value = 0;
  testing::internal::CaptureStdout();
  ClaimDrawAfterOpponentMove(tree, &value);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(GameEndTest, ClaimAfterTheEnginesMoveFollowsTheMove) {
  FrontEnd();
  shared->draw_scores[black] = 3;
  Play({"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1"});
  int value = 50;
  testing::internal::CaptureStdout();
  ClaimDrawAfterOwnMove(tree, Parse("Ng8"), &value);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "nothing before the move";
  EXPECT_EQ(value, 3);
  testing::internal::CaptureStdout();
  AnnounceAfterOwnMove();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1/2-1/2 {Drawn by 3-fold repetition}\n");
  testing::internal::CaptureStdout();
  AnnounceAfterOwnMove();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "said once";
}

TEST_F(GameEndTest, TheMateResultFollowsAMatingMoveOnly) {
  struct Case {
    const char* fen;
    const char* move;
    const char* out;
  };
  const Case cases[] = {
      {"4k3/8/4K3/8/8/8/8/R7 w - -", "Ra8", "1-0 {White mates}\n"},
      {"r7/8/8/8/8/4k3/8/4K3 b - -", "Ra1", "0-1 {Black mates}\n"},
      {"4k3/8/4K3/8/8/8/8/R7 w - -", "Ra7", ""},  // no mate
      {"7k/8/6K1/8/8/8/8/5Q2 w - -", "Qf7", ""},  // stalemate: not a win
  };
  FrontEnd();
  for (const auto& c : cases) {
    Fen(c.fen);
    int value = 0;
    testing::internal::CaptureStdout();
    ClaimDrawAfterOwnMove(tree, Parse(c.move), &value);
    AnnounceAfterOwnMove();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.fen << " " << c.move;
  }
}

TEST_F(GameEndTest, NoMoveIsMateOrStalemateOnlyWhenItIs) {
  struct Case {
    const char* fen;
    int front_end;
    int over;
    const char* out;
  };
  const Case cases[] = {
      {"R3k3/8/4K3/8/8/8/8/8 b - -", 1, 1, "1-0 {White mates}\n"},
      {"r3K3/8/4k3/8/8/8/8/8 w - -", 0, 1, "0-1 {Black mates}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", 1, 1, "1/2-1/2 {stalemate}\n"},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", 0, 1, "stalemate\n"},
      {"4k3/8/4K3/8/8/8/8/R7 b - -", 1, 0, ""},  // moves exist
  };
  for (const auto& c : cases) {
    Fen(c.fen);
    shared->display_options = 0xcff;
    xboard = 0;
    if (c.front_end) FrontEnd();
    over = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(AnnounceNoMove(tree), c.over) << c.fen;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.fen;
    EXPECT_EQ(over, c.over) << c.fen;
  }
}

TEST_F(GameEndTest, MateAnnouncementsByDistance) {
  struct Case {
    int value;
    const char* out;
  };
  const Case cases[] = {
      {32765, "\nmate in 1 moves.\n\n"},
      {32469, "\nmate in 149 moves.\n\n"},
      {32468, ""},
      {32766, ""},  // the mating move itself: the result line says it
      {-32766, "\nmated in 1 moves.\n\n"},
      {-32469, "\nmated in 149 moves.\n\n"},
      {-32468, ""},
      {0, ""},
  };
  shared->display_options = 128;  // the general messages only, not the kibitz lines
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    AnnounceMate(tree, c.value);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.value;
  }
}

}  // namespace
