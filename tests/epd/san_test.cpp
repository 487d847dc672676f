// SAN: canonical texts, the flexible decoder's dialects and the coordinate
// fallback, sorting, and two walks over real games: the kit reads every move
// of pgn-extract's SAN strictly, and its canonical SAN of every legal move
// equals the engine's OutputMove.
#include <gtest/gtest.h>

#include <sstream>

#include "board/board.h"
#include "board/notation.h"
#include "kit_support.h"
#include "outside_tools.h"
#include "support/engine_fixture.h"
#include "support/games.h"

namespace {

class SanTest : public KitTest {};

// Plays a canonical SAN text in the kit (with the full legal list built).
bool Play(const char* san) {
  EPDGenMoves();
  EPDMove* m = EPDSANDecodeAux(san, 1);
  if (!m) return false;
  tse.cursor = m;
  return EPDExecute(m);
}

std::string DecodedCoordinates(const char* text) {
  EPDMove* m = EPDSANDecodeFlex(text);
  if (!m) return "none";
  std::string s = Coordinates(*m);
  if (m->scmv >= scmv_ppn) s += "nbrq"[m->scmv - scmv_ppn];
  return s;
}

bool HasCanonical(const std::string& san) {
  for (const std::string& s : SanList())
    if (s == san) return true;
  return false;
}

TEST_F(SanTest, CanonicalTexts) {
  const std::vector<std::string> start = SanList();
  EXPECT_TRUE(HasCanonical("Nf3"));
  EXPECT_TRUE(HasCanonical("e4"));
  ASSERT_TRUE(Play("e4"));
  ASSERT_TRUE(Play("d5"));
  EPDGenMoves();
  EXPECT_TRUE(HasCanonical("exd5"));

  struct Case {
    const char* epd;
    const char* san;
  };
  const Case cases[] = {
      {"r3k3/8/8/8/8/8/8/4K3 b q -", "O-O-O"},
      {"k7/4P3/8/8/8/8/8/4K3 w - -", "e8=Q+"},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -", "Qxf7#"},
      {"4k3/8/8/8/8/8/8/1N2KN2 w - -", "Nbd2"},
      {"4k3/8/8/8/R7/8/8/R3K3 w - -", "R1a3"},
      {"1k6/8/8/8/4Q2Q/8/8/K3r2Q w - -", "Qh4xe1"},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "Kd1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetKitPosition(c.epd)) << c.epd;
    EXPECT_TRUE(HasCanonical(c.san)) << c.san << " not in: " << Join(SanList());
  }
  // No pawn push writes its file twice.
  ASSERT_TRUE(SetKitPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
  for (const std::string& s : SanList()) EXPECT_NE(s.substr(0, 2), "ee");

  // A move flagged illegal (listed but not cleaned) starts with "*".
  ASSERT_TRUE(SetKitPosition("4k3/8/8/8/8/8/8/4K2r w - -"));
  EPDGeneratePL();
  for (int16_t i = 0; i < tse.count; i++) {
    tse.cursor = &tse.base[i];
    ASSERT_TRUE(EPDExecute(&tse.base[i]));
    EPDRetractUpdate();
  }
  EXPECT_EQ(Join(SanList()), "*Kf1 Ke2 *Kd1 Kf2 Kd2");
}

TEST_F(SanTest, FlexibleDialects) {
  struct Case {
    const char* epd;    // null: the initial position
    const char* moves;  // played first, canonical
    const char* text;
    const char* expected;  // coordinates, or "none"
  };
  const char* kStart = nullptr;
  const char* kCastle = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -";
  const char* kPromote = "3k4/1P6/8/8/8/8/8/4K3 w - -";
  const char* kEp = "4k3/8/8/3pP3/8/8/8/4K3 w - d6";
  const char* kCheck = "4k3/8/8/8/8/3B4/8/4K3 w - -";
  const char* kMate = "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -";
  const Case cases[] = {
      {kStart, "", "e4", "e2e4"},        {kStart, "", "e2e4", "e2e4"},
      {kStart, "", "e2-e4", "e2e4"},     {kStart, "", "E4", "e2e4"},
      {kStart, "", "Ng1f3", "g1f3"},     {kStart, "", "ng1-f3", "g1f3"},
      {kStart, "", "NF3", "g1f3"},       {kStart, "", "Nf3", "g1f3"},
      {kStart, "", "g1f3", "g1f3"},  // the coordinate fallback
      {kStart, "", "G1F3", "g1f3"},      {kStart, "", "e5", "none"},
      {kStart, "", "Nf6", "none"},       {kStart, "", "e2e5", "none"},
      {kStart, "", "", "none"},          {kStart, "", "Ng1-f3xxxxxxxxxx", "none"},  // 16 characters
      {kStart, "e4 d5", "exd5", "e4d5"}, {kStart, "e4 d5", "ed5", "e4d5"},
      {kStart, "e4 d5", "e:d5", "e4d5"}, {kStart, "e4 d5", "exd", "e4d5"},
      {kStart, "e4 d5", "ed", "e4d5"},   {kStart, "e4 d5", "e4xd5", "e4d5"},
      {kStart, "e4 d5", "Pxd5", "none"}, {kCastle, "", "O-O", "e1g1"},
      {kCastle, "", "0-0", "e1g1"},      {kCastle, "", "OO", "e1g1"},
      {kCastle, "", "00", "e1g1"},       {kCastle, "", "Kg1", "e1g1"},
      {kCastle, "", "Ke1-g1", "e1g1"},   {kCastle, "", "o-o", "e1g1"},
      {kCastle, "", "O-O-O", "e1c1"},    {kCastle, "", "0-0-0", "e1c1"},
      {kCastle, "", "e1g1", "e1g1"},     {kPromote, "", "b8=Q+", "b7b8q"},
      {kPromote, "", "b8Q", "b7b8q"},    {kPromote, "", "b8/Q", "b7b8q"},
      {kPromote, "", "b8(Q)", "b7b8q"},  {kPromote, "", "b8=q", "b7b8q"},
      {kPromote, "", "b8=N", "b7b8n"},   {kPromote, "", "b7b8n", "b7b8n"},
      {kPromote, "", "b7b8=r", "b7b8r"}, {kPromote, "", "b8=K", "none"},
      {kPromote, "", "b7b8", "none"},    {kEp, "", "exd6ep", "e5d6"},
      {kEp, "", "exd6", "e5d6"},         {"4k3/8/8/3pP3/8/8/8/4K3 w - -", "", "exd6ep", "none"},
      {kCheck, "", "Bb5+", "d3b5"},      {kCheck, "", "Bb5ch", "d3b5"},
      {kCheck, "", "Bb5", "d3b5"},       {kMate, "", "Qxf7#", "h5f7"},
      {kMate, "", "Qxf7++", "h5f7"},     {kMate, "", "Qxf7+", "h5f7"},
      {kMate, "", "Qxf7", "h5f7"},       {kMate, "", "Qh5xf7", "h5f7"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(
        SetKitPosition(c.epd ? c.epd : "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"));
    std::istringstream moves(c.moves);
    for (std::string mv; moves >> mv;) ASSERT_TRUE(Play(mv.c_str())) << mv;
    EPDGenMoves();
    EXPECT_EQ(DecodedCoordinates(c.text), c.expected)
        << c.text << " in " << (c.epd ? c.epd : "start") << " after " << c.moves;
    EPDRetractAll();
  }
}

// A text that is a legal move in coordinates (from, to, a promotion letter)
// names that move, even where a lower-case dialect of another move spells
// the same letters ("b8d7" is also "B8d7", a bishop from the eighth rank).
TEST_F(SanTest, CoordinateTextsNameTheirOwnMove) {
  struct Case {
    const char* epd;
    const char* text;
    const char* expected;  // coordinates, or "none"
  };
  // Black knight on b8 and bishop on c8 can both reach d7.
  const char* kKnightOrBishop = "rnbqkbnr/ppp1pppp/3p4/8/3PP3/8/PPP2PPP/RNBQKBNR b KQkq -";
  // Black pawn on b7 and bishop on a7 can both reach b6.
  const char* kPawnOrBishop = "4k3/bp6/8/8/8/8/8/4K3 b - -";
  // White bishop on a3 and knight on b3 can both reach c5.
  const char* kKnightOrBishop2 = "4k3/8/8/8/8/BN6/8/4K3 w - -";
  const char* kPromote = "k7/4P3/8/8/8/8/8/4K3 w - -";
  const Case cases[] = {
      {kKnightOrBishop, "b8d7", "b8d7"},  {kKnightOrBishop, "c8d7", "c8d7"},
      {kKnightOrBishop, "Nd7", "b8d7"},   {kKnightOrBishop, "Bd7", "c8d7"},
      {kKnightOrBishop, "B8d7", "c8d7"},  {kKnightOrBishop, "nb8d7", "b8d7"},
      {kKnightOrBishop, "bd7", "c8d7"},   {kPawnOrBishop, "b7b6", "b7b6"},
      {kPawnOrBishop, "a7b6", "a7b6"},    {kPawnOrBishop, "b6", "b7b6"},
      {kPawnOrBishop, "Bb6", "a7b6"},     {kPawnOrBishop, "B7b6", "a7b6"},
      {kKnightOrBishop2, "b3c5", "b3c5"}, {kKnightOrBishop2, "a3c5", "a3c5"},
      {kKnightOrBishop2, "Nc5", "b3c5"},  {kKnightOrBishop2, "Bc5", "a3c5"},
      {kKnightOrBishop2, "B3c5", "a3c5"}, {kPromote, "e7e8q", "e7e8q"},
      {kPromote, "e7e8Q", "e7e8q"},       {kPromote, "e7e8=n", "e7e8n"},
      {kPromote, "e8=Q+", "e7e8q"},       {kPromote, "e8Q", "e7e8q"},
      {kPromote, "e7e8", "none"},         {kPromote, "e7e8k", "none"},
      {kKnightOrBishop, "b8d6", "none"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetKitPosition(c.epd)) << c.epd;
    EXPECT_EQ(DecodedCoordinates(c.text), c.expected) << c.text << " in " << c.epd;
  }
}

// Every legal move, at the root and after each root move of positions full
// of pieces, promotions and castling, reads back from its own coordinates.
TEST_F(SanTest, EveryLegalMoveReadsBackFromItsCoordinates) {
  const char* const positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
  };
  auto text_of = [](const EPDMove& m) {
    std::string s = Coordinates(m);
    if (m.scmv >= scmv_ppn) s += "nbrq"[m.scmv - scmv_ppn];
    return s;
  };
  auto check_list = [&](const std::string& where) {
    int failures = 0;
    for (int16_t i = 0; i < tse.count; i++) {
      const std::string text = text_of(tse.base[i]);
      const std::string got = DecodedCoordinates(text.c_str());
      if (got != text && failures++ < 5) ADD_FAILURE() << text << " read as " << got << where;
    }
    return static_cast<size_t>(tse.count);
  };
  size_t checked = 0;
  for (const char* epd : positions) {
    ASSERT_TRUE(SetKitPosition(epd)) << epd;
    const int16_t roots = tse.count;
    checked += check_list(std::string(" in ") + epd);
    for (int16_t r = 0; r < roots; r++) {
      ASSERT_TRUE(SetKitPosition(epd));
      EPDMove* m = &tse.base[r];
      const std::string root = text_of(*m);
      tse.cursor = m;
      ASSERT_TRUE(EPDExecute(m));
      EPDGenMoves();
      checked += check_list(" after " + root + " in " + epd);
      EPDRetractAll();
    }
  }
  EXPECT_GT(checked, 5000u);
}

TEST_F(SanTest, StrictDecodingTakesOnlyCanonicalText) {
  EXPECT_NE(EPDSANDecodeAux("Nf3", 1), nullptr);
  EXPECT_EQ(EPDSANDecodeAux("Ng1f3", 1), nullptr);
  EXPECT_EQ(EPDSANDecodeAux("nf3", 1), nullptr);
  EXPECT_NE(EPDSANDecodeAux("nf3", 0), nullptr);
}

TEST_F(SanTest, SortOrdersByteWise) {
  EPDSortSAN();
  EXPECT_EQ(Join(SanList()), "Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4");
}

// Every combination of options stays within the 15 characters.
TEST_F(SanTest, DialectTextsFitTheBuffer) {
  ASSERT_TRUE(SetKitPosition("4k3/8/8/3pP3/8/8/8/4K3 w - d6"));
  EPDSANOptions o{};
  o.from_file = o.from_rank = o.quiet_dash = o.ep_suffix = 1;
  o.capture_mark = 0;
  o.check_mark = 2;
  for (int16_t i = 0; i < tse.count; i++) {
    SAN san;
    EPDSANEncodeAux(&tse.base[i], san, o);
    EXPECT_LT(std::strlen(san), 16u);
  }
  EXPECT_EQ(EPDLimitFaultText(), nullptr);
}

// Writing past the 15 characters used to end the process; the text is cut
// at the buffer and the running command fails instead.
TEST_F(SanTest, OverflowIsCutAndReported) {
  SAN san;
  EPDSANEncode(&tse.base[0], san);
  EPDSANEncodeStr("0123456789abcdefghij");
  EXPECT_STREQ(EPDLimitFaultText(), "EPDSANEncodeChar: overflow");
  EPDLimitFaultClear();
  EPDSANEncode(&tse.base[0], san);  // the next text starts afresh
  EXPECT_STREQ(san, "Nc3");
  EXPECT_EQ(EPDLimitFaultText(), nullptr);
}

// The kit reads an independent tool's SAN strictly: its canonical text is the
// same for every move of real games, and the positions stay legal.
TEST_F(SanTest, ReadsRealGamesStrictly) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  const int max_games = 1000;
#else
  const int max_games = 150;
#endif
  const std::string karpov = test_support::GamesFile("Karpov.pgn");
  ASSERT_TRUE(test_support::HasGames(karpov));
  if (outside::PgnExtract().empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const auto games = outside::PgnExtractGames(karpov, max_games);
  ASSERT_FALSE(games.empty()) << "pgn-extract read no games from " << karpov;
  size_t moves = 0;
  int failures = 0;
  for (const auto& game : games) {
    EPDReset();
    for (const std::string& san : game) {
      if (!Play(san.c_str())) {
        if (failures++ < 5) ADD_FAILURE() << "cannot play " << san;
        break;
      }
      moves++;
      if (ply >= kEPDPlyLimit - 1) EPDCollapse();
    }
    EPDCollapse();
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(moves, static_cast<size_t>(max_games) * 40);
}

class SanOracleTest : public EngineFixture {};

// At every position of real games, the kit's canonical SAN of each legal move
// equals the engine's OutputMove.
TEST_F(SanOracleTest, CanonicalEqualsOutputMove) {
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  const int max_games = 150;
#else
  const int max_games = 25;
#endif
  const std::string kasparov = test_support::GamesFile("Kasparov.pgn");
  ASSERT_TRUE(test_support::HasGames(kasparov));
  if (outside::PgnExtract().empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const auto games = outside::PgnExtractGames(kasparov, max_games);
  ASSERT_FALSE(games.empty()) << "pgn-extract read no games from " << kasparov;
  InitKitOnce();
  const int saved_format = output_format;
  output_format = 0;
  size_t compared = 0;
  int failures = 0;
  for (const auto& game : games) {
    EPDReset();
    for (const std::string& san : game) {
      EPDGenMoves();
      char* fields = EPDGenBasicCurrent();
      ASSERT_TRUE(SetupFen(fields)) << fields;
      for (int16_t i = 0; i < tse.count; i++) {
        const EPDMove& m = tse.base[i];
        std::string coords = Coordinates(m);
        if (m.scmv >= scmv_ppn) coords += "nbrq"[m.scmv - scmv_ppn];
        char text[16];
        std::snprintf(text, sizeof text, "%s", coords.c_str());
        const Move move = InputMoveICS(tree, text, 0, wtm, 1, 0);
        const std::string engine = move ? OutputMove(tree, move, 0, wtm) : "(none)";
        const std::string kit = Canonical(&m);
        if (engine != kit && failures++ < 10)
          ADD_FAILURE() << fields << ": kit " << kit << ", engine " << engine;
        compared++;
      }
      EPDMemoryFree(fields);
      if (!Play(san.c_str())) {
        ADD_FAILURE() << "cannot play " << san;
        break;
      }
    }
    EPDCollapse();
  }
  output_format = saved_format;
  EXPECT_EQ(failures, 0);
  EXPECT_GT(compared, 10000u);
}

}  // namespace
