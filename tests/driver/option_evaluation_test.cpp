// The weight table and the commands that list, set, save and load it, run
// through the command interpreter as a user types them.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/input.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "support/eval_test_util.h"

namespace {

using eval_test::EvalTest;
using eval_test::WeightSnapshot;

// Runs one command line and returns what it printed.
std::string Command(SearchState* tree, const std::string& line, int* status = nullptr) {
  // Option reads its line from the global buffer, so the text is copied there first. A line longer
  // than kBufferSize - 1 characters is cut, not rejected.
  std::snprintf(buffer, kBufferSize, "%s", line.c_str());
  testing::internal::CaptureStdout();
  const int result = Option(tree);
  std::string out = testing::internal::GetCapturedStdout();
  if (status) *status = result;
  return out;
}

// Every weight's values, to compare before and after.
std::vector<int> AllWeights() {
  std::vector<int> values;
  for (const EvalTerm& term : eval_packet) {
    if (!term.value) continue;
    // Size 0 marks a single value, a positive size an array and a negative one a square table, so
    // 0 counts as one int, 72 as 72 and -64 as 64.
    const int n = term.size == 0 ? 1 : (term.size < 0 ? -term.size : term.size);
    values.insert(values.end(), term.value, term.value + n);
  }
  return values;
}

// A slot's description as the commands print it (padded to 32).
std::string D(int slot) { return eval_packet[slot].description; }

// Binary mode keeps line ends exactly as written. A file that can't be opened yields an empty
// string, so a failed save shows up in the caller's comparison.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives each test a directory of its own as the working directory, so that relative names such as
// "myeval" land there and vanish afterwards.
class WeightCommands : public EvalTest {
 protected:
  void SetUp() override {
    EvalTest::SetUp();
    // With thinking set, a command that changes a weight is turned away with kOptionBusy, so the
    // tests start from an idle state.
    shared->thinking = shared->pondering = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("bramik-weights-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    saved_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The old directory must be restored before dir_ is removed; otherwise the process would stand
    // in a deleted directory, and some platforms refuse to delete the current one.
    std::filesystem::current_path(saved_cwd_);
    std::filesystem::remove_all(dir_);
    // This flag is global and would outlive the fixture, muting output that a later test in the
    // same process captures.
    silent = 0;
  }

  WeightSnapshot weights_;
  std::filesystem::path dir_, saved_cwd_;
};

TEST_F(WeightCommands, TableHas55WeightsUnderEightHeaders) {
  int weights = 0, headers = 0;
  for (const EvalTerm& term : eval_packet) {
    // A row without a description holds no weight either, hence the null check. Of the rows with
    // text, those with a value are weights and the rest are headers.
    if (!term.description[0]) {
      EXPECT_EQ(term.value, nullptr);
      continue;
    }
    // The expected texts in these tests join D(slot) directly to what follows, so they depend on
    // this fixed width.
    EXPECT_EQ(std::strlen(term.description), 32u) << term.description;
    (term.value ? weights : headers)++;
  }
  EXPECT_EQ(weights, 55);
  EXPECT_EQ(headers, 8);
  EXPECT_STREQ(eval_packet[1].description, "pawn value                      ");
  // 72 is larger than a board but positive, so it is a plain array; only the minus sign in -64
  // asks for the board layout.
  EXPECT_EQ(eval_packet[56].size, 72);
  EXPECT_EQ(eval_packet[19].size, -64);
}

TEST_F(WeightCommands, ListShowsHeadersScalarsArraysAndTables) {
  const std::string out = Command(tree, "evaluation list");
  EXPECT_NE(out.find("------------raw piece values----------------\n"), std::string::npos);
  EXPECT_NE(out.find("  1  " + D(1) + "     100\n"), std::string::npos);
  // An array starts on a line of its own under its name, while a scalar stays on the same line.
  // Values are four columns wide after a margin of three.
  EXPECT_NE(out.find(" 13  " + D(13) + "\n" + "      0  10  20  30  40  50  60  70  80 \n"),
            std::string::npos);
  // The pawn table, rank 8 first.
  EXPECT_NE(out.find(" 19  " + D(19) + "\n" +
                     "      0   0   0   0   0   0   0   0  | 8\n"
                     "     70  70  70  70  70  70  70  70  | 7\n"),
            std::string::npos);
  EXPECT_NE(out.find("      0   0   0 -12 -12   0   0   0  | 2\n"), std::string::npos);
  EXPECT_EQ(out.substr(out.size() - 2), "\n\n");
}

TEST_F(WeightCommands, ScalarChangeRebuildsPieceValuesAndTheGamePosition) {
  const std::string out = Command(tree, "evaluation 1 120");
  EXPECT_EQ(out, D(1) + " old:100  new:120\n");
  EXPECT_EQ(pawn_value, 120);
  EXPECT_EQ(piece_values[white][pawn], 120);
  EXPECT_EQ(piece_values[black][pawn], -120);
  // The game position (start) is still balanced; a lone pawn now counts 120.
  EXPECT_EQ(tree->position.material_evaluation, 0);
  // The lone white pawn exposes the new value: in the start position the pawns of both sides
  // cancel out, whatever a pawn is worth.
  Load("4k3/8/8/8/8/8/4P3/4K3 w - -");
  EXPECT_EQ(tree->position.material_evaluation, 120);
}

TEST_F(WeightCommands, RankTablesDeriveTheBlackHalf) {
  const std::vector<int> before = AllWeights();
  // These values equal the ones in force, so the table must come out unchanged. A refused command
  // would pass this check too; the next one proves that slot 22 accepts eight values.
  Command(tree, "evaluation 22 0 12 20 48 72 120 150 0");
  EXPECT_EQ(AllWeights(), before);
  Command(tree, "evaluation 22 0 0 0 0 0 0 200 0");
  EXPECT_EQ(passed_pawn_value[white][6], 200);
  // Black's entry is the white one at 7 - rank, so white's 6 becomes black's 1.
  EXPECT_EQ(passed_pawn_value[black][1], 200);
  EXPECT_EQ(passed_pawn_value[black][6], 0);
}

TEST_F(WeightCommands, SquareTablesAreEnteredRankEightFirst) {
  std::string line = "evaluation 19";
  // Value v is simply its place in the typed order, which makes each square show where its number
  // came from.
  for (int v = 1; v <= 64; v++) line.append(" ").append(std::to_string(v));
  const std::string out = Command(tree, line);
  EXPECT_EQ(out.rfind("19  " + D(19) + "\nold:\n", 0), 0u) << out;
  EXPECT_NE(out.find("new:\n      1   2   3   4   5   6   7   8  | 8\n"), std::string::npos);
  // With i counted from 0 in typed order, white stores value i at square i ^ 56 (0 goes to 56, 63
  // goes to 7), while black stores it at i itself.
  EXPECT_EQ(pval[white][56], 1);   // a8
  EXPECT_EQ(pval[white][63], 8);   // h8
  EXPECT_EQ(pval[white][7], 64);   // h1
  EXPECT_EQ(pval[black][0], 1);    // a1
  EXPECT_EQ(pval[black][63], 64);  // h8
}

TEST_F(WeightCommands, ChangingAPawnWeightForgetsStoredStructures) {
  const int before = Score("4k3/8/8/8/P7/P7/PP6/4K3 w - -");
  Command(tree, "evaluation 24 0 0 5 18 11 11 11 11 11");
  // Score without a position evaluates the one already on the board. If the pawn result of the
  // first call were reused, this would return the old score and not 30 less.
  EXPECT_EQ(Score(), before - 30);
}

TEST_F(WeightCommands, BadSlotsAndCountsChangeNothing) {
  const std::vector<int> before = AllWeights();
  // The cases cover slots outside the table, rows that hold no weight (0 and 8), a slot that isn't
  // a number, wrong counts and bad values. In the line for slot 22 seven good numbers precede
  // "zero", so values may be stored only once the whole line has been read.
  struct Case {
    std::string line;
    std::string expected;
  } cases[] = {
      {"evaluation 0 5", "ERROR.  evaluation term 0 is not defined\n"},
      {"evaluation 300 5", "ERROR.  evaluation term 300 is not defined\n"},
      {"evaluation -1 5", "ERROR.  evaluation term -1 is not defined\n"},
      {"evaluation 8 5", "ERROR.  evaluation term 8 is not defined\n"},
      {"evaluation x 5", "ERROR.  evaluation term x is not defined\n"},
      {"evaluation 1 5 6", "this eval term requires exactly 1 value.\n"},
      {"evaluation 1", "this eval term requires exactly 1 value.\n"},
      {"evaluation 1 12x", "ERROR.  evaluation term 1: \"12x\" is not a number\n"},
      {"evaluation 16 1 2 3", "this eval term (" + D(16) + " [16]) requires exactly 8 values.\n"},
      {"evaluation 22 0 0 0 0 0 0 200 zero",
       "ERROR.  evaluation term 22: \"zero\" is not a number\n"},
      {"evaluation", "usage:  evaluation list|save <filename>|<term> <values>\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    EXPECT_EQ(Command(tree, c.line, &status), c.expected) << c.line;
    // A rejected line still counts as handled: the error is in the printed text, not in the
    // status.
    EXPECT_EQ(status, kOptionDone);
    EXPECT_EQ(AllWeights(), before) << c.line;
  }
  // One value short of a full board. The message must ask for 64, although the table stores the
  // size as -64.
  std::string table = "evaluation 19";
  for (int v = 1; v <= 63; v++) table += " 1";
  EXPECT_EQ(Command(tree, table),
            "this eval term (" + D(19) + " [19]) requires exactly 64 values.\n");
  EXPECT_EQ(AllWeights(), before);
}

TEST_F(WeightCommands, SettingIsRefusedDuringASearchListingIsNot) {
  shared->thinking = 1;
  int status = 0;
  Command(tree, "evaluation 1 120", &status);
  EXPECT_EQ(status, kOptionBusy);
  EXPECT_EQ(pawn_value, 100);
  Command(tree, "evaluation list", &status);
  EXPECT_EQ(status, kOptionDone);
  shared->thinking = 0;
}

TEST_F(WeightCommands, SaveWritesOneLinePerWeightAndExit) {
  EXPECT_EQ(Command(tree, "evaluation save myeval"), "saving to file \"myeval.bpf\"\n");
  const std::string file = Slurp("myeval.bpf");
  std::istringstream in(file);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // 55 weights plus the closing "exit". Rows without a weight are left out, which is why slot 19
  // is found at index 15.
  ASSERT_EQ(lines.size(), 56u);
  EXPECT_EQ(lines[0], "evaluation   1     100");
  EXPECT_EQ(lines[15],
            "evaluation  19 0 0 0 0 0 0 0 0 70 70 70 70 70 70 70 70 10 10 10 30 30 10 10 10 "
            "6 6 6 16 16 6 6 6 3 3 3 13 13 3 3 3 1 1 1 10 10 1 1 1 0 0 0 -12 -12 0 0 0 "
            "0 0 0 0 0 0 0 0 ");
  EXPECT_EQ(lines.back(), "exit");
  // "exit" ends the file without a newline; getline still delivers it as the last line.
  EXPECT_NE(file.back(), '\n');
  // The extension is added even when the name already has it.
  Command(tree, "evaluation save myeval.bpf");
  EXPECT_TRUE(std::filesystem::exists("myeval.bpf.bpf"));
  // A name with a directory stays one word.
  std::filesystem::create_directories(dir_ / "sub");
  const std::string path = (dir_ / "sub" / "deep").string();
  EXPECT_EQ(Command(tree, "evaluation save " + path), "saving to file \"" + path + ".bpf\"\n");
  EXPECT_TRUE(std::filesystem::exists(path + ".bpf"));
  EXPECT_EQ(Command(tree, "evaluation save /no/such/dir/x"),
            "ERROR.  Unable to open /no/such/dir/x for writing\n");
}

TEST_F(WeightCommands, SavedWeightsComeBackWhenTheFileIsRun) {
  Command(tree, "evaluation 12 7");
  Command(tree, "evaluation 79 0 1 2 3 4 5 11 20 32 47 65 86 110 137 167 250");
  const std::string list = Command(tree, "evaluation list");
  Command(tree, "evaluation save tuned");
  Command(tree, "evaluation 12 2");
  Command(tree, "evaluation 79 0 1 2 3 4 5 11 20 32 47 65 86 110 137 167 200");
  // Makes sure the weights really differ now; otherwise the final comparison would pass even if
  // replaying the file did nothing.
  ASSERT_NE(Command(tree, "evaluation list"), list);
  // Each line of the file is a command line (the last, "exit", ends a
  // command file).
  std::istringstream in(Slurp("tuned.bpf"));
  for (std::string l; std::getline(in, l);)
    if (l != "exit") Command(tree, l);
  EXPECT_EQ(Command(tree, "evaluation list"), list);
  EXPECT_EQ(king_safety[0][15], 250);
}

TEST_F(WeightCommands, PersonalityRoundTripIsSilent) {
  Command(tree, "evaluation 42 150");
  Command(tree,
          "evaluation 33 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 10 24 24 10 0 0 0 5 10 24 24 10 5 0 "
          "0 5 10 20 20 10 5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9");
  const std::vector<int> tuned = AllWeights();
  const std::string path = (dir_ / "p1").string();
  EXPECT_EQ(Command(tree, "personality save " + path),
            "saving personality to file \"" + path + ".bpf\"\n");
  const std::string file = Slurp(path + ".bpf");
  EXPECT_EQ(file.rfind("# Bramik v", 0), 0u);
  // Each weight line carries "-> " and its description. Loading has to disregard that tail, or its
  // words would count as extra values.
  EXPECT_NE(file.find("\nevaluation  42     150  -> " + D(42) + "\n"), std::string::npos);
  Command(tree, "evaluation 42 174");
  ASSERT_NE(AllWeights(), tuned);
  const std::string out = Command(tree, "personality load " + path + ".bpf");
  // The loading line is the entire output: the old and new values that a typed command prints must
  // not appear.
  EXPECT_EQ(out, "Loading personality file " + path + ".bpf\n");
  EXPECT_EQ(AllWeights(), tuned);
  EXPECT_EQ(outpost[white][7], 9);   // the last value is h1
  EXPECT_EQ(outpost[black][63], 9);  // mirrored to h8
}

TEST_F(WeightCommands, MalformedPersonalityFileIsReportedLineByLine) {
  const std::vector<int> before = AllWeights();
  {
    // The inner block closes the stream, so the text is on disk before the load command reads it.
    std::ofstream f("bad.bpf");
    f << "# a comment\n"
         "evaluation 13 1 2 3  -> pawn weak\n"
         "evaluation 1 abc\n"
         "no such command here\n"
         "evaluation 500 1\n"
         "personality load bad.bpf\n"
         "\r\n";
    // A line far longer than a command line.
    f << "evaluation 12 " << std::string(2000, '9') << "\n";
  }
  const std::string out = Command(tree, "personality load bad.bpf");
  EXPECT_NE(out.find("this eval term (" + D(13) + " [13]) requires exactly 9 values.\n"),
            std::string::npos);
  EXPECT_NE(out.find("ERROR.  evaluation term 1: \"abc\" is not a number\n"), std::string::npos);
  EXPECT_NE(out.find("ERROR.  evaluation term 500 is not defined\n"), std::string::npos);
  // The file loads itself, so only a depth limit ends the recursion.
  EXPECT_NE(out.find("nested too deeply"), std::string::npos);
  EXPECT_EQ(AllWeights(), before);
  // Loading must leave output switched on again, even after errors and nested loads.
  EXPECT_EQ(silent, 0);
}

TEST_F(WeightCommands, MissingPersonalityFileIsReported) {
  int status = 0;
  // A bare name is reported with "./" in front, unlike the full path in the round trip test.
  EXPECT_EQ(Command(tree, "personality load nothere", &status),
            "Loading personality file ./nothere\n"
            "ERROR.  Unable to open personality file ./nothere for reading\n");
  EXPECT_EQ(status, kOptionDone);
}

TEST(DisplayArray, ValuesPerLineFollowTheSize) {
  std::vector<int> values(80);
  for (int i = 0; i < 80; i++) values[i] = i;
  auto show = [&](int size) {
    testing::internal::CaptureStdout();
    DisplayArray(values.data(), size);
    return testing::internal::GetCapturedStdout();
  };
  auto count_lines = [](const std::string& s) { return std::count(s.begin(), s.end(), '\n'); };
  EXPECT_EQ(show(9), "      0   1   2   3   4   5   6   7   8 \n");
  EXPECT_EQ(count_lines(show(16)), 1);
  // 72 values fill nine lines of eight, whereas 80 fill eight lines of ten and 16 fit on one.
  EXPECT_EQ(count_lines(show(72)), 9);
  EXPECT_EQ(count_lines(show(80)), 8);
  EXPECT_EQ(show(4), "      0   1   2   3 \n");
  EXPECT_EQ(show(0), "");
  const std::string table = show(-64);
  // Eight ranks, the dashed rule and the file letters make ten lines. Rank 8 comes first, so the
  // output opens with index 56.
  EXPECT_EQ(count_lines(table), 10);
  EXPECT_EQ(table.rfind("     56  57  58  59  60  61  62  63  | 8\n", 0), 0u);
  EXPECT_NE(
      table.find("    ---------------------------------\n      a   b   c   d   e   f   g   h\n"),
      std::string::npos);
}

}  // namespace
