// Start-up's opening of the book files and the version check of book.bin.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::RunEngine;

namespace {
// A book.bin of an empty index whose last four bytes are the stamp.
std::string Book(int major, int minor) {
  std::string bytes(131072, '\xff');
  const uint32_t stamp = static_cast<uint32_t>(major) * 65536u + static_cast<uint32_t>(minor);
  for (int i = 0; i < 4; i++) bytes += static_cast<char>((stamp >> (8 * i)) & 0xff);
  return bytes;
}

// Start-up output from the EPD banner to the banner line.
std::string BookMessages(const e2e::EngineRun& run) {
  const std::string from = "EPD Kit revision date: 1996.04.21\n";
  const auto start = run.out.find(from);
  const auto end = run.out.find("\nBramik v22.0 QX");
  if (start == std::string::npos || end == std::string::npos) return "<missing>";
  return run.out.substr(start + from.size(), end - start - from.size());
}
}  // namespace

TEST(BookFiles, MessagesFollowWhichFilesOpen) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string messages;
  };
  const Case cases[] = {
      {{},
       "unable to open book file [./book.bin].\nbook is disabled\nunable to open book file "
       "[./books.bin].\n"},
      {{{"book.bin", Book(22, 0)}, {"books.bin", ""}}, ""},
      {{{"book.bin", Book(20, 17)}, {"books.bin", ""}, {"bookc.bin", ""}},
       "found computer opening book file [./bookc.bin].\n"},
      {{{"book.bin", Book(20, 16)}, {"books.bin", ""}},
       "\nERROR!  book.bin not made by version 20.17 or later\n"},
      {{{"book.bin", Book(19, 99)}},
       "unable to open book file [./books.bin].\n\nERROR!  book.bin not made by version 20.17 or "
       "later\n"},
      // too short to hold a stamp: no book
      {{{"book.bin", "ab"}, {"books.bin", ""}},
       "\nERROR!  book.bin not made by version 20.17 or later\n"},
  };
  for (const auto& c : cases) {
    EngineInput input;
    input.stdin_text = "quit\n";
    input.files = c.files;
    const auto run = RunEngine(input);
    EXPECT_EQ(BookMessages(run), c.messages) << c.files.size();
    EXPECT_EQ(run.exit_code, 0);
  }
}
