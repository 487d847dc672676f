// The board drawing.
#include "board/display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/engine_fixture.h"

namespace {

std::string DrawBoard(const Position& p) {
  char* text = nullptr;
  size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  DisplayChessBoard(stream, p);
  // The stream has to be closed before `text` and `size` are read: open_memstream only brings them
  // up to date on a flush or close.
  std::fclose(stream);
  std::string result(text, size);
  // The buffer was allocated by the stream and belongs to the caller, so it is freed once the
  // string holds its own copy.
  std::free(text);
  return result;
}

TEST(Formatters, StartPositionBoard) {
  SetStartPosition();
  const std::string rule = "       +---+---+---+---+---+---+---+---+\n";
  // Rank 8 comes first. Black men stand in angle brackets, White men between dashes, and an empty
  // dark square such as b4 shows a dot.
  const std::string expected = "\n" + rule + "    8  |<R>|<N>|<B>|<Q>|<K>|<B>|<N>|<R>|\n" + rule +
                               "    7  |<P>|<P>|<P>|<P>|<P>|<P>|<P>|<P>|\n" + rule +
                               "    6  |   | . |   | . |   | . |   | . |\n" + rule +
                               "    5  | . |   | . |   | . |   | . |   |\n" + rule +
                               "    4  |   | . |   | . |   | . |   | . |\n" + rule +
                               "    3  | . |   | . |   | . |   | . |   |\n" + rule +
                               "    2  |-P-|-P-|-P-|-P-|-P-|-P-|-P-|-P-|\n" + rule +
                               "    1  |-R-|-N-|-B-|-Q-|-K-|-B-|-N-|-R-|\n" + rule +
                               "         a   b   c   d   e   f   g   h\n\n";
  EXPECT_EQ(DrawBoard(shared->blocks[0]->position), expected);
}

}  // namespace
