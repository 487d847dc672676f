// Read and ReadInput on a command file: line ends, several lines from one
// read, the end of the file, and over-long lines.
#include "console/input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// Makes a command file with `content` the input.
void Feed(const std::string& content) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(content.data(), 1, content.size(), file);
  std::rewind(file);
  ReadClear();
  ReadFromStream(file);
}

std::string Next(int* result) {
  char line[kBufferSize];
  *result = Read(1, line);
  return line;
}
}  // namespace

TEST(Read, HandsOutLinesAndReportsTheEndOnce) {
  Feed("abc\r\nsecond\n\nlast");
  int result = 0;
  EXPECT_EQ(Next(&result), "abc ");  // the carriage return becomes a blank
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Next(&result), "second");
  EXPECT_EQ(Next(&result), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Next(&result), "last");  // a last line without newline
  EXPECT_EQ(result, 1);
  Next(&result);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(input_stream, stdin);
}

TEST(Read, CutsOverLongLinesAndKeepsTheNextOne) {
  const std::string long_line(5000, 'x');
  Feed(long_line + "\nnext\n" + std::string(600, 'y') + "\n");
  int result = 0;
  EXPECT_EQ(Next(&result), std::string(511, 'x'));
  EXPECT_EQ(Next(&result), "next");
  EXPECT_EQ(Next(&result), std::string(511, 'y'));
  Next(&result);
  EXPECT_EQ(result, -1);
}

TEST(Read, ManyLinesBeyondThePendingBufferAllArrive) {
  std::string content;
  for (int i = 0; i < 2000; i++) content += "line" + std::to_string(i) + "\n";
  Feed(content);
  int result = 0;
  for (int i = 0; i < 2000; i++) ASSERT_EQ(Next(&result), "line" + std::to_string(i));
  Next(&result);
  EXPECT_EQ(result, -1);
}

TEST(Read, NulBytesBecomeBlanks) {
  Feed(std::string("a\0b\n", 4));
  int result = 0;
  EXPECT_EQ(Next(&result), "a b");
  Next(&result);
  EXPECT_EQ(result, -1);
}
