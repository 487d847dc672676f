/*
 * Table test of BookVersionAccepted: stamps from 20.17 up must give 1, older ones 0.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "book/book_file.h"

TEST(BookVersion, AcceptsStampsFromVersion20Point17On) {
  struct Case {
    int major, minor, accepted;
  };
  const Case cases[] = {
      {22, 0, 1},  {20, 17, 1}, {20, 99, 1}, {21, 0, 1},
      {20, 16, 0}, {19, 99, 0}, {0, 0, 0},   {-1, 17, 0},
  };
  for (const auto& c : cases) {
    // Unsigned arithmetic keeps major -1 well defined; with minor 17 it becomes a negative stamp.
    const int32_t stamp = static_cast<int32_t>(static_cast<uint32_t>(c.major) * 65536u +
                                               static_cast<uint32_t>(c.minor));
    EXPECT_EQ(BookVersionAccepted(stamp), c.accepted) << c.major << "." << c.minor;
  }
}
