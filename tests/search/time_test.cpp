// The clock: the time target and hard limit for each kind of time control,
// the stop rules during the search, and the charging of used time.
#include "console/format.h"
#include "platform/clock.h"
#include "support/search_fixture.h"

namespace {

// Clock state a test hands to Apply. The rows fill it by position, so a new or moved field shifts
// the values of every brace list below. Times are in centiseconds: 720000 is two hours.
struct ClockSetup {
  int sudden_death, moves, time, left, left_opponent, moves_left, increment;
  int ponder_on;
};

struct TimeSetCase {
  const char* name;
  ClockSetup clock;
  int expected_target, expected_hard;
};

// Where pondering is on and time is ample, the hard limit is seven times the target, as in 720000
// / 40 = 18000 and 7 * 18000 = 126000. The other rows do not keep that ratio.
const TimeSetCase kTimeSetCases[] = {
    {"sudden death, pondering", {1, 60, 180000, 180000, 180000, 60, 0, 1}, 6206, 43442},
    {"sudden death, no pondering", {1, 60, 180000, 180000, 180000, 60, 0, 0}, 3856, 35994},
    {"40 moves in two hours at move 1", {0, 40, 720000, 720000, 720000, 40, 0, 1}, 18000, 126000},
    {"far behind on the clock", {1, 60, 180000, 1000, 9000, 60, 0, 1}, 1, 238},
    // A control of no moves (and nothing left to go) must not divide by zero.
    {"zero-move control", {0, 0, 0, 30000, 30000, 0, 0, 1}, 1, 15000},
    {"zero moves to go", {0, 40, 720000, 720000, 720000, 0, 0, 1}, 36000, 252000},
};

class TimeSetTest : public SearchFixture, public ::testing::WithParamInterface<TimeSetCase> {
 protected:
  // Overwrites the time control in shared and the global ponder flag. It also zeroes time_fixed,
  // so a test that wants a fixed time must set it after this call.
  void Apply(const ClockSetup& c) {
    SharedState& s = *shared;
    s.time_fixed = 0;
    s.clock_sudden_death = c.sudden_death;
    s.clock_moves = c.moves;
    s.clock_time = c.time;
    s.clock_left = c.left;
    s.clock_left_opponent = c.left_opponent;
    s.clock_moves_left = c.moves_left;
    s.clock_increment = c.increment;
    s.clock_secondary_moves = 0;
    s.clock_secondary_time = 90000;
    s.clock_operator_time = 0;
    s.clock_safety_margin = 0;
    s.move_number = 1;
    ponder = c.ponder_on;
  }
};

TEST_P(TimeSetTest, TargetAndHardLimit) {
  const TimeSetCase& c = GetParam();
  Apply(c.clock);
  TimeSet(think);
  EXPECT_EQ(shared->time_target, c.expected_target) << c.name;
  EXPECT_EQ(shared->time_hard_limit, c.expected_hard) << c.name;
}

// GoogleTest numbers the rows by index, which is why the checks stream c.name to tell which row
// failed.
INSTANTIATE_TEST_SUITE_P(Cases, TimeSetTest, ::testing::ValuesIn(kTimeSetCases));

// Inherits only to reuse Apply. Its tests are plain TEST_F without a parameter, so they must not
// call GetParam.
class TimeLineTest : public TimeSetTest {};

TEST_F(TimeLineTest, PrintsSurplusTargetBookExtraAndLimit) {
  Apply({0, 40, 720000, 720000, 720000, 40, 0, 1});
  shared->display_options = 128;
  StdoutCapture out;
  TimeSet(think);
  EXPECT_EQ(out.Take(), "              time surplus   0.00  time limit 3:00 (+0.00) (21:00)\n");
}

// Same clock as the first table row: 6206 centiseconds print as 1:02 and 43442 as 7:14, so the
// easy move mark leaves both limits unchanged.
TEST_F(TimeLineTest, SuddenDeathShowsNoSurplusAndMarksAnEasyMove) {
  Apply({1, 60, 180000, 180000, 180000, 60, 0, 1});
  shared->easy_move = 1;
  shared->display_options = 128;
  StdoutCapture out;
  TimeSet(think);
  EXPECT_EQ(out.Take(), "              time limit 1:02 (+0.00) (7:14) [easy move]\n");
}

TEST_F(TimeLineTest, BehindOnTheClockIsReported) {
  Apply({1, 60, 180000, 1000, 9000, 60, 0, 1});
  shared->display_options = 128;
  StdoutCapture out;
  TimeSet(think);
  const std::string text = out.Take();
  // Compares the first line only, newline included. With no newline in the output, npos + 1 wraps
  // to 0 and the empty string fails the comparison.
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "bramik is behind  8.0 on time, reducing by 1/24.\n");
}

TEST_F(TimeLineTest, ShortPuzzleEndsAtOneAndResetsTheUsageLevel) {
  Apply({1, 60, 180000, 180000, 180000, 60, 0, 1});
  shared->time_fixed = 19;
  usage_level = 10;
  StdoutCapture out;
  TimeSet(puzzle);
  EXPECT_EQ(out.Take(), "") << "a puzzle search prints no time line";
  EXPECT_EQ(shared->time_target, 1);
  EXPECT_EQ(usage_level, 0);
}

class TimeCheckTest : public SearchFixture {
 protected:
  // Baseline of a steady score with a target of 3000. The hard limit of 30000 lies above seven
  // times the target, 21000, so the tests can tell the two rules apart.
  void SetUp() override {
    SearchFixture::SetUp();
    SharedState& s = *shared;
    s.time_fixed = 0;
    s.time_target = 3000;
    s.time_hard_limit = 30000;
    s.clock_left = 1000000;
    s.depth_iteration = 6;
    s.root_move_count = 2;
    s.root_move_list[0].status = 256;
    s.root_move_list[1].status = 256;
    s.previous_root_score = 50;
    s.root_score = 50;
    s.window_alpha = 10;
  }
  // Moves the search start back instead of sleeping. Real time still runs on, so values meant not
  // to stop need some room below their threshold.
  void Elapsed(int centiseconds) {
    shared->search_start = static_cast<int32_t>(ReadClock()) - centiseconds;
  }
};

// A third of 3000 is 1000: 900 runs on with a second to spare, 1001 stops, even inside the tree.
TEST_F(TimeCheckTest, EasyMoveStopsAtAThirdOfTheTarget) {
  shared->easy_move = 1;
  Elapsed(900);
  EXPECT_EQ(TimeCheck(tree, 0), 0);
  Elapsed(1001);
  EXPECT_EQ(TimeCheck(tree, 0), 1);
}

TEST_F(TimeCheckTest, StableScoreStopsBetweenRootMovesOnly) {
  Elapsed(3100);
  EXPECT_EQ(TimeCheck(tree, 1), 1);
  EXPECT_EQ(TimeCheck(tree, 0), 0) << "inside the tree the root move may run on";
  Elapsed(6100);
  EXPECT_EQ(TimeCheck(tree, 0), 1) << "but not past twice the target";
}

// With the score down 68, even 8000, past twice the target, does not stop the search. 21001 does,
// while still below the hard limit.
TEST_F(TimeCheckTest, ADroppingScoreBuysTimeUpToSevenTimesTheTarget) {
  shared->root_score = 50 - 68;
  Elapsed(3100);
  EXPECT_EQ(TimeCheck(tree, 1), 0);
  Elapsed(8000);
  EXPECT_EQ(TimeCheck(tree, 1), 0);
  Elapsed(21001);
  EXPECT_EQ(TimeCheck(tree, 1), 1);
}

TEST_F(TimeCheckTest, HardLimitAlwaysStopsButNotWhilePonderingOrAnalysing) {
  shared->root_score = 50 - 200;
  Elapsed(30001);
  EXPECT_EQ(TimeCheck(tree, 0), 1);
  shared->pondering = 1;
  EXPECT_EQ(TimeCheck(tree, 0), 0);
  // Cleared first so that analyze_mode alone has to hold off the stop.
  shared->pondering = 0;
  analyze_mode = 1;
  EXPECT_EQ(TimeCheck(tree, 0), 0);
}

TEST_F(TimeCheckTest, EarlyIterationsNeverStopForTime) {
  shared->depth_iteration = 2;
  Elapsed(30001);
  EXPECT_EQ(TimeCheck(tree, 0), 0);
}

// Reaching the limit exactly is enough; it need not be exceeded.
TEST_F(TimeCheckTest, NodeLimitStops) {
  search_nodes = 100;
  tree->nodes = 100;
  EXPECT_EQ(TimeCheck(tree, 0), 1);
}

// Uses no fixture, so it builds the tables and resets the settings itself. Charging 4000 against
// 1000 leaves 0, not -3000; the new control adds 50000 and the increment 10, giving 50010.
TEST(TimeAdjust, ChargesTheEngineAndStartsTheNextControl) {
  InitializeSearchTablesOnce();
  ResetSearchSettings();
  SharedState& s = *shared;
  s.clock_left = 1000;
  s.clock_moves_left = 1;
  s.clock_secondary_time = 50000;
  s.clock_secondary_moves = 20;
  s.clock_increment = 10;
  s.clock_sudden_death = 2;
  s.display_options = 1;
  StdoutCapture out;
  TimeAdjust(4000, 0);
  EXPECT_EQ(out.Take(), "time control reached\n");
  EXPECT_EQ(s.clock_left, 50010);
  EXPECT_EQ(s.clock_left_opponent, 50000);
  EXPECT_EQ(s.clock_moves_left, 20);
  EXPECT_EQ(s.clock_sudden_death, 1);
  // The second argument 1 charges the opponent: 50000 less 70000 is held at 0, then the increment
  // makes it 10.
  TimeAdjust(70000, 1);
  EXPECT_EQ(s.clock_left_opponent, 10) << "never below zero before the increment";
}

}  // namespace
