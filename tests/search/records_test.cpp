/*
 * Checks how SetRootAlpha and SetRootBeta widen a root bound according to the fail bits, where the
 * highest bit set decides.
 */
#include "search/records.h"

#include <gtest/gtest.h>

TEST(RootWindow, WideningFollowsFailBits) {
  EXPECT_EQ(SetRootAlpha(0, 10), 10);
  EXPECT_EQ(SetRootAlpha(1, 10), -90);
  // The bits do not add up: 10 - 200 = -190, not 10 - 300.
  EXPECT_EQ(SetRootAlpha(2 | 1, 10), -190);
  EXPECT_EQ(SetRootAlpha(4 | 2, 10), -32769);
  EXPECT_EQ(SetRootBeta(8, 10), 110);
  EXPECT_EQ(SetRootBeta(16, 10), 210);
  EXPECT_EQ(SetRootBeta(32 | 8, 10), 32769);
}
