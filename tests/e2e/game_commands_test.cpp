// Console commands of a game: the clock and time control, draw and
// resignation settings, search and memory settings, the board editor, the
// game history (reset, undo, remove), and game files (savegame, read).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::Replies;
using e2e::RunEngine;

namespace {

const char* kStart =
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n";

// The engine's reply to each line of `lines` at the console (then "quit").
std::vector<std::string> RepliesTo(const std::string& lines) {
  return Replies(RunEngine(lines + "quit\n").out);
}

struct Case {
  const char* line;
  std::string reply;
};

void ExpectReplies(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto replies = RepliesTo(std::string(c.line) + "\n");
    ASSERT_FALSE(replies.empty()) << c.line;
    EXPECT_EQ(replies[0], c.reply) << '"' << c.line << '"';
  }
}

// The position after `lines` under a front end in force mode, as "savepos"
// prints it, and the whole run.
EngineRun ForceMode(const std::string& lines) {
  EngineInput input;
  input.stdin_text = "xboard\nforce\n" + lines + "quit\n";
  input.timeout_seconds = 30;
  return RunEngine(input);
}

}  // namespace

TEST(GameCommands, TimeControlAndClockCommands) {
  ExpectReplies({
      {"level 0 5 3", " game/5 minutes primary time control\nincrement 3 seconds.\n"},
      {"level 40 5 0",
       "40 moves/5 minutes primary time control\n40 moves/5 minutes secondary time control\n"},
      // malformed controls change nothing
      {"level 40", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level x 5 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 40 5m 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level -1 5 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 0 5 -2", "usage:  level <nmoves> <stime> <inc>\n"},
      {"time 40 120 20 60 5",
       "40 moves/120 minutes primary time control\n20 moves/60 minutes secondary time control\n"
       "increment 5 seconds.\n"},
      {"time sd 30", " game/30 minutes primary time control\n"},
      {"time 40 120 sd 60",
       "40 moves/120 minutes primary time control\ngame/60 minutes secondary time control\n"},
      {"time 40 x", "usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n"},
      {"clock 1:30",
       "time remaining   1:30 (Bramik)    0:30 (opponent).\n60 moves to next time control "
       "(Bramik)\n"},
      {"clock 1:30 0:45",
       "time remaining   1:30 (Bramik)    0:45 (opponent).\n60 moves to next time control "
       "(Bramik)\n"},
      {"clock 1x",
       "illegal character in time, please re-enter\n"
       "time remaining   0:01 (Bramik)    0:30 (opponent).\n60 moves to next time control "
       "(Bramik)\n"},
      {"settc 10 5 6",
       "time remaining:   5:00 (bramik).\ntime remaining:   6:00 (opponent).\n10 moves to next "
       "time control (Bramik)\n"},
      {"settc 10 5", "usage:  settc <moves> <ctime> <otime>\n"},
      {"operator 1:30", "reserving 90 seconds per move for operator overhead.\n"},
      {"operator", "usage:  operator <seconds>\n"},
      {"surplus 2", "time surplus set to   2:00.\n"},
      {"timebook 600 10", "ERROR, factor must be >= 0 and <= 500\n"},
      {"timebook 100 40", "ERROR, span must be >= 0 and <= 30\n"},
      {"timebook 1", "usage:  timebook <percentage> <move span>\n"},
      {"usage 80", "time usage up front set to 50 percent increase/(-)decrease.\n"},
      {"usage -70", "time usage up front set to -50 percent increase/(-)decrease.\n"},
      {"otime", "usage:  otime <time(unit=.01 secs))>\n"},
      {"timeleft 10", "usage:  timeleft <wtime> <btime>\n"},
      {"flag on", "end game on time forfeits\n"},
      {"flag off", "ignore time forfeits\n"},
      {"flag maybe", "ignore time forfeits\n"},
      {"flag", "usage:  flag on|off\n"},
  });
}

TEST(GameCommands, TheLargestClocksAndControlsPlayOn) {
  // The largest values the clock commands take, through a control and its
  // increments: every sum fits (a sanitizer build checks that), the engine
  // plays its move and goes on.
  struct Case {
    const char* lines;
    const char* said;
  };
  const Case cases[] = {
      {"settc 1 22369 6\nsd 2\ngo\n", "time control reached\n"},
      {"settc 1 372:49 22369\nsd 2\ngo\n", "time control reached\n"},
      {"time 1 5965 1 5965 357913\nclock 22369 22369\nsd 2\ngo\n", "time control reached\n"},
      {"st 1342177\nsd 3\ngo\n", "search time set to 1342177.00.\n"},
      {"surplus 22369\nclock 22369\nsd 2\ngo\n", "time surplus set to 22369:00.\n"},
      {"xboard\nlevel 1 5965 86400\ntime 134217727\notime 134217727\nsd 2\ngo\n", "move "},
      {"tt\n-2147483648\n-134217727\n",
       "usage:  <centiseconds used>, 0 for the target, negative to end\n"},
  };
  for (const Case& c : cases) {
    EngineInput input;
    input.stdin_text = std::string(c.lines) + "savepos\nquit\n";
    input.timeout_seconds = 60;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << c.lines << run.out << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << c.lines << run.out;
    EXPECT_NE(run.out.find("FEN save complete.\n"), std::string::npos) << c.lines << run.out;
  }
}

TEST(GameCommands, OperatorTimeAboveTheClockIsReset) {
  const auto replies = RepliesTo("operator 100\nclock 0:01\nclock\n");
  ASSERT_GE(replies.size(), 3u);
  EXPECT_EQ(replies[1],
            "ERROR:  remaining time less than operator time\n"
            "ERROR:  resetting operator time to 0:00.\n"
            "ERROR:  use \"operator n\" command to correct.\n"
            "time remaining   0:01 (Bramik)    0:30 (opponent).\n60 moves to next time control "
            "(Bramik)\n");
  // The operator time is 0 now: no more complaints.
  EXPECT_EQ(replies[2],
            "time remaining   0:01 (Bramik)    0:30 (opponent).\n60 moves to next time control "
            "(Bramik)\n");
}

TEST(GameCommands, TheLevelControlSetsBothClocks) {
  // "level 0 0:10 0.1" is what a front end sends for ten seconds a game:
  // ten seconds on each clock, not zero.
  const auto replies = RepliesTo("level 0 0:10 0.1\nclock\nlevel 2 1:30 0\nclock\n");
  ASSERT_GE(replies.size(), 4u);
  EXPECT_EQ(replies[0], " game/0 minutes primary time control\nincrement 0 seconds.\n");
  EXPECT_EQ(
      replies[1],
      "time remaining   0:00 (Bramik)    0:00 (opponent).\nSudden-death time control in effect\n");
  EXPECT_EQ(replies[3],
            "time remaining   0:01 (Bramik)    0:01 (opponent).\n2 moves to next time control "
            "(Bramik)\n");
}

TEST(GameCommands, DrawAndResignationSettings) {
  ExpectReplies({
      {"draw accept", "accept draw offers\n"},
      {"draw decline", "decline draw offers\n"},
      {"draw offer", "offer draws\n"},
      {"draw nooffer", "do not offer draws\n"},
      {"draw sometimes", "usage: draw accept|decline|offer|nooffer\n"},
      {"draw", ""},  // the opponent's offer waits for the next search
      {"drawscore", "draw score set to    0.01 pawns.\n"},
      {"drawscore 25", "draw score set to    0.25 pawns.\n"},
      {"drawscore 5 6", "usage:  drawscore <n>\n"},
      {"resign 5 3", "resign after 3 consecutive moves with score < -5.\n"},
      {"resign 7", "resign after 5 consecutive moves with score < -7.\n"},
      {"resign 0", "disabled resignations.\n"},
      {"resign", "result 0-1\n"},  // the opponent of the engine (Black by default) resigns
      {"mode tournament",
       "use 'settc' command if a game is restarted after bramik\nhas been terminated for any "
       "reason.\n"
       "tournament mode.\n"},
      {"mode normal", "normal mode.\n"},
      {"mode match", "normal mode.\n"},
      {"mode fast", "usage:  mode normal|tournament\nnormal mode.\n"},
      {"mode", "normal mode.\n"},
  });
}

TEST(GameCommands, SearchAndMemorySettings) {
  ExpectReplies({
      {"hash 48K", "hash table memory =   48K bytes.\n"},
      {"hash 1m", "hash table memory =  768K bytes.\n"},
      {"hash 100000", "hash table memory =   96K bytes.\n"},
      {"hash 40K", "ERROR.  Minimum hash table size is 48K bytes.\n"},
      {"hash", "hash table memory =    3M bytes.\n"},
      {"hashp 16K", "pawn hash table memory =   10K bytes.\n"},
      {"hashp 8K", "ERROR.  Minimum pawn hash table size is 16K bytes.\n"},
      {"sn 100000", "search nodes set to 100000.\n"},
      {"sn", "usage:  sn <nodes>\n"},
      {"extensions check 1.5",
       "one-reply extension..................0.75\nin-check extension...................1.00\n"
       "mate thrt extension..................0.75\n"},
      {"extensions m 0.5",
       "one-reply extension..................0.75\nin-check extension...................1.00\n"
       "mate thrt extension..................0.50\n"},
      {"extensions onerep -1",
       "one-reply extension..................0.00\nin-check extension...................1.00\n"
       "mate thrt extension..................0.75\n"},
      {"selective 2 3", "null depth set to 2/3 (min/max)\n"},
      {"selective -1 -1", "null move disabled.\n"},
      {"selective", "usage: selective min max\nnull depth set to 2/3 (min/max)\n"},
      {"reduce mindepth 1.5", "current values are:\nreduce mindepth 1.0\nreduce value    1.0\n"},
      {"reduce value 2", "current values are:\nreduce mindepth 1.0\nreduce value    0.5\n"},
      {"reduce",
       "usage:  reduce option value\ncurrent values are:\nreduce mindepth 1.0\nreduce value    "
       "1.0\n"},
      {"swindle on", ""},
      {"swindle", "usage:  swindle on|off\n"},
      {"trace 3", "Sorry, but I can't display traces unless compiled with -DTRACE\ntrace=3\n"},
      {"trace",
       "Sorry, but I can't display traces unless compiled with -DTRACE\nusage:  trace <depth>\n"},
      {"adaptive 1M 1M 8M 64K 1M",
       "adaptive estimated NPS =     1M\nadaptive minimum hsize =     1M\nadaptive maximum hsize = "
       "    8M\n"
       "adaptive minimum psize =    64K\nadaptive maximum psize =     1M\n"},
      {"adaptive 1M 1M", "usage:  adaptive NPS min max\n"},
      {"search e4", ""},
      {"search e5", "Illegal move: e5\n"},  // tried again for Black, for whom it is legal
      {"search Ke3", "Illegal move: Ke3\nIllegal move: Ke3\nillegal move.\n"},
      {"search", "usage:  search <move>\n"},
      {"mn 12", "move number set to 12\n"},
      {"mn", "usage:  mn <number>\n"},
  });
}

TEST(GameCommands, AdaptiveSizingByTheLevelControl) {
  // Equal bounds for the transposition table leave nothing to interpolate for
  // the pawn table: it takes its smallest size instead of dividing by zero.
  const auto replies = RepliesTo("adaptive 100K 48K 48K 16K 64K\nlevel 40 5 0\n");
  ASSERT_GE(replies.size(), 2u);
  EXPECT_NE(replies[1].find("hash table memory =   48K bytes.\n"), std::string::npos) << replies[1];
  EXPECT_NE(replies[1].find("pawn hash table memory =   10K bytes.\n"), std::string::npos)
      << replies[1];
}

TEST(GameCommands, BoardEditor) {
  const auto replies =
      RepliesTo("edit\n#\nKe1\nRa1\nRh1\nc\nKe8\ne7\nKz9\nZd4\nxyzzy\nend\nsavepos\n");
  ASSERT_GE(replies.size(), 2u);
  // One prompt per line read; the word errors are the only other output.
  const std::string editor = replies[0];
  EXPECT_NE(editor.find("edit(white): "), std::string::npos);
  EXPECT_NE(editor.find("edit(black): "), std::string::npos);
  EXPECT_NE(editor.find("unrecognized square Kz9\n"), std::string::npos) << editor;
  EXPECT_NE(editor.find("unrecognized piece xyzzy\n"), std::string::npos) << editor;
  EXPECT_EQ(editor.find("Zd4"), std::string::npos) << "an unknown piece letter is ignored silently";
  // White may castle both ways, Black not; the Black pawn stands on e7.
  EXPECT_EQ(replies[1], "setboard 4k3/4p3/8/8/8/8/8/R3K2R w KQ\nFEN save complete.\n");
}

TEST(GameCommands, BoardEditorRefusesAnIllegalPositionAndAFullShuffledBoard) {
  auto replies = RepliesTo("edit\n#\nKe1\nend\nsavepos\n");
  ASSERT_GE(replies.size(), 2u);
  EXPECT_NE(replies[0].find("Illegal position, using normal initial chess position\n"),
            std::string::npos);
  EXPECT_EQ(replies[1], kStart);

  // Back ranks swapped between king and queen on a full board: no castling.
  replies = RepliesTo("edit\nKd1\nQe1\nc\nKd8\nQe8\nend\nsavepos\n");
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[1],
            "setboard rnbkqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKQBNR w  -\nFEN save complete.\n");
}

TEST(GameCommands, EditorEndOfInputFinishesTheEdit) {
  // Input ends inside the editor: the position is finished as by "end" (no
  // half-built board), and the program ends normally.
  const auto run = RunEngine("edit\n#\nKe1\nc\nKe8\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.File("log.001").find("Illegal position"), std::string::npos);
}

TEST(GameCommands, WildSevenSetsItsStartPosition) {
  ExpectReplies({
      {"wild 3", "sorry, only wild7 implemented at present\n"},
      {"wild", "usage:  wild <value>\n"},
  });
  const auto replies = RepliesTo("wild 7\nsavepos\n");
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[1], "setboard 4k3/5ppp/8/8/8/8/PPP5/3K4 w  -\nFEN save complete.\n");
}

TEST(GameCommands, ResetUndoAndRemoveReplayTheGame) {
  struct Step {
    const char* line;
    const char* position;
  };
  const Step steps[] = {
      // after Ba4 (Black to move at move 4): back to White's move 4
      {"undo", "r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq"},
      // one move of each side: White's move 3, the same side to move
      {"remove", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq"},
      {"reset 2", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq"},
      {"undo", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"},
      {"reset 1", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq"},  // Black's move 1
      {"undo", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"},
      {"undo", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq"},  // nothing before move 1
      // the records of the taken-back moves are still in the history file
      {"reset 3", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq"},
  };
  std::string lines = "e4\ne5\nNf3\nNc6\nBb5\na6\nBa4\n";
  for (const auto& step : steps) lines += std::string(step.line) + "\nsavepos\n";
  const auto run = ForceMode(lines);
  std::vector<std::string> positions;
  for (const auto& line : e2e::Lines(run.out))
    if (line.rfind("setboard ", 0) == 0) positions.push_back(line.substr(9));
  ASSERT_EQ(positions.size(), std::size(steps)) << run.out;
  for (size_t i = 0; i < std::size(steps); i++)
    EXPECT_EQ(positions[i], steps[i].position) << steps[i].line;
  EXPECT_NE(run.out.find("NOTICE: 58 moves to next time control\n"), std::string::npos) << run.out;
}

TEST(GameCommands, ResetOfAGameThatStartedWithBlackToMove) {
  const auto run = ForceMode(
      "setboard 4k3/8/8/8/8/8/4P3/4K3 b - "
      "-\nKd7\ne4\nKe6\nundo\nsavepos\nremove\nsavepos\nundo\nundo\nsavepos\n"
      "reset x\n");
  std::vector<std::string> positions;
  for (const auto& line : e2e::Lines(run.out))
    if (line.rfind("setboard ", 0) == 0) positions.push_back(line.substr(9));
  ASSERT_EQ(positions.size(), 3u) << run.out;
  EXPECT_EQ(positions[0], "8/3k4/8/8/4P3/8/8/4K3 b  -");
  EXPECT_EQ(positions[1], "4k3/8/8/8/8/8/4P3/4K3 b  -");
  // The game began with White's pass: an undo cannot go before it.
  EXPECT_EQ(positions[2], "4k3/8/8/8/8/8/4P3/4K3 b  -");
  EXPECT_NE(run.out.find("usage:  reset <movenumber>\n"), std::string::npos);
}

TEST(GameCommands, SavegameWritesThePgnOfTheGame) {
  const auto run = ForceMode("e4\ne5\nNf3\nNc6\nBb5\na6\nresult 1-0\nsavegame g.pgn\n");
  EXPECT_NE(run.out.find("PGN save complete.\n"), std::string::npos);
  const std::string pgn = run.File("g.pgn");
  EXPECT_EQ(pgn.rfind("[Event \"", 0), 0u) << pgn;
  EXPECT_NE(pgn.find("[White \"unknown\"]\n[WhiteElo \"\"]\n[Black \"Bramik 22.0 QX\"]\n"),
            std::string::npos);
  EXPECT_NE(pgn.find("[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n"), std::string::npos)
      << pgn;
}

TEST(GameCommands, SavegameOfAGameSetUpWithBlackToMove) {
  const auto run =
      ForceMode("setboard 4k3/8/8/8/8/8/4P3/4K3 b - -\nKd7\ne4\nKe6\nsavegame g.pgn\n");
  const std::string pgn = run.File("g.pgn");
  EXPECT_NE(
      pgn.find(
          "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n[SetUp \"1\"]\n\n1... Kd7 2. e4 Ke6 *\n"),
      std::string::npos)
      << pgn;
}

TEST(GameCommands, SavegameBreaksLongGamesIntoLines) {
  std::string moves;
  for (int i = 0; i < 10; i++) moves += "Nf3\nNf6\nNg1\nNg8\n";
  const auto run = ForceMode(moves + "savegame g.pgn\n");
  const auto lines = e2e::Lines(run.File("g.pgn"));
  size_t move_lines = 0;
  for (const auto& line : lines) {
    if (line.empty() || line[0] == '[') continue;
    move_lines++;
    EXPECT_LE(line.size(), 70u) << line;
  }
  EXPECT_GE(move_lines, 4u);
  // The knights repeated the start position: the game is drawn by rule.
  EXPECT_EQ(lines.back(), "17. Nf3 Nf6 18. Ng1 Ng8 19. Nf3 Nf6 20. Ng1 Ng8 1/2-1/2");
}

TEST(GameCommands, SavegameToAFileThatCannotBeOpened) {
  const auto replies = RepliesTo("savegame .\nsavepos\n");
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0], "unable to open . for write.\n");
  EXPECT_EQ(replies[1], kStart);
}

TEST(GameCommands, ReadPlaysAGameScoreFromAFile) {
  EngineInput input;
  input.files = {{"game.txt",
                  "[Event \"x\"]\n1. e4 e5 2. Nf3 {a comment\nover two lines} Nc6 3.Bb5 a6 $1\n4. "
                  "Ba4 Nf6 5. O-O Be7 "
                  "6. Re1 b5 7. Bb3 d6 8. c3 O-O 9. h3 1-0\n"}};
  input.stdin_text = "read game.txt\nsavepos\nquit\n";
  const auto run = RunEngine(input);
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[0],
            "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O \nh3 NOTICE: 52 moves to "
            "next time control\n\n");
  EXPECT_EQ(replies[1],
            "setboard r1bq1rk1/2p1bppp/p1np1n2/1p2p3/4P3/1BP2N1P/PP1P1PP1/RNBQR1K1 b  -\nFEN save "
            "complete.\n");
  // The moves are in the game history for a later reset or save.
  EXPECT_EQ(run.File("game.001").substr(0, 20), "       e4\n       e5\n");
}

TEST(GameCommands, ReadaContinuesFromThePresentPosition) {
  EngineInput input;
  input.files = {{"more.txt", "Nf3 Nc6\n"}};
  input.stdin_text = "xboard\nforce\ne4\ne5\nreada more.txt\nsavepos\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq\n"),
            std::string::npos)
      << run.out;
}

TEST(GameCommands, ReadFromTheConsoleEndsAtExit) {
  const auto run = RunEngine("read\nd4\nd5\nexit\nsavepos\nquit\n");
  EXPECT_NE(
      run.out.find("type \"exit\" to terminate.\nread.White(1): read.Black(1): read.White(2): "
                   "NOTICE: 59 moves to next time control\n"),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("setboard rnbqkbnr/ppp1pppp/8/3p4/3P4/8/PPP1PPPP/RNBQKBNR w KQkq\n"),
            std::string::npos)
      << run.out;
}

TEST(GameCommands, ReadOfAMissingFileKeepsTheGame) {
  const auto run = ForceMode("e4\nread nosuch.txt\nsavepos\n");
  EXPECT_NE(run.out.find("file nosuch.txt does not exist.\n"), std::string::npos);
  EXPECT_NE(run.out.find("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n"),
            std::string::npos)
      << run.out;
}

TEST(GameCommands, LogOnMidGameKeepsTheGameRecord) {
  // A directory where the third game file would go makes "log on" fail.
  EngineInput input;
  input.files = {{"game.003/.keep", ""}};
  input.stdin_text =
      "xboard\nforce\ne4\ne5\nlog on\nNf3\nundo\nundo\nsavepos\nlog on\nNc6\nsavepos\nquit\n";
  input.timeout_seconds = 30;
  const auto run = RunEngine(input);
  // The new game file holds the whole game, so moves before "log on" can be
  // taken back.
  EXPECT_NE(run.out.find("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n"),
            std::string::npos)
      << run.out;
  // A new pair of files that cannot be made leaves the old ones in use.
  EXPECT_NE(
      run.out.find("ERROR, unable to open game history file ./game.003, keeping ./game.002\n"),
      std::string::npos)
      << run.out;
  // Black's reply replaces the record of the move taken back.
  EXPECT_EQ(run.File("game.002").substr(0, 30), "       e4\n      Nc6\n      Nf3\n");
}
