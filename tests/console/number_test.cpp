// The checked number reader every command uses: whole words only, inside
// the range asked for.
#include "console/number.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(Number, IntegersAreWholeWordsInRange) {
  struct Case {
    const char* word;
    bool ok;
    int64_t value;
  };
  // The int limits are paired with the first value beyond each, which must be refused rather than
  // wrapped or clamped. A sign is allowed once and only directly before digits; leading blanks,
  // hex and exponents are refused.
  const Case cases[] = {
      {"1000", true, 1000},
      {"-50", true, -50},
      {"+7", true, 7},
      {"0", true, 0},
      {"-0", true, 0},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"2147483648", false, 0},  // one past int
      {"-2147483649", false, 0},
      {"4294967295", false, 0},
      {"99999999999999999999999", false, 0},  // past 64 bits
      {"", false, 0},
      {"12a", false, 0},
      {"1.5", false, 0},
      {"-", false, 0},
      {"--1", false, 0},
      {" 5", false, 0},
      {"0x10", false, 0},
      {"nan", false, 0},
      {"inf", false, 0},
      {"1e5", false, 0},
  };
  for (const auto& c : cases) {
    // The start value matches no case, so an unwanted store on refusal shows up.
    int value = -12345;
    EXPECT_EQ(ReadInt(c.word, INT_MIN, INT_MAX, &value), c.ok) << c.word;
    EXPECT_EQ(value, c.ok ? c.value : -12345) << c.word;  // a refusal stores nothing
  }
  // The lowest 64-bit value has a magnitude one above the highest, so reading the digits as a
  // positive number and then negating would overflow. The same digits without the minus must fail.
  int64_t big = 0;
  EXPECT_TRUE(ReadInteger("-9223372036854775808", INT64_MIN, INT64_MAX, &big));
  EXPECT_EQ(big, INT64_MIN);
  EXPECT_FALSE(ReadInteger("9223372036854775808", INT64_MIN, INT64_MAX, &big));
  EXPECT_FALSE(ReadInteger(nullptr, 0, 1, &big));
}

// Both ends of the range are accepted and their neighbours refused; -1 against 0 to 10 checks that
// a well-formed negative number still obeys the lower limit.
TEST(Number, RangesAreInclusive) {
  int value = 0;
  EXPECT_TRUE(ReadInt("1", 1, 3, &value));
  EXPECT_TRUE(ReadInt("3", 1, 3, &value));
  EXPECT_FALSE(ReadInt("0", 1, 3, &value));
  EXPECT_FALSE(ReadInt("4", 1, 3, &value));
  EXPECT_FALSE(ReadInt("-1", 0, 10, &value));
}

// A digit is needed on at least one side of the point: ".5" and "5." pass, "." does not. Forms
// that strtod would take, such as nan, inf and hex floats, must be refused.
TEST(Number, DecimalsHaveDigitsAndAtMostOnePoint) {
  struct Case {
    const char* word;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"2.5", true, 2.5}, {".5", true, 0.5},   {"5.", true, 5.0},   {"-1", true, -1.0},
      {"0", true, 0.0},   {"nan", false, 0},   {"NaN", false, 0},   {"inf", false, 0},
      {"-inf", false, 0}, {"1e308", false, 0}, {"1.2.3", false, 0}, {".", false, 0},
      {"", false, 0},     {"0x1p3", false, 0}, {"1,5", false, 0},
  };
  for (const auto& c : cases) {
    double value = -7;
    EXPECT_EQ(ReadDecimal(c.word, -1e9, 1e9, &value), c.ok) << c.word;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.word;
    }
  }
  double value = 0;
  // Well formed but one above the upper limit of 1e9, so only the range check can refuse it.
  EXPECT_FALSE(ReadDecimal("1000000001", -1e9, 1e9, &value));
}

TEST(Number, SizesTakeUnitLettersAfterTheNumber) {
  struct Case {
    const char* word;
    bool ok;
    int64_t size;
  };
  // Unit letters work in either case and multiply when combined: 1KM is 1 * 1024 * 1048576. The
  // overflow case has digits that fit in 64 bits; only the multiplication by 1048576 goes past
  // them.
  const Case cases[] = {
      {"48K", true, 49152},
      {"48k", true, 49152},
      {"1m", true, 1048576},
      {"1M", true, 1048576},
      {"100000", true, 100000},
      {"1KM", true, int64_t{1024} * 1048576},
      {"16k", true, 16384},
      {"0", true, 0},
      {"K48", false, 0},
      {"-1M", false, 0},
      {"1G", false, 0},
      {"", false, 0},
      {"9999999999999M", false, 0},  // overflows 64 bits
      {"1.5M", false, 0},
  };
  for (const auto& c : cases) {
    int64_t size = -1;
    EXPECT_EQ(ReadSize(c.word, 1024, 1048576, 0, INT64_MAX, &size), c.ok) << c.word;
    if (c.ok) {
      EXPECT_EQ(size, c.size) << c.word;
    }
  }
  int64_t size = 0;
  EXPECT_TRUE(ReadSize("5K", 1000, 1000000, 0, INT64_MAX, &size));  // node rates count in 1000s
  EXPECT_EQ(size, 5000);
  // The range applies to the size after the unit: 3 would fit, but 3 * 1048576 = 3145728 is above
  // 2000000.
  EXPECT_FALSE(ReadSize("3M", 1024, 1048576, 0, 2000000, &size));
}
