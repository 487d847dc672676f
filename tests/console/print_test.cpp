// Print: shown when its level meets display_options, copied to the log when
// the game is slow enough or the message is important.
#include "console/print.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/log_files.h"
#include "search/records.h"

namespace {
std::string FileText(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  int c;
  while ((c = std::fgetc(file)) != EOF) text += static_cast<char>(c);
  return text;
}
}  // namespace

TEST(Print, ShowsByLevelAndLogsByPace) {
  struct Case {
    int display_options, time_target, clock_left, level;
    bool shown, logged;
  };
  const Case cases[] = {
      {0xcff, 100, 0, 128, true, true},
      {0, 100, 0, 4095, false, true},  // not shown but still logged
      {0, 99, 6000, 4095, false, true},
      {0xcff, 99, 6000, 128, true, false},  // fast game: only level 4095 is logged
      {0xcff, 99, 6001, 128, true, true},
      {0xf40, 100, 0, 128, false, true},  // xboard's reduced set
      {0xf40, 100, 0, 64 | 128, true, true},
  };
  auto state = std::make_unique<SharedState>();
  SharedState* saved_shared = shared;
  std::FILE* saved_log = log_file;
  shared = state.get();
  for (const auto& c : cases) {
    shared->display_options = c.display_options;
    shared->time_target = c.time_target;
    shared->clock_left = c.clock_left;
    log_file = std::tmpfile();
    ASSERT_NE(log_file, nullptr);
    testing::internal::CaptureStdout();
    Print(c.level, "message %d\n", 7);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.shown ? "message 7\n" : "") << c.display_options << " " << c.level;
    EXPECT_EQ(FileText(log_file), c.logged ? "message 7\n" : "") << c.time_target << " " << c.level;
    std::fclose(log_file);
  }
  log_file = saved_log;
  shared = saved_shared;
}

TEST(Print, HighlightCallsReturnEmptyTexts) {
  const int saved = ansi;
  for (int on : {0, 1}) {
    ansi = on;
    EXPECT_STREQ(Reverse(), "");
    EXPECT_STREQ(Normal(), "");
  }
  ansi = saved;
}

TEST(HistoryRecord, RecordsSitAtTenBytesEach) {
  std::FILE* saved = history_file;
  history_file = std::tmpfile();
  ASSERT_NE(history_file, nullptr);
  WriteHistoryRecord(0, "e4");
  WriteHistoryRecord(19, "Nf6");        // Black's 10th move starts at byte 190
  WriteHistoryRecord(1, "Qxf7#+long");  // cut to nine characters, never into record 2
  WriteHistoryRecord(2, "d4");
  const std::string text = FileText(history_file);
  ASSERT_EQ(text.size(), 200u);
  EXPECT_EQ(text.substr(0, 10), "       e4\n");
  EXPECT_EQ(text.substr(10, 10), "Qxf7#+lon\n");
  EXPECT_EQ(text.substr(20, 10), "       d4\n");
  EXPECT_EQ(text.substr(190, 10), "      Nf6\n");
  char word[16];
  EXPECT_EQ(ReadHistoryRecord(19, word, sizeof word), 1);
  EXPECT_STREQ(word, "Nf6");
  EXPECT_EQ(ReadHistoryRecord(25, word, sizeof word), 0);  // past the end
  EXPECT_STREQ(word, "");
  std::fclose(history_file);
  history_file = saved;
}
