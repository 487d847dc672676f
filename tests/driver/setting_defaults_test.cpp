// The start values of the draw, resignation, console and rating settings and
// of the table directory. Each test runs in a process of its own, so these
// are the values before any command.
#include <gtest/gtest.h>

#include <string>

#include "book/book_settings.h"
#include "console/effects.h"
#include "driver/game_end.h"
#include "egtb/probe.h"

TEST(SettingDefaults, GameEndConsoleAndTables) {
  EXPECT_EQ(accept_draws, 1);
  EXPECT_EQ(resign, 9);
  EXPECT_EQ(resign_count, 5);
  EXPECT_EQ(draw_count, 5);
  EXPECT_EQ(offer_draws, 1);
  EXPECT_EQ(audible_alarm, 7);
  EXPECT_EQ(speech, 0);
  EXPECT_EQ(bramik_rating, 2500);
  EXPECT_EQ(opponent_rating, 2500);
  EXPECT_EQ(std::string(tb_path), "./TB");
}
