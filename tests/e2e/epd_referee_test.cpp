// The referee link against real processes: tests/e2e/referee.py makes the
// named pipes, starts the engine and plays through them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../epd/outside_tools.h"
#include "run_engine.h"

namespace {

const std::string kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string kFault = "EG fault: a problem occurred during epdcomm processing\n";

struct RefereeRun {
  std::string link;  // every line the engine wrote to the link
  std::string engine;
  std::string exit;  // the engine's exit code, as the referee saw it
  std::filesystem::path dir;
};

RefereeRun Referee(const std::string& mode, const e2e::ScratchDir& dir,
                   const std::string& first_command = "") {
  RefereeRun run;
  run.dir = dir.path();
  const std::string command = "cd " + outside::Quote(dir.path().string()) +
                              " && timeout 200 python3 " +
                              outside::Quote(BRAMIK_SOURCE_DIR "/tests/e2e/referee.py") + " " +
                              outside::Quote(BRAMIK_BINARY) + " " + mode +
                              (first_command.empty() ? "" : " " + outside::Quote(first_command));
  run.exit = outside::Capture(command);
  run.link = e2e::ReadWholeFile(dir.path() / "link.log");
  run.engine = e2e::ReadWholeFile(dir.path() / "engine.out");
  return run;
}

// The movetext of one PGN game: what follows its tags and the empty line.
std::string Movetext(const std::string& pgn) {
  const size_t at = pgn.find("\n\n");
  return at == std::string::npos ? "" : pgn.substr(at + 2);
}

// The last position pgn-extract reaches in a PGN file, as four EPD fields;
// "" when pgn-extract is not installed.
std::string LastPosition(const std::filesystem::path& pgn) {
  const std::string tool = outside::PgnExtract();
  if (tool.empty()) return "";
  std::string last;
  for (const std::string& line : e2e::Lines(
           outside::Capture(tool + " -s -Wepd " + outside::Quote(pgn.string()) + " 2>/dev/null")))
    if (!line.empty()) last = line;
  return last.substr(0, last.find(" c0 "));
}

// After the link the referee game is the engine's game: epddpgn writes the
// moves of the concluded game under the engine's own (empty) tags, and the
// engine's position (epdshow) is the one they lead to.
void ExpectTheEngineKeepsTheGame(const RefereeRun& run, const std::filesystem::path& pgn_file) {
  const std::string pgn = e2e::ReadWholeFile(pgn_file);
  EXPECT_EQ(run.engine.find("EG fault"), std::string::npos) << run.engine;
  const std::string movetext = Movetext(pgn);
  ASSERT_FALSE(movetext.empty()) << pgn;
  EXPECT_NE(run.engine.find("[Result \"\"]\n\n" + movetext), std::string::npos) << run.engine;
  const std::string last = LastPosition(pgn_file);
  if (!last.empty()) {
    EXPECT_NE(run.engine.find(last + "\n"), std::string::npos) << last;
  }
}

// The move of a reply's "sm" operation.
std::string ReplyMove(const std::string& reply) {
  const size_t sm = reply.find(" sm ");
  if (sm == std::string::npos) return "";
  return reply.substr(sm + 4, reply.find(';', sm) - sm - 4);
}

bool HavePython() { return std::system("python3 -c '' 2>/dev/null") == 0; }

std::vector<std::string> FilesLike(const std::filesystem::path& dir, char first,
                                   const std::string& ext) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == first && entry.path().extension() == ext) found.push_back(name);
  }
  return found;
}

}  // namespace

TEST(EpdReferee, PlaysAWholeGameAndConcludesValidPgn) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  e2e::ScratchDir dir;
  const auto run = Referee("game", dir);
  EXPECT_EQ(run.exit, "0\n");
  const auto lines = e2e::Lines(run.link);
  ASSERT_GE(lines.size(), 3u) << run.engine;
  EXPECT_EQ(lines[0], kStart + " refreq sign_on;");
  // After e4 e5 the engine answers for White from the kit's position.
  EXPECT_EQ(lines[1].rfind(
                "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 refreq reply; sm ", 0),
            0u)
      << lines[1];
  EXPECT_NE(run.engine.find("Duplex slave mode begin\n"), std::string::npos);
  EXPECT_NE(run.engine.find("Duplex slave mode end\n"), std::string::npos);
  EXPECT_EQ(run.engine.find(kFault), std::string::npos);
  // The game file carries the whole process id; the history file is gone.
  const auto games = FilesLike(run.dir, 'c', ".pgn");
  ASSERT_EQ(games.size(), 1u);
  EXPECT_TRUE(FilesLike(run.dir, 'h', ".pml").empty());
  const std::string pgn = e2e::ReadWholeFile(run.dir / games[0]);
  EXPECT_NE(pgn.find("[Event \"Link test\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("1. e4 e5 2. "), std::string::npos) << pgn;
  ExpectTheEngineKeepsTheGame(run, run.dir / games[0]);

  // Each reply's position is the one pgn-extract reaches by the game's moves,
  // and each "sm" is the move pgn-extract reads next.
  const std::string tool = outside::PgnExtract();
  if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const auto positions = e2e::Lines(outside::Capture(
      tool + " -s -Wepd " + outside::Quote((run.dir / games[0]).string()) + " 2>/dev/null"));
  const size_t replies = lines.size() - 1;
  ASSERT_GE(positions.size(), replies + 2);
  for (size_t i = 0; i < replies; i++) {
    const std::string& reply = lines[i + 1];
    const std::string fields = reply.substr(0, reply.find(" refreq"));
    const std::string& expected = positions[i + 2];
    EXPECT_EQ(expected.rfind(fields + " ", 0), 0u) << reply << "\n" << expected;
    EXPECT_NE(reply.find(" sm "), std::string::npos) << reply;
  }
}

// Moves sent in coordinates are the moves played, on the engine and on the
// kit: b8d7 is the knight's move although the bishop on c8 can reach d7 too.
TEST(EpdReferee, CoordinateMovesAreTheMovesSent) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  e2e::ScratchDir dir;
  const auto run = Referee("coords", dir);
  EXPECT_EQ(run.exit, "0\n");
  const auto lines = e2e::Lines(run.link);
  ASSERT_EQ(lines.size(), 2u) << run.engine;
  EXPECT_EQ(lines[1].rfind(
                "r1bqkbnr/pppnpppp/3p4/8/3PP3/8/PPP2PPP/RNBQKBNR w KQkq - refreq reply; sm ", 0),
            0u)
      << lines[1];
  const auto games = FilesLike(run.dir, 'c', ".pgn");
  ASSERT_EQ(games.size(), 1u);
  const std::string pgn = e2e::ReadWholeFile(run.dir / games[0]);
  EXPECT_NE(pgn.find("\n1. e4 d6 2. d4 Nd7 3. "), std::string::npos) << pgn;
  ExpectTheEngineKeepsTheGame(run, run.dir / games[0]);
}

TEST(EpdReferee, ADeadRefereeEndsTheLinkAndTheEngineGoesOn) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  e2e::ScratchDir dir;
  const auto run = Referee("die", dir);
  EXPECT_EQ(run.exit, "0\n");
  const auto lines = e2e::Lines(run.link);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].rfind(kStart + " refreq reply; sm ", 0), 0u) << lines[1];
  EXPECT_NE(run.engine.find("Duplex slave mode end\n" + kFault), std::string::npos) << run.engine;
  EXPECT_TRUE(FilesLike(run.dir, 'h', ".pml").empty());
  // The game broken off is the engine's game: its one move, as PGN.
  const std::string move = ReplyMove(lines[1]);
  ASSERT_FALSE(move.empty()) << lines[1];
  EXPECT_NE(run.engine.find("\n\n1. " + move + " *\n\n"), std::string::npos) << run.engine;
  EXPECT_EQ(run.engine.find("epddpgn processing"), std::string::npos) << run.engine;
}

// The referee plays from the engine's set-up position; after the link that
// game, begun by Black, is written from there.
TEST(EpdReferee, ASetUpGameIsWrittenFromItsPosition) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  e2e::ScratchDir dir;
  const auto run = Referee("die", dir, "setboard 4k3/8/8/8/8/8/4P3/4K3 b - -");
  EXPECT_EQ(run.exit, "0\n");
  const auto lines = e2e::Lines(run.link);
  ASSERT_EQ(lines.size(), 2u) << run.engine;
  EXPECT_EQ(lines[1].rfind("4k3/8/8/8/8/8/4P3/4K3 b - - refreq reply; sm K", 0), 0u) << lines[1];
  const std::string move = ReplyMove(lines[1]);
  EXPECT_NE(run.engine.find("[Result \"\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n"
                            "[SetUp \"1\"]\n\n1. ... " +
                            move + " *\n\n"),
            std::string::npos)
      << run.engine;
  EXPECT_EQ(run.engine.find("epddpgn processing"), std::string::npos) << run.engine;
}

TEST(EpdReferee, AnIllegalMoveFailsWithoutChangingEitherPosition) {
  if (!HavePython()) GTEST_SKIP() << "python3 is not installed";
  e2e::ScratchDir dir;
  const auto run = Referee("badmove", dir);
  EXPECT_EQ(run.exit, "0\n");
  EXPECT_EQ(e2e::Lines(run.link).size(), 1u);  // the sign-on only
  EXPECT_NE(run.engine.find("Duplex slave mode end\n" + kFault), std::string::npos);
  // epdshow after the link: the engine is still at the start.
  EXPECT_NE(run.engine.find(kStart + "\n"), std::string::npos);
}

TEST(EpdReferee, PipesMustExistAndBeNamedPipes) {
  e2e::EngineInput input;
  input.stdin_text = "epdcomm none\nepdcomm plain\nquit\n";
  input.files = {{"plain.pc0", "x"}, {"plain.pc1", "y"}};
  const auto run = e2e::RunEngine(input);
  const auto replies = e2e::Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  const std::string failed = "Duplex slave mode begin\nDuplex slave mode end\n" + kFault;
  EXPECT_EQ(replies[0], failed);
  EXPECT_EQ(replies[1], failed);
  EXPECT_FALSE(run.Exists("none.pc0"));
  EXPECT_FALSE(run.Exists("none.pc1"));
  EXPECT_EQ(run.File("plain.pc0"), "x");
}
