// The EPD commands through the real binary: help, the file tools on real
// games, analysis of mate-in-one files, the cook search, and the game, tag
// and position commands.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "../epd/outside_tools.h"
#include "run_engine.h"
#include "support/games.h"

using e2e::EngineInput;
using e2e::RunEngine;

namespace {

// The strings hold the four EPD position fields and no move counters, so a test can append
// operations directly, as in kStart + " bm e4;", and can compare the text with what epdshow
// prints.
const std::string kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const std::string kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// The line a refused or failed command ends its reply with. Its newline is included because many
// tests compare a whole reply, and any explanation the command prints stands in front of this
// line.
std::string Fault(const std::string& word) {
  return "EG fault: a problem occurred during " + word + " processing\n";
}

// Runs one session of the engine. Every command must end in a newline, because "quit" is appended
// directly: without it the last command and "quit" would become one line and the session would not
// be told to end. The files are pairs of name and contents, and the commands refer to them by
// those relative names.
e2e::EngineRun RunCommands(const std::string& commands,
                           std::vector<std::pair<std::string, std::string>> files = {}) {
  EngineInput input;
  input.stdin_text = commands + "quit\n";
  input.files = std::move(files);
  return RunEngine(input);
}

// EPD lines pgn-extract writes for the games of one file of the collection.
std::string PgnExtractEpd(const std::string& path) {
  const std::string tool = outside::PgnExtract();
  // The empty string is the signal for the callers to skip. A tool that is installed but writes no
  // records gives the same result, so the callers cannot tell the two cases apart.
  if (tool.empty()) return "";
  // Games are separated by empty lines, which are no EPD records.
  return outside::Capture(tool + " -s -Wepd " + outside::Quote(path) +
                          " 2>/dev/null | grep -v '^$'");
}

// pgn-extract leaves two blanks where a tag is empty; canonical form has one.
std::string CollapseBlanks(const std::string& text) {
  // Each blank is checked against the last character already written, so a run of any length
  // shrinks to one: "w   -" becomes "w -". Newlines are copied as they are, which keeps the
  // records apart, and blanks inside quoted strings shrink too.
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  return out;
}

// Elapsed whole seconds depend on where the clock's second turns over.
std::string AnySeconds(const std::string& text) {
  // Only digits followed directly by a semicolon are replaced, so "acs 12;" becomes "acs _;". The
  // node counts and depths beside it stay exact and can still be compared.
  static const std::regex acs("acs [0-9]+;");
  return std::regex_replace(text, acs, "acs _;");
}

}  // namespace

TEST(EpdHelp, ThreePagesWithTwoWaitsAndTheTitles) {
  const auto run = RunCommands("epdhelp\n\n\n\n");
  const auto replies = e2e::Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  const std::string& text = replies[0];
  const std::string heading = "Available EPD glue command list\n-------------------------------\n";
  size_t headings = 0;
  // The search goes on one character after the last hit. Without the step, find would return the
  // same position again and the loop would not end.
  for (size_t at = 0; (at = text.find(heading, at)) != std::string::npos; at++) headings++;
  EXPECT_EQ(headings, 3u);
  size_t prompts = 0;
  for (size_t at = 0;
       (at = text.find("Press <return> for more command help\n", at)) != std::string::npos; at++)
    prompts++;
  EXPECT_EQ(prompts, 2u);
  EXPECT_EQ(text.find(heading), 0u);
  EXPECT_NE(text.find("epdapgn: Append PGN game to <file>\n"), std::string::npos);
  // The first "Press" prompt or the second follows directly on epdenum and an empty line, so this
  // also fixes epdenum as the last command of its page.
  EXPECT_NE(text.find("epdenum: Enumerate to <depth> from <file1> to <file2>\n\nPress"),
            std::string::npos);
  EXPECT_NE(text.find("epdtest: EPD glue developer testing\n"), std::string::npos);
  // The three blank lines were the waits: all consumed, none left for the
  // engine to take as a move.
  EXPECT_EQ(run.out.find("Illegal move"), std::string::npos);
}

// The replies are taken in the order of the commands. "help" is refused like any unknown word, and
// a wrong number of parameters gets its own message, for too few (epdmore alone) as for too many
// (epdhelp x). In each case the fault line names the command that was typed, not its argument.
TEST(EpdHelp, MoreShowsTheParagraphAndRefusesUnknownWords) {
  const auto run =
      RunCommands("epdmore epdcomm\nepdmore epdmore\nepdmore help\nepdmore\nepdhelp x\n");
  const auto replies = e2e::Replies(run.out);
  ASSERT_GE(replies.size(), 6u);
  const auto comm = e2e::Lines(replies[0]);
  ASSERT_EQ(comm.size(), 22u);
  EXPECT_EQ(comm[0], "epdcomm: Slave to the Duplex referee program");
  EXPECT_EQ(comm[1], "");
  // A bound on the width of the whole paragraph, title line included; the line count above would
  // not notice text that had been wrapped differently but into as many lines.
  for (const auto& line : comm) EXPECT_LE(line.size(), 61u);
  const auto more = e2e::Lines(replies[1]);
  ASSERT_EQ(more.size(), 5u);
  EXPECT_EQ(more[0], "epdmore: Display detailed help for a given command");
  EXPECT_EQ(replies[2], "Unknown command: help\n" + Fault("epdmore"));
  EXPECT_EQ(replies[3], "This command takes one parameter.\n" + Fault("epdmore"));
  EXPECT_EQ(replies[4], "This command takes no parameters.\n" + Fault("epdhelp"));
}

TEST(EpdFileTools, NormaliseGivesPgnExtractLinesBack) {
  const std::string tal = test_support::GamesFile("Tal.pgn");
  ASSERT_TRUE(test_support::HasGames(tal));
  const std::string epd = PgnExtractEpd(tal);
  if (epd.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const auto run = RunCommands("epdpfdn in.epd out.epd\n", {{"in.epd", epd}});
  // An empty reply is how these file tools report success; the result is only in the output file.
  EXPECT_EQ(e2e::Replies(run.out)[0], "");
  const std::string out = run.File("out.epd");
  // Comparing the two texts alone would also pass if the outside tool had delivered just a few
  // records. The size makes sure that the bulk of the collection went through.
  EXPECT_GT(out.size(), 1000000u);
  EXPECT_TRUE(out == CollapseBlanks(epd));  // too long to print
}

TEST(EpdFileTools, RepairKeepsCanonicalLinesAndMendsMoves) {
  const std::string fischer = test_support::GamesFile("Fischer.pgn");
  ASSERT_TRUE(test_support::HasGames(fischer));
  const std::string games = PgnExtractEpd(fischer);
  if (games.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  // One record for each kind of repair. Coordinate moves become SAN, so "e2e4 e7e5 g1f3" turns
  // into "e4 e5 Nf3". After e4 Black has no move e4, so that pv is kept as written. Ra8 gains its
  // mate sign, and Qa8 stays because White has no queen. Both "e8Q" and "e7e8=q" become "e8=Q".
  const std::string mended = kStart + " bm e2e4; pv e2e4 e7e5 g1f3;\n" + kStart +
                             " pv e4 e4 d4;\n" +
                             "6k1/5ppp/8/8/8/8/8/R5K1 w - - am a1a2; bm Ra8; sm Qa8;\n" +
                             "8/4P1k1/8/8/8/8/8/4K3 w - - pm e8Q; sv e7e8=q Kf6;\n";
  const auto run = RunCommands("epdpfdr games.epd games2.epd\nepdpfdr moves.epd moves2.epd\n",
                               {{"games.epd", games}, {"moves.epd", mended}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0], "");
  EXPECT_EQ(replies[1], "");
  // The outside tool's moves are canonical already, so repairing real games may change nothing but
  // the doubled blanks.
  EXPECT_TRUE(run.File("games2.epd") == CollapseBlanks(games));
  EXPECT_EQ(run.File("moves2.epd"), kStart + " bm e4; pv e4 e5 Nf3;\n" + kStart +
                                        " pv e4 e4 d4;\n" +
                                        "6k1/5ppp/8/8/8/8/8/R5K1 w - - am Ra2; bm Ra8#; sm Qa8;\n" +
                                        "8/4P1k1/8/8/8/8/8/4K3 w - - pm e8=Q; sv e8=Q Kf6;\n");
}

TEST(EpdFileTools, IllegalPositionStopsTheRun) {
  // The middle record has a pawn on a3 besides the eight on the second rank, nine white pawns in
  // all, and is therefore refused. The good record after it shows that the tools stop there and do
  // not skip to the next one.
  const std::string in = kStart + " bm e2e4;\n" +
                         "rnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n" + kStart +
                         " bm d2d4;\n";
  const auto run =
      RunCommands("epdpfdr in.epd out.epd\nepdenum 1 in.epd enum.epd\n", {{"in.epd", in}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0], Fault("epdpfdr"));
  EXPECT_EQ(replies[1], Fault("epdenum"));
  // What was written before the fault stays in the output file. epdpfdr has mended e2e4 to e4 in
  // it, while epdenum, below, leaves the move text alone and adds only its own counts: 20 moves at
  // depth 1.
  EXPECT_EQ(run.File("out.epd"), kStart + " bm e4;\n");
  EXPECT_EQ(AnySeconds(run.File("enum.epd")), kStart + " acd 1; acn 20; acs _; bm e2e4;\n");
}

TEST(EpdFileTools, OutputThatIsTheInputIsRefusedAndLeftAlone) {
  // The three blanks, and id standing before bm, make this record non-canonical on purpose. A tool
  // that read it and wrote it back would change the text, and the comparison with the original
  // would show it.
  const std::string in = kStart + " id \"a\";   bm e4;\n";
  // Several pairs name the same file with different spellings, such as "in.epd" and "./in.epd".
  // Comparing the two names as text would miss these, and opening the output would then empty the
  // input before it was read.
  for (const char* command :
       {"epdpfdn in.epd in.epd", "epdpfdr in.epd ./in.epd", "epdpfop id in.epd in.epd",
        "epdenum 1 in.epd in.epd", "epdbfix in.epd ./in.epd", "epdpfga ./in.epd in.epd",
        "epdpfop id in.epd ../.harness/../in.epd"}) {
    const auto run = RunCommands(std::string(command) + "\n", {{"in.epd", in}});
    // All the commands in the list have names of seven letters, so the first seven characters are
    // the word in the fault line. A command of another length would need a different cut.
    const std::string word = std::string(command).substr(0, 7);
    const auto replies = e2e::Replies(run.out);
    EXPECT_NE(replies[0].find(Fault(word)), std::string::npos) << command;
    EXPECT_EQ(run.File("in.epd"), in) << command;
  }
}

TEST(EpdFileTools, EnumerateGivesPerftCountsAndTheTotal) {
  // The second record already carries acn 5, which has to be replaced by the count found and not
  // kept beside it. The first has an id that must survive, placed after the new acd, acn and acs.
  const std::string in = kStart + " id \"start\";\n" + kKiwipete + " acn 5;\n";
  const auto run =
      RunCommands("epdenum 3 in.epd out.epd\nepdenum 0 empty.epd e.epd\nepdenum x in.epd o\n",
                  {{"in.epd", in}, {"empty.epd", ""}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0], "Enumeration to depth 3 totals 106764\n");  // 8902 + 97862
  // An empty input file is no error, even at depth 0: the total is 0 and the output file is
  // created empty. A depth that is not a number is one.
  EXPECT_EQ(replies[1], "Enumeration to depth 0 totals 0\n");
  EXPECT_EQ(replies[2], Fault("epdenum"));
  EXPECT_EQ(AnySeconds(run.File("out.epd")), kStart + " acd 3; acn 8902; acs _; id \"start\";\n" +
                                                 kKiwipete + " acd 3; acn 97862; acs _;\n");
  EXPECT_EQ(run.File("e.epd"), "");
}

TEST(EpdFileTools, PurgeRemovesTheFirstOperationOfThatOpcode) {
  // The second record has no c0. It must pass through without a fault, though its extra blanks are
  // still reduced, because records are rewritten in canonical form whether or not something was
  // purged.
  const std::string in = kStart + " c0 \"x\"; bm e4; id \"one\";\n" + kStart + " bm   d4;\n";
  const auto run =
      RunCommands("epdpfop c0 in.epd out.epd\nepdpfop c0 missing.epd out2.epd\n", {{"in.epd", in}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0], "");
  EXPECT_EQ(replies[1], Fault("epdpfop"));
  EXPECT_EQ(run.File("out.epd"), kStart + " bm e4; id \"one\";\n" + kStart + " bm d4;\n");
}

TEST(EpdFileTools, ScoreReportHasItsSixteenLines) {
  // The first move of the pv counts as the engine's answer. Record 1 answers e4 as bm asks and is
  // solved; record 2 answers d4 instead, and record 3 plays the very move am forbids, so both are
  // unsolved. The unsolved rate is thus (3000 + 500) nodes in (2 + 1) seconds, 1166.67 Hz.
  const std::string in = kStart + " acd 4; acn 1000; acs 2; bm e4; pv e4 e5;\n" + kStart +
                         " acd 6; acn 3000; acs 2; bm e4; pv d4 d5;\n" + kStart +
                         " acd 2; acn 500; acs 1; am Nf3; pv Nf3;\n" + kStart +
                         " acd 9; bm e4;\n";  // no result move: not counted
  const auto run =
      RunCommands("epdscor in.epd\nepdscor empty.epd\n", {{"in.epd", in}, {"empty.epd", ""}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0],
            "total: 3\n"
            "total acd: 12   mean total acd: 4.00\n"
            "total acn: 4500   mean total acn: 1500.00\n"
            "total acs: 5   mean total acs: 1.67\n"
            "total mean node frequency: 900.00 Hz\n"
            "solve: 1   solve percent: 33.33\n"
            "solve acd: 4   mean solve acd: 4.00\n"
            "solve acn: 1000   mean solve acn: 1000.00\n"
            "solve acs: 2   mean solve acs: 2.00\n"
            "solve mean node frequency: 500.00 Hz\n"
            "unsol: 2   unsol percent: 66.67\n"
            "unsol acd: 8   mean unsol acd: 4.00\n"
            "unsol acn: 3500   mean unsol acn: 1750.00\n"
            "unsol acs: 3   mean unsol acs: 1.50\n"
            "unsol mean node frequency: 1166.67 Hz\n");
  // With nothing counted the report ends after its first line, so no mean or percentage is taken
  // over zero records.
  EXPECT_EQ(replies[1], "total: 0\n");
}

TEST(EpdAnalysis, MateInOneFilesAtFixedDepth) {
  // In the first record Rb8 is deliberately not the mating move. The search finds Ra8#, which
  // differs from bm and mates, and that is what makes epdpflc report a cook. The pm operation is
  // there to show that analysis drops an old predicted move.
  const std::string in =
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Rb8; pm Ra2; id \"back rank\";\n"
      "7k/8/8/8/8/8/5PPP/r5K1 w - - bm h3; acd 99;\n"  // White is mated already
      "6rk/6pp/8/8/8/8/8/K6R b - - bm Rg1;\n";         // not mate: no cook
  // The order matters: epdpflc reads the pv and ce operations that epdpfga has just written to
  // out.epd. The last command covers a file that does not exist.
  const auto run = RunCommands(
      "sd 3\nepdpfga in.epd out.epd\nepdpflc out.epd\nepdpflc nothere.epd\n", {{"in.epd", in}});
  const auto lines = e2e::Lines(run.File("out.epd"));
  ASSERT_EQ(lines.size(), 3u) << run.out;
  // rfind with position 0 tests for a prefix. The text stops at "acn" because the node count and
  // the seconds after it are not fixed by the test; the check resumes at bm.
  EXPECT_EQ(lines[0].rfind("6k1/5ppp/8/8/8/8/8/R5K1 w - - acd 3; acn ", 0), 0u) << lines[0];
  // Mate scores count down from 32767: mate in one gives 32766, and the side that is already mated
  // in the second record gets -32767.
  EXPECT_NE(lines[0].find("; bm Rb8; ce 32766; id \"back rank\"; pv Ra8#;"), std::string::npos)
      << lines[0];
  EXPECT_EQ(lines[0].find("pm "), std::string::npos);
  // No move to search: the old depth gives way to 1, and the line is empty.
  EXPECT_EQ(lines[1], "7k/8/8/8/8/8/5PPP/r5K1 w - - acd 1; acn 1; acs 1; bm h3; ce -32767; pv;");
  EXPECT_NE(run.out.find("PFGA: EPD record: 1   ID: back rank\n"), std::string::npos);
  // The third record has no id operation, so its progress line ends after the number.
  EXPECT_NE(run.out.find("PFGA: EPD record: 3\n"), std::string::npos);
  EXPECT_NE(run.out.find("PFLC: record 1:   cook: Ra8#   ID: back rank\n"), std::string::npos);
  EXPECT_EQ(run.out.find("PFLC: record 2"), std::string::npos);
  EXPECT_EQ(run.out.find("PFLC: record 3"), std::string::npos);
  EXPECT_NE(run.out.find("Can't open nothere.epd for reading\n" + Fault("epdpflc")),
            std::string::npos);
}

TEST(EpdAnalysis, IllegalRecordEndsTheRunAfterTheRecordsBefore) {
  // The third record is an empty board, illegal for want of kings. Two results in the output show
  // both that the earlier work is kept and that the good fourth record is not reached.
  const std::string in =
      "6k1/5ppp/8/8/8/8/8/R5K1 w - -\n6k1/5ppp/8/8/8/8/8/R5K1 w - -\n"
      "8/8/8/8/8/8/8/8 w - -\n6k1/5ppp/8/8/8/8/8/R5K1 w - -\n";
  const auto run = RunCommands("sd 2\nepdpfga in.epd out.epd\n", {{"in.epd", in}});
  EXPECT_EQ(e2e::Lines(run.File("out.epd")).size(), 2u);
  EXPECT_NE(run.out.find("PFGA: EPD record: 2\n"), std::string::npos);
  EXPECT_EQ(run.out.find("PFGA: EPD record: 3"), std::string::npos);
  EXPECT_NE(run.out.find(Fault("epdpfga")), std::string::npos);
}

TEST(EpdPositions, ShowMoveListTagsAndLoadedRecords) {
  const std::string in =
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8;\n"
      "8/8/8/8/8/8/8/8 w - -\n"
      "7k/5Q2/6K1/8/8/8/8/8 b - -\n";
  // Each command has one entry in the replies, so the indexes below follow this list; inserting a
  // command shifts all later ones. The underscore in Mikhail_Tal is shown as a blank afterwards.
  // Tag names are matched with their case, so "white" is unknown although "White" was just set.
  const auto run = RunCommands(
      "epdshow\nepddsml\nepdstpv White Mikhail_Tal\nepddtpv White\nepddtpv white\n"
      "epdstpv Colour x\nepdlrec in.epd 1\nepdshow\nepdlrec in.epd 2\nepdlrec in.epd 0\n"
      "epdlrec in.epd 9\nepdlrec in.epd 3\nepddsml\nepdshow\n",
      {{"in.epd", in}});
  const auto replies = e2e::Replies(run.out);
  // The entries up to replies[13] are read below. The assertion ends the test if the engine
  // stopped early, where indexing would read past the end of the vector.
  ASSERT_GE(replies.size(), 14u);
  EXPECT_EQ(replies[0], kStart + "\n");
  EXPECT_EQ(replies[1],
            "There are 20 moves available.\n"
            " Na3 Nc3 Nf3 Nh3 a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4\n");
  EXPECT_EQ(replies[2], "");
  EXPECT_EQ(replies[3], "[White \"Mikhail Tal\"]\n");
  const std::string names =
      "Unknown tag name; available tag names are:\n"
      "   Event   Site   Date   Round   White   Black   Result\n";
  EXPECT_EQ(replies[4], names + Fault("epddtpv"));
  EXPECT_EQ(replies[5], names + Fault("epdstpv"));
  EXPECT_EQ(replies[6], "");
  EXPECT_EQ(replies[7], "6k1/5ppp/8/8/8/8/8/R5K1 w - -\n");
  EXPECT_EQ(replies[8], Fault("epdlrec"));  // no kings: refused
  // Records are numbered from 1, so 0 is refused, as is 9 in a file of three records. Loading
  // record 3 afterwards still works: a refused load does not hinder the next.
  EXPECT_EQ(replies[9], Fault("epdlrec"));
  EXPECT_EQ(replies[10], Fault("epdlrec"));
  EXPECT_EQ(replies[11], "");
  EXPECT_EQ(replies[12], "No moves are available.\n");  // stalemate
  EXPECT_EQ(replies[13], "7k/5Q2/6K1/8/8/8/8/8 b - -\n");
}

TEST(EpdGames, SavedAndAppendedGamesArePgnThatPgnExtractReads) {
  // In force mode the engine does not answer, so the typed moves are the whole game. Saving to
  // a.pgn twice and appending to b.pgn twice is what tells the two commands apart below.
  const auto run = RunCommands(
      "xboard\nforce\nepdstpv Event Test_Game\ne4\ne5\nNf3\nNc6\nepddpgn\nepdspgn a.pgn\nepdspgn "
      "a.pgn\n"
      "epdapgn b.pgn\nepdapgn b.pgn\nepddstr\n");
  const std::string a = run.File("a.pgn");
  EXPECT_NE(a.find("[Event \"Test Game\"]\n"), std::string::npos) << a;
  EXPECT_NE(a.find("1. e4 e5 2. Nf3 Nc6"), std::string::npos) << a;
  // This holds only if the second save replaced the first game and the second append kept it: a
  // has one game and b has two. Had epdspgn appended, a + a would be four games.
  EXPECT_EQ(run.File("b.pgn"), a + a);
  EXPECT_NE(run.out.find(a), std::string::npos);  // epddpgn printed the same text
  // A tag that was not set is still written, with an empty value.
  EXPECT_NE(run.out.find("[Event \"Test Game\"]\n[Site \"\"]\n"), std::string::npos);
  const std::string tool = outside::PgnExtract();
  if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  const std::string moves =
      outside::Capture(tool + " -s -Wsan --notags " + outside::Quote(run.Path("b.pgn").string()));
  EXPECT_NE(moves.find("1. e4 e5 2. Nf3 Nc6"), std::string::npos) << moves;
}

TEST(EpdGames, TakenBackMovesAreNotWritten) {
  // Four half-moves are played and each undo takes back one, Nc6 first and then Nf3, which leaves
  // "1. e4 e5". The "*" marks a game without a result.
  const auto taken = RunCommands("xboard\nforce\ne4\ne5\nNf3\nNc6\nundo\nundo\nepddpgn\n");
  EXPECT_NE(taken.out.find("\n1. e4 e5 *\n"), std::string::npos) << taken.out;
  EXPECT_EQ(taken.out.find("Nf3"), std::string::npos);
}

// A game that did not start at the initial position is written from where it
// started, with the FEN and SetUp tags that "savegame" writes, and an outside
// reader replays it to the engine's position.
TEST(EpdGames, SetUpGamesAreWrittenFromTheirStartPosition) {
  struct Case {
    const char* setup;  // the command that starts the game
    const char* moves;
    const char* fen;
    const char* movetext;
  };
  // The cases cover White and Black to move, an en passant capture as the first move, castling on
  // both wings and a game without moves. The fen column ends in "0 1" although setboard was given
  // no counters, and a game that Black begins opens with "1. ...".
  const Case cases[] = {
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - -", "e4 Kd7", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
       "1. e4 Kd7 *"},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 b - -", "Kd7 e4 Ke6", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 1",
       "1. ... Kd7 2. e4 Ke6 *"},
      {"setboard 4k3/8/8/3pP3/8/8/8/4K3 w - d6", "exd6 Kd7", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
       "1. exd6 Kd7 *"},
      {"setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O O-O-O",
       "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "1. O-O O-O-O *"},
      {"setboard 4k3/8/8/8/8/8/8/4K3 w - -", "", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", "*"},
      // A game begun with a pass: the initial position, Black to move.
      {"black", "e5 Nf3", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
       "1. ... e5 2. Nf3 *"},
  };
  // A missing tool does not skip this test as it does elsewhere: the engine's own output is
  // checked in each case, and only the replay by the outside reader is left out.
  const std::string tool = outside::PgnExtract();
  for (const Case& c : cases) {
    std::string moves;
    // The blanks between the moves become newlines, since the engine takes each move as an input
    // line of its own.
    for (char ch : std::string(c.moves)) moves += ch == ' ' ? '\n' : ch;
    const auto run = RunCommands(std::string("xboard\nforce\n") + c.setup + "\nforce\n" + moves +
                                 "\nepddpgn\nepdspgn kit.pgn\nsavegame engine.pgn\nepdshow\n");
    const std::string kit = run.File("kit.pgn");
    const std::string tags = std::string("[FEN \"") + c.fen + "\"]\n[SetUp \"1\"]\n";
    // The expected text runs from the Result tag to the empty line after the moves. It therefore
    // fixes the order too: FEN and SetUp follow Result directly, with nothing between them and the
    // movetext but one empty line.
    EXPECT_NE(kit.find("[Result \"\"]\n" + tags + "\n" + c.movetext + "\n\n"), std::string::npos)
        << c.setup << "\n"
        << kit << run.out;
    EXPECT_NE(run.File("engine.pgn").find(tags), std::string::npos) << run.File("engine.pgn");
    EXPECT_NE(run.out.find(kit), std::string::npos) << c.setup;  // epddpgn, the same text
    EXPECT_EQ(run.out.find("EG fault"), std::string::npos) << c.setup << "\n" << run.out;
    if (tool.empty()) continue;
    // pgn-extract's last position is the engine's.
    const auto positions = e2e::Lines(outside::Capture(
        tool + " -s -Wepd " + outside::Quote(run.Path("kit.pgn").string()) + " 2>/dev/null"));
    // The tool writes one line for each position and separates games by empty lines, so the last
    // line with text is the position after the final move.
    std::string last;
    for (const std::string& line : positions)
      if (!line.empty()) last = line;
    // The tool's operations start at c0; cutting there leaves the position fields, which is all
    // epdshow prints. The newlines around them in the search demand a whole line, so a longer line
    // that merely contains the fields does not count.
    const std::string fields = last.substr(0, last.find(" c0 "));
    EXPECT_NE(run.out.find("\n" + fields + "\n"), std::string::npos)
        << c.setup << ": " << fields << "\n"
        << run.out;
  }
}

TEST(EpdHelp, UnderXboardNothingWaits) {
  // There are no blank lines for the waits here. If a page still waited for <return>, it would
  // swallow "ping 7" and the pong would not come.
  const auto run = RunCommands("xboard\nepdhelp\nping 7\n");
  size_t headings = 0;
  for (size_t at = 0;
       (at = run.out.find("Available EPD glue command list", at)) != std::string::npos; at++)
    headings++;
  EXPECT_EQ(headings, 3u);
  EXPECT_NE(run.out.find("pong 7"), std::string::npos);
}

// Castling rights, the en passant square and the counters cross the bridge
// both ways unchanged.
TEST(EpdPositions, TheBridgeKeepsRightsAndEnPassant) {
  // The rights are uneven on purpose: White may castle only on the king's side and Black only on
  // the queen's. Rights that were mixed up or filled in would show in the position or as O-O-O in
  // White's move list.
  const std::string in =
      "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6 hmvc 37; fmvn 12;\n"
      "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -\n";
  const auto run = RunCommands("epdlrec in.epd 1\nepdshow\nepddsml\nepdlrec in.epd 2\nepdshow\n",
                               {{"in.epd", in}});
  const auto replies = e2e::Replies(run.out);
  ASSERT_GE(replies.size(), 5u);
  EXPECT_EQ(replies[1], "r3k2r/8/8/3pP3/8/8/8/R3K2R w Kq d6\n");
  EXPECT_NE(replies[2].find(" O-O "), std::string::npos) << replies[2];
  EXPECT_EQ(replies[2].find("O-O-O"), std::string::npos) << replies[2];
  // The capture is possible only through the en passant square, as d6 itself is empty. It ends the
  // line because the list is sorted, with e6 before exd6.
  EXPECT_NE(replies[2].find(" exd6\n"), std::string::npos) << replies[2];
  EXPECT_EQ(replies[4], "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -\n");
  // The engine took the move number over from the record.
  EXPECT_NE(run.out.find("White(12): "), std::string::npos);
}

TEST(EpdFileTools, BookupFixKeepsOnlyTheFirstCeAndPv) {
  // In the second record ce -3 and "pv d4 d5" are the first of their kind and stay, while "pv c4"
  // and ce 7 go. The output puts ce before pv even though the input had them the other way round.
  // The last record has neither and is reduced to its bare position, with no blank at the end.
  const std::string in = kStart + " bm e4; ce 25; id \"x\"; pv e4 e5;\n" + kStart +
                         " pv d4 d5; ce -3; pv c4; ce 7; hmvc 0; fmvn 1;\n" + kStart +
                         " pv Nf3;\n" + kStart + " id \"nothing kept\";\n";
  const auto run =
      RunCommands("epdbfix in.epd out.epd\nepdbfix none.epd out2.epd\n", {{"in.epd", in}});
  const auto replies = e2e::Replies(run.out);
  EXPECT_EQ(replies[0], "");
  EXPECT_EQ(replies[1], "Can't open none.epd for reading\n" + Fault("epdbfix"));
  EXPECT_EQ(run.File("out.epd"), kStart + " ce 25; pv e4 e5;\n" + kStart + " ce -3; pv d4 d5;\n" +
                                     kStart + " pv Nf3;\n" + kStart + "\n");
}

// Messages that carry a long file name or value are printed whole: the name,
// the rest of the message and its newline, then the fault line on its own.
TEST(EpdMessages, LongNamesAndValuesArePrintedWhole) {
  std::string dirs;
  for (int i = 0; i < 100; i++) dirs += "d/";
  // The length is 200 for the directories, 100 for the x's and 4 for ".epd". None of the
  // directories exist, so the file can be opened neither for reading nor for writing, and both
  // messages can be tested with one name.
  const std::string name = dirs + std::string(100, 'x') + ".epd";  // 304 characters
  const std::string value(300, 'v');
  // Where the long name is the output, the input is the in.epd that exists; otherwise the command
  // would already fail on its input and the "for writing" message would not appear.
  const auto run =
      RunCommands("epdbfix " + name + " out.epd\nepdbfix in.epd " + name + "\nepdpfga in.epd " +
                      name + "\nepdpflc " + name + "\nepdstpv White " + value +
                      "\nepddtpv White\nepdmore " + value + "\n",
                  {{"in.epd", kStart + "\n"}});
  const auto replies = e2e::Replies(run.out);
  ASSERT_GE(replies.size(), 7u) << run.out;
  EXPECT_EQ(replies[0], "Can't open " + name + " for reading\n" + Fault("epdbfix"));
  EXPECT_EQ(replies[1], "Can't open " + name + " for writing\n" + Fault("epdbfix"));
  EXPECT_EQ(replies[2], "Can't open " + name + " for writing\n" + Fault("epdpfga"));
  EXPECT_EQ(replies[3], "Can't open " + name + " for reading\n" + Fault("epdpflc"));
  EXPECT_EQ(replies[4], "");
  EXPECT_EQ(replies[5], "[White \"" + value + "\"]\n");
  EXPECT_EQ(replies[6], "Unknown command: " + value + "\n" + Fault("epdmore"));
}
