// The start values of the settings the book subsystem owns: the book
// directory, the choice and learning settings and the PGN tags. Each test
// runs in a process of its own, so these are the values before any command.
#include <gtest/gtest.h>

#include <string>

#include "book/book_settings.h"
#include "book/pgn_tags.h"

TEST(SettingDefaults, BookChoiceAndLearning) {
  EXPECT_EQ(std::string(book_path), ".");
  EXPECT_EQ(learning, 7);
  EXPECT_EQ(book_selection_width, 5);
  EXPECT_FLOAT_EQ(book_weight_freq, 1.0f);
  EXPECT_FLOAT_EQ(book_weight_eval, 0.1f);
  EXPECT_FLOAT_EQ(book_weight_learn, 1.0f);
}

TEST(SettingDefaults, PgnTags) {
  const struct {
    const char* tag;
    const char* value;
  } cases[] = {
      {pgn_event, "?"},
      {pgn_site, "?"},
      {pgn_date, "????.??.??"},
      {pgn_round, "?"},
      {pgn_white, "unknown"},
      {pgn_white_elo, ""},
      {pgn_black, "Bramik 22.0 QX"},
      {pgn_black_elo, ""},
      {pgn_result, "*"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(c.tag), c.value);
}
