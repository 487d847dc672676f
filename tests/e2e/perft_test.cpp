// "perft" through the real binary: the output format, published counts, and
// the depth bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "run_engine.h"

using e2e::Replies;
using e2e::RunEngine;

namespace {
// The count of a "total moves=N  time=T" reply; -1 when the reply has another form.
long long PerftCount(const std::string& reply) {
  static const std::regex form("total moves=(\\d+)  time=\\d+\\.\\d\\d\n");
  std::smatch m;
  if (!std::regex_match(reply, m, form)) return -1;
  return std::stoll(m[1]);
}
}  // namespace

TEST(Perft, CountsTheStartPosition) {
  const auto run = RunEngine("perft 1\nperft 2\nperft 3\nperft 4\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 4u) << run.out;
  const long long expected[] = {20, 400, 8902, 197281};
  for (int i = 0; i < 4; i++) EXPECT_EQ(PerftCount(replies[i]), expected[i]) << replies[i];
}

TEST(Perft, CountsSetUpPositions) {
  struct Case {
    const char* setup;
    int depth;
    long long count;
  };
  const Case cases[] = {
      // castling, en passant, promotions and pins in one position
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 4, 43238},
      // White in check: only the moves that end it count
      {"4k3/8/8/8/8/8/4r3/4K3 w - -", 1, 3},
  };
  for (const auto& c : cases) {
    std::string input = "setboard ";
    input.append(c.setup).append("\nperft ").append(std::to_string(c.depth)).append("\nquit\n");
    const auto run = RunEngine(input);
    const auto replies = Replies(run.out);
    ASSERT_GE(replies.size(), 2u) << run.out;
    EXPECT_EQ(PerftCount(replies[1]), c.count) << c.setup;
  }
}

TEST(Perft, DepthBeyondThePlyLimitIsRefused) {
  // The per-ply arrays hold 64 levels; a deeper count would write past them.
  const auto run = RunEngine("perft 65\nperft 1000\nperft 99999999999\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 3u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(replies[i], "usage:  perft <maxply>\n") << i;
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Perft, LeavesTheGamePositionUnchanged) {
  const auto run = RunEngine("perft 3\nsavepos\nquit\n");
  const auto replies = Replies(run.out);
  ASSERT_GE(replies.size(), 2u);
  EXPECT_EQ(replies[1],
            "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\nFEN save complete.\n");
}
