// The time texts of the clock commands: "clock"/"settc"/"operator" times,
// the base and increment of a front end's "level", and the hours:minutes form.
#include <gtest/gtest.h>

#include <string>

#include "driver/option_clock.h"

TEST(TimeText, ParseTimeReadsColonSeparatedParts) {
  struct Case {
    const char* text;
    int value;
  };
  const Case cases[] = {
      {"90", 90},
      {"1:30", 90},
      {"1:00:00", 3600},
      {"", 0},
      {"0:05", 5},
      {"2:", 120},              // an empty last part counts as 0
      {"99999999999", 357913},  // limited so that minutes x 6000 stays an int
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTime(c.text), c.value) << c.text;
}

TEST(TimeText, ParseTimeSkipsOtherCharacters) {
  // Each one is reported (seen at the console, see the end-to-end tests).
  EXPECT_EQ(ParseTime("1x:3y0"), 90);
  EXPECT_EQ(ParseTime("1.30"), 130);
}

TEST(TimeText, LevelBaseIsMinutesOrMinutesAndSeconds) {
  struct Case {
    const char* word;
    int ok;
    int centiseconds;
  };
  const Case cases[] = {
      {"5", 1, 30000}, {"0:10", 1, 1000}, {"0:30", 1, 3000}, {"40", 1, 240000}, {"1:05", 1, 6500},
      {"0", 1, 0},     {"", 0, 0},        {"x", 0, 0},       {"5m", 0, 0},      {":30", 0, 0},
      {"1:", 0, 0},    {"-5", 0, 0},      {"1:2:3", 0, 0},
  };
  for (const auto& c : cases) {
    int cs = -1;
    EXPECT_EQ(LevelBaseTime(c.word, &cs), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(cs, c.centiseconds) << c.word;
    }
  }
}

TEST(TimeText, IncrementsAreDecimalSeconds) {
  struct Case {
    const char* word;
    int ok;
    int centiseconds;
  };
  const Case cases[] = {
      {"3", 1, 300},        {"0.1", 1, 10}, {"0", 1, 0},           {".5", 1, 50},
      {"2.25", 1, 225},     {"", 0, 0},     {"-1", 0, 0},          {"1.2.3", 0, 0},
      {"1s", 0, 0},         {".", 0, 0},    {"86400", 1, 8640000}, {"86401", 0, 0},
      {"4294967295", 0, 0}, {"+1", 0, 0},   {"nan", 0, 0},
  };
  for (const auto& c : cases) {
    int cs = -1;
    EXPECT_EQ(DecimalSeconds(c.word, &cs), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(cs, c.centiseconds) << c.word;
    }
  }
}

TEST(TimeText, HoursAndMinutes) {
  EXPECT_STREQ(DisplayHHMM(0), "  0:00");
  EXPECT_STREQ(DisplayHHMM(180000), "  0:30");
  EXPECT_STREQ(DisplayHHMM(540000), "  1:30");
  EXPECT_STREQ(DisplayHHMM(5999), "  0:00");
  EXPECT_STREQ(DisplayHHMM(3600000u * 12), "120:00");
}
