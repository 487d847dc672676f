// Games under a front end, as protocol transcripts: ping and pong, set-up
// positions with either side to move, the time-control words, taking moves
// back, claims and results, draw offers, resignation and the opponent's
// particulars.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Lines;
using e2e::RunEngine;

namespace {

EngineInput Xboard(const std::string& text) {
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\nnew\n" + text;
  input.timeout_seconds = 60;
  return input;
}

// The protocol lines the engine wrote after its handshake: no thinking
// lines, no greetings.
std::vector<std::string> Protocol(const EngineRun& run) {
  std::vector<std::string> lines;
  bool started = false;
  for (const auto& line : Lines(run.out)) {
    if (line == "feature done=1") {
      started = true;
      continue;
    }
    if (!started || line.empty() || line[0] == '\t' || line.rfind("tellicsnoalias", 0) == 0)
      continue;
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> ProtocolOf(const std::string& text) {
  return Protocol(RunEngine(Xboard(text)));
}

using Transcript = std::vector<std::string>;

std::string Joined(const Transcript& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(GameProtocol, FeatureReplyToProtover) {
  const auto run = RunEngine(Xboard(""));
  EXPECT_NE(run.out.find("feature ping=1 setboard=1 san=1 time=1 draw=1\n"
                         "feature sigint=0 sigterm=0 reuse=1 analyze=1\n"
                         "feature myname=\"Bramik-22.0 QX\" name=1\n"
                         "feature playother=1 colors=0\n"
                         "feature variants=\"normal,nocastle\"\n"
                         "feature done=1\n"),
            std::string::npos)
      << run.out;
}

TEST(GameProtocol, PingIsAnsweredAfterWhatCameBeforeIt) {
  // Idle: at once, in order.
  EXPECT_EQ(ProtocolOf("ping 1\nforce\nping 2\n"), (Transcript{"pong 1", "pong 2"}));
  // While the engine thinks: after its move, never before.
  EngineInput input = Xboard("easy\nst 1\ne4\n");
  input.later_stdin = {{0.3, "ping 7\n"}, {2.0, "quit\n"}};
  const auto lines = Protocol(RunEngine(input));
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("move ", 0), 0u) << Joined(lines);
  EXPECT_EQ(lines[1], "pong 7");
}

TEST(GameProtocol, SetUpPositionsWithEitherSideToMove) {
  // The only legal move in each: the king takes the rook.
  EXPECT_EQ(ProtocolOf("force\nsetboard k7/8/8/8/8/8/1r6/K7 w - -\nsd 2\ngo\n"),
            (Transcript{"move Kxb2", "1/2-1/2 {Insufficient material}"}));
  const auto run = RunEngine(Xboard("force\nsetboard K7/8/8/8/8/8/1R6/k7 b - -\nsd 2\ngo\n"));
  EXPECT_EQ(Protocol(run), (Transcript{"move Kxb2", "1/2-1/2 {Insufficient material}"}));
  // A game that starts with Black to move begins with White's pass.
  const std::string history = run.File("game.001");
  EXPECT_EQ(history.substr(0, 20), "     pass\n     Kxb2\n");
}

TEST(GameProtocol, TheEnginePlaysBlackAfterASetUpAndTheOpponentsMove) {
  const auto lines =
      ProtocolOf("force\nsetboard 4k3/8/8/8/8/8/4P3/4K3 b - -\nKd7\nplayother\nsd 2\ne4\n");
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("move K", 0), 0u) << lines[0];
}

TEST(GameProtocol, MalformedWordsGetTheirUsageLineAndChangeNothing) {
  const auto lines =
      ProtocolOf("level 0 abc 0\nlevel 40\ntime abc\notim\notim 5x\nsetboard garbage\nping 4\n");
  EXPECT_EQ(
      lines,
      (Transcript{"usage:  level <nmoves> <stime> <inc>", "usage:  level <nmoves> <stime> <inc>",
                  "usage:  time <time(unit=.01 secs))>", "usage:  otime <time(unit=.01 secs))>",
                  "usage:  otime <time(unit=.01 secs))>", "side to move is bad",
                  "illegal position, no white king", "illegal position, no black king",
                  "bad string = \"garbage\"",
                  "Illegal position, using normal initial chess position", "pong 4"}));
}

TEST(GameProtocol, LevelWithMinutesAndSecondsGivesTheEngineItsTime) {
  // 40 moves in 30 seconds: about three quarters of a second for the first
  // move. Read as "0 minutes" the engine would move at once.
  const auto start = std::chrono::steady_clock::now();
  const auto lines = ProtocolOf("easy\nlevel 40 0:30 0\ntime 3000\notim 3000\ngo\n");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("move ", 0), 0u);
  EXPECT_GE(took.count(), 0.45);
  EXPECT_LT(took.count(), 20.0);
}

TEST(GameProtocol, FastControlsFromAFrontEnd) {
  // Ten seconds a game and a tenth of a second a move; the front end sets
  // both clocks with "time" and "otim" before each move of the opponent.
  EngineInput input = Xboard("easy\nlevel 0 0:10 0.1\ntime 1000\notim 1000\ngo\n");
  input.later_stdin = {
      {1.5, "time 950\notim 990\nd5\n"}, {1.5, "time 900\notim 950\nNc6\n"}, {1.5, "quit\n"}};
  const auto lines = Protocol(RunEngine(input));
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);
  for (const auto& line : lines) EXPECT_EQ(line.rfind("move ", 0), 0u) << line;
}

TEST(GameProtocol, UndoAndRemove) {
  const auto lines =
      ProtocolOf("force\ne4\ne5\nNf3\nundo\nsavepos\nremove\nsavepos\nundo\nsavepos\n");
  Transcript positions;
  for (const auto& line : lines)
    if (line.rfind("setboard ", 0) == 0) positions.push_back(line.substr(9));
  EXPECT_EQ(positions, (Transcript{"rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq",
                                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq",
                                   "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"}));
}

TEST(GameProtocol, UndoAfterTheEnginesMoveLetsTheOpponentTryAgain) {
  // The engine answers e4; the front end takes both moves back and plays d4.
  const auto run = RunEngine(Xboard("sd 2\ne4\nforce\nremove\nplayother\nd4\n"));
  const auto lines = Protocol(run);
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);  // move, the notice of "remove", move
  EXPECT_EQ(lines[0].rfind("move ", 0), 0u);
  EXPECT_EQ(lines[1], "NOTICE: 60 moves to next time control");
  EXPECT_EQ(lines[2].rfind("move ", 0), 0u);
  EXPECT_EQ(run.File("game.001").substr(0, 10), "       d4\n");
}

TEST(GameProtocol, ClaimsAfterTheOpponentsMoveComeBeforeTheEnginesMove) {
  // The knights go out and back twice: the third time the start position
  // stands, with the engine to move.
  auto lines = ProtocolOf("force\nNf3\nNf6\nNg1\nNg8\nNf3\nNf6\nNg1\nplayother\nsd 2\nNg8\n");
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  EXPECT_EQ(lines[0], "1/2-1/2 {Drawn by 3-fold repetition}");
  EXPECT_EQ(lines[1].rfind("move ", 0), 0u);
  // The second time is no claim.
  lines = ProtocolOf("force\nNf3\nNf6\nNg1\nplayother\nsd 2\nNg8\n");
  ASSERT_EQ(lines.size(), 1u) << Joined(lines);
  EXPECT_EQ(lines[0].rfind("move ", 0), 0u);
  // The last man taken: nothing is left to mate with.
  lines = ProtocolOf("force\nsetboard 4k3/8/8/8/8/8/3n4/4K3 w - -\nplayother\nsd 2\nKxd2\n");
  ASSERT_GE(lines.size(), 2u) << Joined(lines);
  EXPECT_EQ(lines[0], "1/2-1/2 {Insufficient material}");
  EXPECT_EQ(lines[1].rfind("move K", 0), 0u);
}

TEST(GameProtocol, NoInsufficientMaterialClaimWhileAMateCanHappen) {
  // Bishop against knight: a mate is still possible, so there is no claim.
  const auto lines =
      ProtocolOf("force\nsetboard 4k3/8/8/8/8/8/3nr3/2B1K3 w - -\nplayother\nsd 2\nKxe2\n");
  for (const auto& line : lines)
    EXPECT_EQ(line.find("1/2-1/2"), std::string::npos) << Joined(lines);
}

TEST(GameProtocol, MateAndStalemate) {
  // The engine mates: the move first, then the result.
  EXPECT_EQ(ProtocolOf("force\nsetboard 6k1/5ppp/8/8/8/8/8/R5K1 w - -\nsd 3\ngo\n"),
            (Transcript{"move Ra8#", "1-0 {White mates}"}));
  // The engine has no move.
  EXPECT_EQ(ProtocolOf("force\nsetboard 7k/5Q2/6K1/8/8/8/8/8 b - -\nsd 3\ngo\n"),
            (Transcript{"1/2-1/2 {stalemate}"}));
  EXPECT_EQ(ProtocolOf("force\nsetboard R3k3/8/4K3/8/8/8/8/8 b - -\nsd 3\ngo\n"),
            (Transcript{"1-0 {White mates}"}));
}

TEST(GameProtocol, DrawOffers) {
  // A lost position: the offer is accepted by offering back, before the move.
  auto lines = ProtocolOf("force\nsetboard 4k3/8/8/8/8/8/8/3QK3 b - -\ndraw\nsd 3\ngo\n");
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);
  EXPECT_EQ(lines[0], "tellics draw");
  EXPECT_EQ(lines[1], "offer draw");
  EXPECT_EQ(lines[2].rfind("move K", 0), 0u);
  // The start position is no reason to take a draw.
  lines = ProtocolOf("draw\nsd 2\ngo\n");
  ASSERT_EQ(lines.size(), 2u) << Joined(lines);
  EXPECT_EQ(lines[0], "tellics decline");
  EXPECT_EQ(lines[1].rfind("move ", 0), 0u);
}

TEST(GameProtocol, ResignationAgainstAComputer) {
  // "computer" leaves one losing search to go before resigning.
  const auto lines =
      ProtocolOf("computer\nforce\nsetboard 4k3/8/8/8/8/8/8/QQ2K3 b - -\nsd 4\ngo\n");
  ASSERT_EQ(lines.size(), 3u) << Joined(lines);
  EXPECT_EQ(lines[0], "tellics resign");
  EXPECT_EQ(lines[1], "1-0 {Black resigns}");
  EXPECT_EQ(lines[2].rfind("move K", 0), 0u);
}

TEST(GameProtocol, NameResultAndTheGameRecord) {
  const auto run =
      RunEngine(Xboard("name Fairy\nsd 1\ngo\nforce\nresult 1-0 {White mates}\nsavegame g.pgn\n"));
  const std::string pgn = run.File("g.pgn");
  // "name" came with White to move; "go" put the engine's name on White.
  EXPECT_NE(pgn.find("[White \"Bramik 22.0 QX\"]\n[WhiteElo \"\"]\n[Black \"Fairy\"]\n"),
            std::string::npos)
      << pgn;
  EXPECT_NE(pgn.find("[Result \"1-0\"]\n"), std::string::npos) << pgn;
  EXPECT_NE(run.out.find("tellicsnoalias kibitz Hello from Bramik v22.0 QX! (1 cpus)\n"),
            std::string::npos);
}

TEST(GameProtocol, WordsAFrontEndSendsThatNeedNoAnswer) {
  // Each is taken (no "Illegal move" or error reply) and the engine stays idle.
  EXPECT_EQ(
      ProtocolOf("accepted ping\nrandom\nbeep\nbogus\nhard\neasy\npost\nnopost\ncomputer\nrating "
                 "2400 2300\n"
                 "ics\nics\nhint\nbk\nvariant nocastle\nplayother\nforce\n"),
      (Transcript{"command=[variant nocastle]"}));
  EXPECT_EQ(ProtocolOf("rejected usermove\n"),
            (Transcript{"ERROR.  feature usermove rejected by xboard"}));
  EXPECT_EQ(ProtocolOf("protover 4\n"),
            (Transcript{"ERROR, bogus xboard protocol version received."}));
}

TEST(GameProtocol, IllegalMovesInForceModeLeaveTheGameAsItWas) {
  const auto run = RunEngine(Xboard("force\ne4\ne4\nKe2\nNf6\nsavepos\n"));
  const auto lines = Protocol(run);
  EXPECT_EQ(lines, (Transcript{"Illegal move: e4", "Illegal move: Ke2",
                               "setboard rnbqkb1r/pppppppp/5n2/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq",
                               "FEN save complete."}));
}
