// The kit's position and generator: start-up state, generation order, flags,
// legality rules, execution and retraction, and the limits that input can
// reach (which must fail the operation, not end the process).
#include <gtest/gtest.h>

#include <cstring>

#include "kit_support.h"

namespace {

class KitBoardTest : public KitTest {};

std::vector<std::string> CoordinateList() {
  std::vector<std::string> list;
  for (int16_t i = 0; i < tse.count; i++) list.push_back(Coordinates(tse.base[i]));
  return list;
}

TEST_F(KitBoardTest, StartUpLeavesTheInitialPositionWithItsMovesFlagged) {
  EXPECT_EQ(ply, 0);
  EXPECT_EQ(EPDFetchMoveCount(), 20);
  for (int16_t i = 0; i < tse.count; i++) EXPECT_EQ(tse.base[i].flags, mf_exec);
  EXPECT_EQ(EPDFetchACTC(), c_w);
  EXPECT_EQ(EPDFetchCAST(), 15);
  EXPECT_EQ(EPDFetchEPSQ(), -1);
  EXPECT_EQ(EPDFetchHMVC(), 0);
  EXPECT_EQ(EPDFetchFMVN(), 1);
  EXPECT_EQ(ese.ksq[c_w], 4);
  EXPECT_EQ(ese.ksq[c_b], 60);
  char* fields = EPDGenBasicCurrent();
  EXPECT_STREQ(fields, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EPDMemoryFree(fields);
  EXPECT_STREQ(epdsostrv[0], "acd");
}

TEST_F(KitBoardTest, GenerationOrder) {
  EXPECT_EQ(Join(CoordinateList()),
            "b1c3 b1a3 g1h3 g1f3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
            "g2g3 g2g4 h2h3 h2h4");
  // Push promotions, then captures toward the lower file, then the higher,
  // each knight, bishop, rook, queen.
  ASSERT_TRUE(SetKitPosition("r1r4k/1P6/8/8/8/8/8/K7 w - -"));
  EPDGeneratePL();
  std::vector<std::string> pawn;
  for (int16_t i = 0; i < tse.count; i++)
    if (tse.base[i].from == 49)
      pawn.push_back(Coordinates(tse.base[i]) + "nbrq"[tse.base[i].scmv - scmv_ppn]);
  EXPECT_EQ(Join(pawn), "b7b8n b7b8b b7b8r b7b8q b7a8n b7a8b b7a8r b7a8q b7c8n b7c8b b7c8r b7c8q");
}

TEST_F(KitBoardTest, CastlingNeedsVacantUnattackedSquares) {
  auto castles = [] {
    std::string s;
    for (int16_t i = 0; i < tse.count; i++)
      if (tse.base[i].scmv == scmv_cks || tse.base[i].scmv == scmv_cqs)
        s += Canonical(&tse.base[i]) + " ";
    return s;
  };
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/8/RN2K2R w KQ -"));
  EXPECT_EQ(castles(), "O-O ");
  // b1 vacant but attacked by the bishop: queen side is still allowed.
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/b7/R3K2R w KQ -"));
  EXPECT_EQ(castles(), "O-O O-O-O ");
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/8/R3K2R w KQ - "));
  EXPECT_EQ(castles(), "O-O O-O-O ");
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/5r2/R3K2R w KQ -"));  // f1 attacked, e1 not
  EXPECT_EQ(castles(), "O-O-O ");
}

TEST_F(KitBoardTest, DoubleStepSetsEnPassantEvenWithoutACapturer) {
  EPDMove m{0, 12, 28, cp_wp, cp_v0, scmv_reg};
  ASSERT_TRUE(EPDExecuteUpdate(&m));
  EXPECT_EQ(EPDFetchEPSQ(), 20);
  EXPECT_EQ(EPDFetchACTC(), c_b);
  EXPECT_EQ(EPDFetchHMVC(), 0);
  EPDRetractUpdate();
  EXPECT_EQ(EPDFetchEPSQ(), -1);
  EXPECT_EQ(EPDFetchCP(12), cp_wp);
}

TEST_F(KitBoardTest, DisambiguationBits) {
  auto flags_of = [](int16_t from, int16_t to) {
    for (int16_t i = 0; i < tse.count; i++)
      if (tse.base[i].from == from && tse.base[i].to == to)
        return tse.base[i].flags & (mf_sanf | mf_sanr);
    return -1;
  };
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/8/1N2KN2 w - -"));
  EXPECT_EQ(flags_of(1, 11), mf_sanf);  // Nbd2
  EXPECT_EQ(flags_of(5, 11), mf_sanf);
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/N7/8/N3K3 w - -"));
  EXPECT_EQ(flags_of(0, 10), mf_sanr);  // N1c2
  EXPECT_EQ(flags_of(16, 10), mf_sanr);
  ASSERT_TRUE(SetKitPosition("4k3/8/8/2N5/8/2N3N1/8/4K3 w - -"));
  EXPECT_EQ(flags_of(18, 28), mf_sanf | mf_sanr);  // Nc3e4
  EXPECT_EQ(flags_of(34, 28), mf_sanr);            // N5e4
  EXPECT_EQ(flags_of(22, 28), mf_sanf);            // Nge4
  for (int16_t i = 0; i < tse.count; i++) {
    if (cv_p_cpv[tse.base[i].frcp] == p_p || cv_p_cpv[tse.base[i].frcp] == p_k) {
      EXPECT_EQ(tse.base[i].flags & (mf_sanf | mf_sanr), 0);
    }
  }
}

TEST_F(KitBoardTest, LegalityRules) {
  struct Case {
    const char* line;
    bool legal;
  };
  const Case cases[] = {
      {"4k3/8/8/8/8/8/PPPPPPPP/4K3 w - -", true},
      {"4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", false},  // nine pawns
      {"4k2P/8/8/8/8/8/8/4K3 w - -", false},         // pawn on rank 8
      {"4k3/8/8/8/8/8/8/p3K3 w - -", false},         // pawn on rank 1
      {"4k3/8/8/8/8/8/8/4K1R1 w K -", false},        // castling without the rook on h1
      {"4k3/8/8/4pP2/8/8/8/4K3 w - e6", true},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d5", false},  // ep square on rank 5 with White to move
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3", true},
      {"4k3/8/8/8/8/8/8/4K2r b - -", false},          // side not to move in check
      {"k7/8/8/8/8/8/PPPPPPPP/QQQ1K3 w - -", false},  // 8 pawns and 3 queens
      {"k7/8/8/8/8/8/PPPPPP2/QQQ1K3 w - -", true},    // 6 pawns and 3 queens
      {"3k4/8/8/8/8/8/8/8 w - -", false},             // no white king
      {"3k4/8/8/8/8/8/8/K6K w - -", false},           // two white kings
      {"NNNk4/8/8/8/8/8/PPPPPPP1/4K3 w - -", true},   // third knight from a spare pawn
      {"NNNk4/8/8/8/8/8/PPPPPPPP/4K3 w - -", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SetKitPosition(c.line), c.legal) << c.line;
}

TEST_F(KitBoardTest, MateAndStalemateMarks) {
  // Back-rank mate by the rook and a stalemate by the queen.
  ASSERT_TRUE(SetKitPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - -"));
  bool found = false;
  for (int16_t i = 0; i < tse.count; i++)
    if (tse.base[i].to == 56 && tse.base[i].from == 0) {
      EXPECT_EQ(tse.base[i].flags & (mf_chk | mf_chmt | mf_stmt | mf_draw), mf_chk | mf_chmt);
      EXPECT_EQ(Canonical(&tse.base[i]), "Ra8#");
      found = true;
    }
  EXPECT_TRUE(found);
  ASSERT_TRUE(SetKitPosition("k7/8/1K6/8/8/8/8/2Q5 w - -"));
  found = false;
  for (int16_t i = 0; i < tse.count; i++)
    if (tse.base[i].to == 50 && tse.base[i].from == 2) {  // Qc7 stalemates
      EXPECT_EQ(tse.base[i].flags & (mf_chk | mf_chmt | mf_stmt | mf_draw), mf_stmt | mf_draw);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(KitBoardTest, CollapseKeepsThePositionRetractAllRestoresTheRoot) {
  const char* moves[3][2] = {{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}};
  auto play = [&] {
    for (auto& mv : moves) {
      EPDGenMoves();
      const int16_t from = (mv[0][1] - '1') * 8 + mv[0][0] - 'a';
      const int16_t to = (mv[1][1] - '1') * 8 + mv[1][0] - 'a';
      EPDMove m{0, from, to, EPDFetchCP(from), EPDFetchCP(to), scmv_reg};
      ASSERT_TRUE(EPDExecuteUpdate(&m));
    }
  };
  play();
  EXPECT_EQ(ply, 3);
  EPDRetractAll();
  char* fields = EPDGenBasicCurrent();
  EXPECT_STREQ(fields, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EPDMemoryFree(fields);
  play();
  EPDCollapse();
  EXPECT_EQ(ply, 0);
  fields = EPDGenBasicCurrent();
  EXPECT_STREQ(fields, "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq -");
  EPDMemoryFree(fields);
  EXPECT_EQ(EPDFetchHMVC(), 1);
  EXPECT_EQ(EPDFetchFMVN(), 2);
}

TEST_F(KitBoardTest, RealizeReadsCountersWithRangeChecks) {
  EPDRecord* epd = EPDDecode("4k3/8/8/8/8/8/8/4K3 b - - fmvn 40; hmvc 7;");
  ASSERT_NE(epd, nullptr);
  EXPECT_TRUE(EPDRealize(epd));
  EXPECT_EQ(EPDFetchHMVC(), 7);
  EXPECT_EQ(EPDFetchFMVN(), 40);
  EXPECT_EQ(ese.ksq[c_b], 60);
  EPDReleaseEPD(epd);
  epd = EPDDecode("4k3/8/8/8/8/8/8/4K3 b - - fmvn 99999999999999999999; hmvc x;");
  ASSERT_NE(epd, nullptr);
  EXPECT_FALSE(EPDRealize(epd));
  EXPECT_EQ(EPDFetchHMVC(), 0);
  EXPECT_EQ(EPDFetchFMVN(), 1);
  EPDReleaseEPD(epd);
  EPDReset();
}

// The history stacks hold 511 executed moves. Playing past them used to end
// the process; now the move is refused and the kit stays usable.
TEST_F(KitBoardTest, HistoryOverflowFailsWithoutEndingTheProcess) {
  ASSERT_TRUE(SetKitPosition("k7/8/8/8/8/8/8/K7 w - -"));
  int16_t played = 0;
  // Bare kings always have a legal move: play the first one each time.
  while (ply < kEPDPlyLimit - 1) {
    EPDGenClean();
    ASSERT_GT(tse.count, 0);
    EPDMove* m = &tse.base[0];
    tse.cursor = m;
    ASSERT_TRUE(EPDExecute(m)) << ply;
    played++;
  }
  EXPECT_EQ(played, 511);
  EXPECT_EQ(EPDLimitFaultText(), nullptr);
  EPDGenClean();  // cannot try its moves at the full stack
  EXPECT_STREQ(EPDLimitFaultText(), "EPDExecute: played move history overflow");
  EPDLimitFaultClear();
  tse.cursor = &tse.base[0];
  EXPECT_FALSE(EPDExecute(&tse.base[0]));
  EXPECT_EQ(ply, 511);
  EXPECT_STREQ(EPDLimitFaultText(), "EPDExecute: played move history overflow");
  EPDLimitFaultClear();
  EPDRetractAll();
  char* fields = EPDGenBasicCurrent();
  EXPECT_STREQ(fields, "k7/8/8/8/8/8/8/K7 w - -");
  EPDMemoryFree(fields);
}

TEST_F(KitBoardTest, ExecuteUpdateOfAMoveNotInTheListFails) {
  EPDMove m{0, 12, 36, cp_wp, cp_v0, scmv_reg};  // e2e5
  EXPECT_FALSE(EPDExecuteUpdate(&m));
  EXPECT_STREQ(EPDLimitFaultText(), "EPDExecuteUpdate: can't find move");
  EXPECT_EQ(ply, 0);
  EXPECT_EQ(EPDFetchCP(12), cp_wp);
}

TEST_F(KitBoardTest, SetMoveFlagsCopiesFromTheList) {
  ASSERT_TRUE(SetKitPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - -"));
  EPDMove m{0, 0, 56, cp_wr, cp_v0, scmv_reg};
  EPDSetMoveFlags(&m);
  EXPECT_EQ(m.flags & mf_chmt, mf_chmt);
  EPDMove none{0x7, 0, 57, cp_wr, cp_v0, scmv_reg};
  EPDSetMoveFlags(&none);
  EXPECT_EQ(none.flags, 0x7);
}

}  // namespace
