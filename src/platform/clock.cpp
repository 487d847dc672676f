/*
 * Reads the platform's millisecond ticks as centiseconds: 12345 ms gives 1234.
 */
#include "platform/clock.h"

#include "platform/platform.h"

uint32_t ReadClock() { return ClockFromTicks(PlatformTickCountMs()); }
