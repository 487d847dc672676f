// The centisecond clock wraps after 2^32 centiseconds; elapsed times taken
// with ClockDiff stay right across the wrap.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(Clock, IsTheTickCountInCentiseconds) {
  EXPECT_EQ(ClockFromTicks(0), 0u);
  EXPECT_EQ(ClockFromTicks(9), 0u);
  EXPECT_EQ(ClockFromTicks(12345), 1234u);
}

TEST(Clock, ElapsedTimeIsRightAcrossTheWrap) {
  // The tick count of the wrap point: 2^32 centiseconds in milliseconds.
  const uint64_t wrap_ms = (uint64_t{1} << 32) * 10;
  struct Case {
    uint64_t from_ms;
    uint64_t to_ms;
    int centiseconds;
  };
  const Case cases[] = {
      {1000, 3000, 200},
      {wrap_ms - 50, wrap_ms + 70, 12},  // across the wrap
      {wrap_ms - 10, wrap_ms, 1},
      {wrap_ms, wrap_ms + 100000, 10000},
      {wrap_ms * 3 - 5000, wrap_ms * 3 + 5000, 1000},
      // the old 32-bit millisecond count wrapped here: no jump now
      {(uint64_t{1} << 32) - 500, (uint64_t{1} << 32) + 500, 100},
  };
  for (const auto& c : cases) {
    const uint32_t from = ClockFromTicks(c.from_ms);
    const uint32_t to = ClockFromTicks(c.to_ms);
    EXPECT_EQ(ClockDiff(to, from), c.centiseconds) << c.from_ms;
  }
}

TEST(Clock, StampsStoredInSignedFieldsStillGiveTheElapsedTime) {
  // The time stamps of the shared record are signed 32-bit fields.
  const uint32_t before = 0xfffffff0u;
  const int32_t stored = static_cast<int32_t>(before);
  const uint32_t after = before + 40;  // wrapped to a small number
  EXPECT_EQ(ClockDiff(after, static_cast<uint32_t>(stored)), 40);
}

TEST(Clock, ReadClockMovesForward) {
  const uint32_t a = ReadClock();
  const uint32_t b = ReadClock();
  EXPECT_GE(ClockDiff(b, a), 0);
}
