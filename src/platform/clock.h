// The engine's clock: centiseconds from the system's tick count, in the
// 32-bit form every time field of the search and the game keeps.
#pragma once

#include <cstdint>

// Centiseconds since the system started, wrapping after 2^32 centiseconds.
// Take the time between two readings with ClockDiff, never by subtracting
// signed values, so that a wrap between them does no harm.
uint32_t ReadClock();

// The clock value for a millisecond tick count (ReadClock without the system).
constexpr uint32_t ClockFromTicks(uint64_t ticks_ms) {
  return static_cast<uint32_t>(ticks_ms / 10);
}

// Centiseconds from reading `earlier` to reading `later`, right across a wrap.
constexpr int ClockDiff(uint32_t later, uint32_t earlier) {
  return static_cast<int>(later - earlier);
}
