// A signature of the evaluation: every position two plies from a set of
// openings, middlegames and endings, scored with an open window and with a
// window of one point at zero (which takes the lazy exits), folded into one
// number. A change meant only to make the evaluation or the board faster
// must leave it as it is; a change of a weight or a term changes it, and then
// the new figures are recorded here.
#include <cstdint>

#include "board/attacks.h"
#include "board/board.h"
#include "support/eval_test_util.h"

namespace {

using eval_test::EvalTest;

constexpr const char* kSignaturePositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - -",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq -",
    "4b3/p3kp2/6p1/3pP2p/2pP1P2/4K1P1/P3N2P/8 w - -",
    "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b - -",
    "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b - -",
    "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "8/8/4k3/8/2B5/8/3PK3/5b2 w - -",
    "8/5k2/8/8/8/8/2KQ4/8 w - -",
    "6k1/5ppp/8/8/8/8/1P3PPP/6K1 w - -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
};

struct Signature {
  uint64_t fold = 1469598103934665603ull;
  int positions = 0;
  void Add(int score) { fold = (fold ^ static_cast<uint32_t>(score)) * 1099511628211ull; }
};

// Scores the position at `ply` and, while plies are left, every legal move's
// position below it.
void Walk(SearchState* tree, int ply, int side, int plies, Signature* signature) {
  signature->Add(Evaluate(tree, ply, side, -99999, 99999));
  signature->Add(Evaluate(tree, ply, side, -1, 1));
  signature->positions++;
  if (!plies) return;
  Move moves[256];
  Move* end = GenerateCaptures(tree, ply, side, moves);
  end = GenerateNonCaptures(tree, ply, side, end);
  for (Move* m = moves; m < end; m++) {
    MakeMove(tree, ply, *m, side);
    if (!Attacked(tree, tree->position.king_square[side], side ^ 1))
      Walk(tree, ply + 1, side ^ 1, plies - 1, signature);
    UnmakeMove(tree, ply, *m, side);
  }
}

TEST_F(EvalTest, ScoresOfPositionsTwoPliesDeepKeepTheirSignature) {
  Signature signature;
  for (const char* fen : kSignaturePositions) {
    Load(fen);
    Walk(tree, 1, wtm, 2, &signature);
  }
  EXPECT_EQ(signature.positions, 11610);
  EXPECT_EQ(signature.fold, 11489089020021555260ull);
}

}  // namespace
