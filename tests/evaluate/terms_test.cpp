// The evaluation's terms against the worked examples: each case is a
// position, the term asked for and the value the rules give by hand.
#include <functional>

#include "support/eval_test_util.h"

namespace {

using eval_test::EvalTest;

struct TermCase {
  const char* name;
  const char* fen;
  std::function<int(SearchState*)> term;
  int expected;
};

int White(int (*f)(SearchState*, int), SearchState* t) { return f(t, white); }
int Black(int (*f)(SearchState*, int), SearchState* t) { return f(t, black); }

const TermCase kTermCases[] = {
    // Start position: no blocked centre pawn, both home knights beside their
    // rooks cost 24, sliders with pawns on both wings gain 36.
    {"all_start_white", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     [](SearchState* t) { return White(EvaluateAll, t); }, 12},
    {"all_start_black", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     [](SearchState* t) { return Black(EvaluateAll, t); }, 12},
    {"material_start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
     [](SearchState* t) { return EvaluateMaterial(t); }, 0},
    // Two knights and eight pawns: 2 x 16 - 27.
    {"two_knights_dynamic", "1n2k1n1/pppppppp/8/8/8/8/PPPPPPPP/1N2K1N1 w - -",
     [](SearchState* t) { return EvaluateMaterialDynamic(t, white); }, 5},
    // Knight for four pawns: -75 material, 2 x 4 - 16 for the knight, and
    // the bad-trade bonus (piece difference 3).
    {"bad_trade", "4k3/pppp4/8/8/8/8/8/3NK3 w - -",
     [](SearchState* t) { return EvaluateMaterial(t); }, -75 - 8 + 90},
    // Knight a3, Black king g8, three Black pawns on a-d, two free moves:
    // nval -30, then 2 - (3 x 3 x 4) / 5 = -5.
    {"knight_on_rim", "6k1/ppp5/8/8/2P5/N7/2P5/7K w - -",
     [](SearchState* t) { return White(EvaluateKnights, t); }, -35},
    // Rook boxed in on a1: 1 - 16 = -15, scaled by 6 / 10.
    {"rook_boxed_in", "4k3/8/8/8/8/8/P7/RN2K3 w - -",
     [](SearchState* t) { return White(EvaluateMobility, t); }, -9},
    {"no_sliders_no_mobility", "4k3/8/8/8/8/8/P7/1N2K3 w - -",
     [](SearchState* t) { return White(EvaluateMobility, t); }, 0},
    // Black passer on its seventh rank: 150; blocked by a White man, -75.
    {"passer_black_7th", "k7/8/8/8/3P4/8/4p3/7K w - -",
     [](SearchState* t) { return Black(EvaluatePassedPawns, t); }, 150},
    {"passer_black_7th_blocked", "k7/8/8/8/3P4/8/4p3/4K3 w - -",
     [](SearchState* t) { return Black(EvaluatePassedPawns, t); }, 75},
    // Passers on b, c and d: three of 48 and two connected pairs of 40.
    {"connected_chain", "k7/7p/8/8/1PPP4/8/8/7K w - -",
     [](SearchState* t) { return White(EvaluatePassedPawns, t); }, 3 * 48 + 2 * 40},
    // a7 and h7 against a side without pieces: 2 x 150, outside passers on
    // both wings 2 x 100, split passers (6 - 1) x 50.
    {"split_passers", "4k3/P6P/8/8/8/8/8/4K3 w - -",
     [](SearchState* t) { return White(EvaluatePassedPawns, t); }, 300 + 200 + 250},
    // Trapped rooks.
    {"rook_trapped_h1_h2", "rrr3k1/8/8/8/8/8/7R/R1R4K w - -",
     [](SearchState* t) { return EvaluateKings(t, 1, white); }, -40},
    {"rook_trapped_f1_g1", "rrr3k1/8/8/8/8/8/8/R1R2KR1 w - -",
     [](SearchState* t) { return EvaluateKings(t, 1, white); }, -40},
    {"rook_not_trapped_e1", "rrr3k1/8/8/8/8/8/8/R1R1K2R w - -",
     [](SearchState* t) { return EvaluateKings(t, 1, white); }, 0},
    // Races.
    {"race_opposition_white_to_move", "8/4k3/8/4K3/4P3/8/8/8 w - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 1); }, 525},
    {"race_opposition_black_to_move", "8/4k3/8/4K3/4P3/8/8/8 b - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 0); }, 525},
    {"race_odd_file_distance", "8/3k4/8/4K3/4P3/8/8/8 b - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 0); }, 0},
    {"race_rook_pawn_king_ahead", "8/3k4/1K6/P7/8/8/8/8 w - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 1); }, 525},
    // a4 outside the Black king's square, four moves to queen.
    {"race_unstoppable", "7k/8/8/8/P7/8/8/7K w - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 1); }, 525 + (5 - 4) * 10},
    // The tempo of the last passed file examined counts (files lowest
    // first), so a mirrored race can come out differently.
    {"race_tempo_last_file", "8/5P2/5p2/8/3P4/2p2K1p/8/1k6 b - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 0); }, 0},
    {"race_tempo_last_file_mirrored", "8/2P5/2p5/8/4P3/p1K2p2/8/6k1 b - -",
     [](SearchState* t) { return EvaluatePassedPawnRaces(t, 0); }, 525 + (5 - 1) * 10},
    // Winning chances.
    {"two_knights_bare_king", "4k3/8/8/8/8/8/8/2NNK3 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 0},
    {"two_knights_king_pawn", "4k3/4p3/8/8/8/8/8/2NNK3 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 1},
    {"rook_knight_king_on_edge", "3nk3/8/8/8/3K4/8/8/R7 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 1},
    {"rook_knight_king_inside", "8/8/3nk3/8/3K4/8/8/R7 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 0},
    {"rook_pawn_king_in_front", "4k3/8/8/4P3/4K3/8/r7/R7 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 0},
    {"rook_pawn_king_ahead", "k7/8/4K3/4P3/8/8/r7/R7 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 1},
    {"right_bishop_h_pawn", "7k/8/8/4B3/8/8/7P/4K3 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 1},
    {"wrong_bishop_h_pawn", "7k/8/8/8/4B3/8/7P/4K3 w - -",
     [](SearchState* t) { return White(EvaluateWinningChances, t); }, 0},
};

class Terms : public EvalTest, public ::testing::WithParamInterface<TermCase> {};

TEST_P(Terms, MatchTheWorkedValue) {
  const TermCase& c = GetParam();
  Load(c.fen);
  Score();  // sets the phase, attack flags and pawn entry the terms read
  EXPECT_EQ(c.term(tree), c.expected) << c.fen;
}

INSTANTIATE_TEST_SUITE_P(Evaluation, Terms, ::testing::ValuesIn(kTermCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
