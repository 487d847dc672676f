// Bad input of every kind gets a clear answer and changes nothing; no input
// hangs the engine or ends it (only "quit", "end" and the end of input do).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::Replies;
using e2e::RunEngine;

namespace {

const char* kStartSetup =
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n";

// "annotate" names the word it refused, then gives its usage line.
std::string AnnotateRefused(const std::string& what) {
  return "ERROR:  annotate " + what +
         "\nusage: annotate <file> <color> <moves> <margin> <time> "
         "[nmoves]\n";
}

// The replies to `lines` (each a console line), then "savepos" and "quit".
std::vector<std::string> RepliesTo(const std::string& lines) {
  return Replies(RunEngine(lines + "savepos\nquit\n").out);
}

// Physical memory in bytes from /proc/meminfo (0 when unknown).
uint64_t MachineMemory() {
  std::ifstream in("/proc/meminfo");
  std::string name;
  uint64_t kilobytes = 0;
  while (in >> name >> kilobytes) {
    if (name == "MemTotal:") return kilobytes * 1024;
    in.ignore(1 << 10, '\n');
  }
  return 0;
}

}  // namespace

// Each numeric word is read with a range check: a word that is no number,
// out of range, NaN or past int gets the command's usage line, and the
// position and game stay as they were.
TEST(BadInput, NumbersOutOfRangeGetTheUsageLineAndChangeNothing) {
  struct Case {
    const char* line;
    std::string reply;
  };
  const Case cases[] = {
      {"sd abc", "usage:  sd <depth>\n"},
      {"sd -1", "usage:  sd <depth>\n"},
      {"sd 2147483648", "usage:  sd <depth>\n"},
      {"depth 1.5", "usage:  depth <n>\n"},
      {"st nan", "usage:  st <time>\n"},
      {"st inf", "usage:  st <time>\n"},
      {"st -1", "usage:  st <time>\n"},
      {"st 1e308", "usage:  st <time>\n"},
      {"sn 1e5", "usage:  sn <nodes>\n"},
      {"sn -5", "usage:  sn <nodes>\n"},
      {"noise 99999999999", "usage:  noise <n>\n"},
      {"mn 2000000000", "usage:  mn <number>\n"},
      {"mn 0", "usage:  mn <number>\n"},
      {"reset 99999", "usage:  reset <movenumber>\n"},
      {"resign -2147483648", "usage:  resign <pawns> [<moves>]\n"},
      {"resign 5 -3", "usage:  resign <pawns> [<moves>]\n"},
      {"rating 2147483647 -2147483648", "usage:  rating <bramik> <opponent>\n"},
      {"level 40 5 4294967295", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level -1 5 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"level 40 99999999999 0", "usage:  level <nmoves> <stime> <inc>\n"},
      {"time 40 x", "usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n"},
      {"time 40 99999999", "usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]\n"},
      {"otime 1e3", "usage:  otime <time(unit=.01 secs))>\n"},
      {"otime 4294967296", "usage:  otime <time(unit=.01 secs))>\n"},
      {"timeleft 1 nan", "usage:  timeleft <wtime> <btime>\n"},
      {"settc -5 1 1", "usage:  settc <moves> <ctime> <otime>\n"},
      // Clocks up to about 15 days (22369 minutes), so that their sums stay
      // an int.
      {"settc 1 4294967295 6", "usage:  settc <moves> <ctime> <otime>\n"},
      {"settc 1 6 22370", "usage:  settc <moves> <ctime> <otime>\n"},
      {"settc 1 373:0 6", "usage:  settc <moves> <ctime> <otime>\n"},
      {"clock 22370", "usage:  clock [<ctime> [<otime>]]\n"},
      {"clock 1 99999999", "usage:  clock [<ctime> [<otime>]]\n"},
      {"st 1342178", "usage:  st <time>\n"},
      {"st 21474836", "usage:  st <time>\n"},
      {"surplus 22370", "usage:  surplus <minutes>\n"},
      {"timebook 10 abc", "usage:  timebook <percentage> <move span>\n"},
      {"usage 12345678901", "usage:  usage <percentage>\n"},
      {"surplus -3", "usage:  surplus <minutes>\n"},
      {"drawscore 99999", "usage:  drawscore <n>\n"},
      {"selective 1 -536870912", "usage: selective min max\n"},
      {"selective x 2", "usage: selective min max\n"},
      {"extensions check nan", "usage:  extensions check|onerep|mate <plies>\n"},
      {"extensions bogus 1", "usage:  extensions check|onerep|mate <plies>\n"},
      {"reduce value -4", "usage:  reduce option value\n"},
      {"reduce mindepth inf", "usage:  reduce option value\n"},
      {"trace -1",
       "Sorry, but I can't display traces unless compiled with -DTRACE\n"
       "usage:  trace <depth>\n"},
      {"hash -1M", "usage:  hash <bytes>[K|M]\n"},
      {"hash 1G", "usage:  hash <bytes>[K|M]\n"},
      {"hashp K48", "usage:  hashp <bytes>[K|M]\n"},
      {"adaptive 1x 1M 2M 1M 2M", "usage:  adaptive NPS min max\n"},
      {"adaptive 100K 2M 1M 1M 2M", "usage:  adaptive NPS min max\n"},  // min above max
      {"mt abc", "usage:  smpmt=<threads>\n"},
      {"smpgroup 0", "usage:  smpgroup <threads>\n"},
      {"smpmin 101", "usage:  smpmin <plies>\n"},
      {"smpnice 2", "usage:  smpnice 0|1\n"},
      {"smproot -1", "usage:  smproot 0|1\n"},
      {"perft 3abc", "usage:  perft <maxply>\n"},
      {"perft 2147483648", "usage:  perft <maxply>\n"},
      {"kibitz 99", "usage:  kibitz <level>\n"},
      {"whisper -1", "usage:  whisper <level>\n"},
      {"channel 1e9", "usage:  channel <n> [title]\n"},
      {"wild seven", "usage:  wild <value>\n"},
      {"ping", "usage:  ping <n>\n"},
      {"ping 1.5", "usage:  ping <n>\n"},
      {"log +x", "usage:  log on|off|n [filename]\n"},
      {"log -5", "usage:  log on|off|n [filename]\n"},
      {"log 99999999999", "usage:  log on|off|n [filename]\n"},
      {"protover 2147483648", "ERROR, bogus xboard protocol version received.\n"},
      {"book random x", "usage:  book random <n>\n"},
      {"book random 2147483648", "usage:  book random <n>\n"},
      {"book trigger -1", "usage:  book trigger <n>\n"},
      {"book trigger 1e3", "usage:  book trigger <n>\n"},
      {"book width nan", "usage:  book width <n>\n"},
      {"book width 99999999999", "usage:  book width <n>\n"},
      // Refused before the games are read: no book is written.
      {"book create g.pgn x",
       "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n"},
      {"book create g.pgn 60 -1",
       "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n"},
      {"book create g.pgn 60 0 nan",
       "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n"},
      {"book create g.pgn 60 0 -5",
       "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n"},
      {"annotate g.pgn w 1-x 0.5 1",
       AnnotateRefused("<moves> must be N or N-M, whole move numbers: 1-x")},
      {"annotate g.pgn w -3 0.5 1",
       AnnotateRefused("<moves> must be N or N-M, whole move numbers: -3")},
      {"annotate g.pgn w 1-99999999999 0.5 1",
       AnnotateRefused("<moves> must be N or N-M, whole move numbers: 1-99999999999")},
      {"annotate g.pgn w 1-10 nan 1",
       AnnotateRefused("<margin> must be pawns, -1000 to 1000: nan")},
      {"annotate g.pgn w 1-10 0.5 1e2",
       AnnotateRefused("<time> must be seconds, 0.01 to 7158278: 1e2")},
      {"annotate g.pgn w 1-10 0.5 99999999",
       AnnotateRefused("<time> must be seconds, 0.01 to 7158278: 99999999")},
      {"annotate g.pgn w 1-10 0.5 1 two",
       AnnotateRefused("<nmoves> must be a whole number other than 0: two")},
  };
  for (const auto& c : cases) {
    const auto replies = RepliesTo(std::string(c.line) + "\n");
    ASSERT_EQ(replies.size(), 3u) << c.line;
    EXPECT_EQ(replies[0], c.reply) << c.line;
    EXPECT_EQ(replies[1], kStartSetup) << c.line;
  }
}

TEST(BadInput, RefusedNumbersKeepTheOldSetting) {
  // "sd 3" holds through the bad words that follow it: the search stops at
  // the same node count as with "sd 3" alone.
  auto nodes = [](const std::string& out) {
    const auto at = out.find(" n=");
    return at == std::string::npos ? std::string("none")
                                   : out.substr(at, out.find(' ', at + 1) - at);
  };
  const auto plain = RunEngine("sd 3\nst 1000\ngo\nquit\n");
  const auto bad = RunEngine("sd 3\nsd -1\nsd x\nsd 99999999999\nst 1000\nst nan\ngo\nquit\n");
  EXPECT_NE(nodes(plain.out), "none") << plain.out;
  EXPECT_EQ(nodes(bad.out), nodes(plain.out)) << bad.out;
  // A move number refused leaves the game's own.
  const auto mn = RunEngine("st 0.1\ne4\nmn 2000000000\nsavegame\nquit\n");
  EXPECT_EQ(mn.exit_code, 0);
  EXPECT_NE(mn.out.find("1. e4 "), std::string::npos) << mn.out;
}

TEST(BadInput, TablesThatCannotBeHadKeepTheOldOnes) {
  // Asks for the largest tables the commands allow (48 and 40 gigabytes);
  // on a machine that has that much memory the test cannot make them fail.
  if (MachineMemory() == 0 || MachineMemory() >= (uint64_t{40} << 30))
    GTEST_SKIP() << "the machine may hold the largest tables";
  const auto replies = RepliesTo("hash 1000000M\nhashp 99999999999M\n");
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0],
            "ERROR.  unable to allocate 50331648K bytes for the hash table, the old table is "
            "kept.\nhash table memory =    3M bytes.\n");
  EXPECT_EQ(replies[1],
            "ERROR.  unable to allocate 41943040K bytes for the pawn hash table, the old table "
            "is kept.\npawn hash table memory = 1280K bytes.\n");
  // The engine still searches with the tables it has.
  const auto run = RunEngine("hash 1000000M\nsd 4\ngo\nquit\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("White(1): "), std::string::npos);
}

TEST(BadInput, RefusalsSayWhatTheyRefused) {
  struct Case {
    const char* lines;
    const char* reply;  // to the last line before "savepos"
  };
  const Case cases[] = {
      {"undo\n", "ERROR.  no move to take back\n"},
      {"remove\n", "ERROR.  no move to take back\n"},
      {"input dir\n", "ERROR.  dir is a directory, not a command file\n"},
      {"savepos my pos.txt\n", "usage:  savepos [filename|*]\n"},
      {"log +2 dir\n", "unable to open dir for write.\n"},
      {"test dir\n", "ERROR.  dir is a directory, not a test file\n"},
      {"test suite.epd 0\n", "usage:  test <filename> [exitcnt]\n"},
      {"evtest dir\n", "ERROR.  dir is a directory, not a position file\n"},
      {"input log.001\n", "ERROR.  log.001 is the engine's own log, not a command file\n"},
      {"test ./game.001\n", "ERROR.  ./game.001 is the engine's own log, not a test file\n"},
      {"tbpath nosuchdir\n", "ERROR.  tablebase directory nosuchdir does not exist\n"},
      {"personality\n", "usage:  personality load|save <filename>\n"},
      {"personality lod x\n", "usage:  personality load|save <filename>\n"},
      {"evaluation 1 0\n", "ERROR.  evaluation term 1: a piece value must be at least 1\n"},
      {"evaluation 1 40000\n", "ERROR.  evaluation term 1: 40000 is outside -32767..32767\n"},
  };
  for (const auto& c : cases) {
    EngineInput input;
    input.files = {{"dir/.keep", ""}};
    input.stdin_text = std::string(c.lines) + "savepos\nquit\n";
    const auto run = RunEngine(input);
    const auto replies = Replies(run.out);
    ASSERT_EQ(replies.size(), 3u) << c.lines;
    EXPECT_EQ(replies[0], c.reply) << c.lines;
    EXPECT_EQ(replies[1], kStartSetup) << c.lines;
    EXPECT_EQ(run.exit_code, 0) << c.lines;
  }
}

// Counts read inside the analysis mode and after the tables are set up: a
// word that is no number or past int gets an error line, and what follows
// finds the state unchanged (the move not taken back, the tables still used).
TEST(BadInput, CountsOfAnalysisAndTablesThatAreNoNumbersChangeNothing) {
  const std::string tables = std::string("tbpath ") + BRAMIK_TB3_DIR + "\negtb\n";
  const std::string back_error = "ERROR:  back <n> must be a whole number.\n";
  const std::string egtb_error = "ERROR:  egtb <pieces> must be a whole number, 0 or more.\n";
  // The last prompt of the mode is Black's: e4 was not taken back.
  const std::string kStillBlack = "analyze\\.Black\\(1\\): analyze complete\\.\\n";
  struct Case {
    std::string lines;
    std::string error;
    std::string after;  // a pattern the output holds after the error
  };
  const Case cases[] = {
      {"analyze\ne4\nback x\nexit\n", back_error, kStillBlack},
      {"analyze\ne4\nback 99999999999\nexit\n", back_error, kStillBlack},
      {"analyze\ne4\nback 1.5\nexit\n", back_error, kStillBlack},
      {tables + "egtb x\nsetboard 8/8/8/4k3/8/8/8/KQ6 b - -\negtb\n", egtb_error,
       "1\\. \\.\\.\\. K[a-h][1-8]"},
      {tables + "egtb -1\nsetboard 8/8/8/4k3/8/8/8/KQ6 b - -\negtb\n", egtb_error,
       "1\\. \\.\\.\\. K[a-h][1-8]"},
      {tables + "egtb 4294967299\nsetboard 8/8/8/4k3/8/8/8/KQ6 b - -\negtb\n", egtb_error,
       "1\\. \\.\\.\\. K[a-h][1-8]"},
  };
  for (const auto& c : cases) {
    EngineInput input;
    input.stdin_text = c.lines + "quit\n";
    input.timeout_seconds = 60;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << c.lines;
    const auto at = run.out.find(c.error);
    ASSERT_NE(at, std::string::npos) << c.lines << run.out;
    EXPECT_TRUE(std::regex_search(run.out.substr(at + c.error.size()), std::regex(c.after)))
        << c.lines << run.out;
  }
}

// The side to move must never be one that could take the other king: the
// search of such a position never ends and its moves mean nothing.
TEST(BadInput, NoSearchWhereTheKingCouldBeTaken) {
  // Black is in check; giving White the move is refused.
  const auto refused = RepliesTo("setboard 4k3/4Q3/8/8/8/8/8/4K3 b\nwhite\n");
  ASSERT_EQ(refused.size(), 4u);
  EXPECT_EQ(refused[1], "ERROR.  White to move could capture the king, side to move unchanged\n");
  EXPECT_EQ(refused[2], "setboard 4k3/4Q3/8/8/8/8/8/4K3 b  -\nFEN save complete.\n");

  // The engine is mated: "go" announces it and leaves Black to move, so a
  // second "go" does not search for White with Black's king in check.
  EngineInput input;
  input.stdin_text = "st 0.1\nsetboard 7k/6Q1/6K1/8/8/8/8/8 b\ngo\ngo\nsavepos\nping 7\nquit\n";
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("1-0 {White mates}\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("setboard 7k/6Q1/6K1/8/8/8/8/8 b  -\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("pong 7\n"), std::string::npos);
  EXPECT_EQ(run.out.find("Qxh8"), std::string::npos) << run.out;
}

// Command files, control characters and line ends never hang the engine nor
// end it early: each stream runs to its last line, which answers a ping.
TEST(BadInput, NoInputHangsOrEndsTheEngine) {
  struct Case {
    const char* name;
    std::string stdin_text;
    std::string expected;  // printed somewhere on the way
  };
  const Case cases[] = {
      {"a file that includes itself", "input self.txt\nping 99\nquit\n",
       "ERROR.  command files nested too deeply, self.txt not read\n"},
      {"files that include each other", "input a.txt\nping 99\nquit\n",
       "ERROR.  command files nested too deeply, "},
      {"a directory as a command file", "input dir\nping 99\nquit\n",
       "ERROR.  dir is a directory, not a command file\n"},
      {"an empty command file", "input empty.txt\nping 99\nquit\n", ""},
      {"carriage returns alone end lines", "ping 1\rping 2\rping 99\rquit\r", "pong 1\n"},
      {"carriage return and line feed", "ping 1\r\nping 99\r\nquit\r\n", "pong 1\n"},
      {"control characters are blanks",
       "\x0bping\x0c"
       "1\x1b\nping\x7f"
       "99\x01\nquit\n",
       "pong 1\n"},
      {"a move list with control characters",
       "st 0.1\ne4\x0b"
       "e5\n\x0cNf3\nping 99\nquit\n",
       "Black(1): "},
      {"extreme clocks",
       "level 1 5965 86400\notime 134217727\noperator 500:00\nusage 50\ntimebook 500 30\n"
       "st 0.1\ngo\nping 99\n",
       "increment 86400 seconds.\n"},
      {"extreme search settings", "selective -1 62\nextensions check 1\nst 0.2\ngo\nping 99\n",
       "null depth set to -1/62 (min/max)\n"},
  };
  for (const auto& c : cases) {
    EngineInput input;
    input.stdin_text = c.stdin_text;
    input.files = {{"self.txt", "ping 5\ninput self.txt\n"},
                   {"a.txt", "input b.txt\n"},
                   {"b.txt", "input a.txt\n"},
                   {"empty.txt", ""},
                   {"dir/.keep", ""}};
    input.timeout_seconds = 60;
    const auto run = RunEngine(input);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_NE(run.out.find("pong 99\n"), std::string::npos) << c.name << "\n" << run.out;
    EXPECT_NE(run.out.find(c.expected), std::string::npos) << c.name << "\n" << run.out;
  }
}

// Every ping gets its pong, in order: two during the engine's own search
// are answered after its move, as a front end expects.
TEST(BadInput, PingsDuringASearchAreAnsweredInOrderAfterTheMove) {
  EngineInput input;
  input.stdin_text = "xboard\nprotover 2\nnew\nst 1\ngo\n";
  input.later_stdin = {{0.3, "ping 1\nping 2\n"}, {2.5, "ping 3\nquit\n"}};
  input.timeout_seconds = 60;
  const auto run = RunEngine(input);
  const auto move = run.out.find("move ");
  const auto pong1 = run.out.find("pong 1\n");
  const auto pong2 = run.out.find("pong 2\n");
  const auto pong3 = run.out.find("pong 3\n");
  ASSERT_NE(move, std::string::npos) << run.out;
  ASSERT_NE(pong1, std::string::npos) << run.out;
  ASSERT_NE(pong2, std::string::npos) << run.out;
  ASSERT_NE(pong3, std::string::npos) << run.out;
  EXPECT_LT(move, pong1);
  EXPECT_LT(pong1, pong2);
  EXPECT_LT(pong2, pong3);
}

// The end of the rc file ends its pass at start-up: the console lines that
// wait on standard input are the game's, not more rc lines.
TEST(BadInput, TheRcFileEndsAtItsEnd) {
  EngineInput input;
  input.files = {{"bramik.rc", "ping 1\n"}};
  input.stdin_text = "ping 2\nquit\n";
  const auto run = RunEngine(input);
  const auto one = run.out.find("pong 1\n");
  const auto two = run.out.find("pong 2\n");
  ASSERT_NE(one, std::string::npos) << run.out;
  ASSERT_NE(two, std::string::npos) << run.out;
  EXPECT_LT(one, two);
}
