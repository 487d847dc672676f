// The value formatters.
#include "console/format.h"

#include <gtest/gtest.h>

namespace {

// A time in hundredths of a second with its two texts: the console one padded to six characters,
// the kibitz one unpadded.
struct TimeCase {
  unsigned t;
  const char* console;
  const char* kibitz;
};

// The form switches at one minute: 5999 is 59.99, 6000 is 1:00. From there hundredths are dropped,
// not rounded, so 123456 (1234.56 s) gives 20:34, and minutes do not roll into hours.
const TimeCase kTimeCases[] = {
    {0, "  0.00", "0.00"},        {5999, " 59.99", "59.99"}, {6000, "  1:00", "1:00"},
    {123456, " 20:34", "20:34"},  {12345, "  2:03", "2:03"}, {99, "  0.99", "0.99"},
    {720000, "120:00", "120:00"},
};

TEST(Formatters, Times) {
  for (const TimeCase& c : kTimeCases) {
    EXPECT_STREQ(DisplayTime(c.t), c.console) << c.t;
    EXPECT_STREQ(DisplayTimeKibitz(c.t), c.kibitz) << c.t;
  }
}

// Thousands are cut but millions are rounded to one decimal: 999999 gives 999K, 1999999 gives
// 2.0M.
TEST(Formatters, Counts) {
  const struct {
    unsigned n;
    const char* text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1K"},
               {999999, "999K"},
               {1000000, "1.0M"},
               {1999999, "2.0M"},
               {4294967295u, "4295.0M"}};
  for (const auto& c : cases) EXPECT_STREQ(DisplayKM(c.n), c.text) << c.n;
}

struct EvaluationCase {
  int value, wtm;
  const char* console;
  const char* kibitz;
};

// With wtm 0 the sign flips. Mate scores count down from 32768, two plies to a move: 32760 is 8
// plies away, so Mat04. 32468 is still Mat150, while 32467 is a plain 324.67.
const EvaluationCase kEvaluationCases[] = {
    {150, 1, "   1.50", "+1.50"},      {150, 0, "  -1.50", "-1.50"},
    {0, 1, "   0.00", "+0.00"},        {32467, 1, " 324.67", "+324.67"},
    {-32467, 1, "-324.67", "-324.67"}, {32766, 1, "   Mate", "Mate"},
    {-32767, 0, "   Mate", "Mate"},    {32766, 0, "  -Mate", "-Mate"},
    {-32767, 1, "  -Mate", "-Mate"},   {32760, 1, "  Mat04", "Mat04"},
    {32760, 0, " -Mat04", "-Mat04"},   {-32760, 0, "  Mat04", "Mat04"},
    {32468, 1, "  Mat150", "Mat150"},  {32764, 1, "  Mat02", "Mat02"},
    {-32762, 1, " -Mat03", "-Mat03"},  {32769, 1, " +infnty", "+infnty"},
    {40000, 0, " -infnty", "-infnty"}, {-32769, 0, " +infnty", "+infnty"},
};

TEST(Formatters, Evaluations) {
  for (const EvaluationCase& c : kEvaluationCases) {
    EXPECT_STREQ(DisplayEvaluation(c.value, c.wtm), c.console) << c.value << " wtm " << c.wtm;
    EXPECT_STREQ(DisplayEvaluationKibitz(c.value, c.wtm), c.kibitz) << c.value << " wtm " << c.wtm;
  }
}

// The three results are held before the first comparison, so formatters sharing one static buffer
// would fail here.
TEST(Formatters, EachFormatterKeepsItsOwnText) {
  const char* t = DisplayTime(6000);
  const char* k = DisplayKM(5000);
  const char* e = DisplayEvaluation(100, 1);
  EXPECT_STREQ(t, "  1:00");
  EXPECT_STREQ(k, "5K");
  EXPECT_STREQ(e, "   1.00");
}

}  // namespace
