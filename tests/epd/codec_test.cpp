// The EPD text codec: the decoder's syntax rules, canonical encoding, the
// builders, the line reader's refusal of over-long lines, and a byte-for-byte
// round trip of EPD lines written by pgn-extract from real games.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "kit_support.h"
#include "outside_tools.h"
#include "support/games.h"

namespace {

class CodecTest : public KitTest {};

std::string EncodeLine(const char* line) {
  EPDRecord* epd = EPDDecode(line);
  if (!epd) return "<null>";
  char* text = EPDEncode(epd);
  std::string s = text;
  EPDMemoryFree(text);
  EPDReleaseEPD(epd);
  return s;
}

TEST_F(CodecTest, CanonicalEncoding) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/8/8 w - -", "8/8/8/8/8/8/8/8 w - -"},
      {"8/8/8/8/8/8/8/8 w - -   \n", "8/8/8/8/8/8/8/8 w - -"},
      {"rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR   W KQkq c6 id x1;bm Nf3 d4;",
       "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 bm Nf3 d4; id x1;"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - hmvc 0; fmvn 1;",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - fmvn 1; hmvc 0;"},
      {"8/8/8/8/8/8/8/8 w - - noop;", "8/8/8/8/8/8/8/8 w - - noop;"},
      {"8/8/8/8/8/8/8/8 w - - id \"a; b\";", "8/8/8/8/8/8/8/8 w - - id \"a; b\";"},
      {"8/8/8/8/8/8/8/8 w - - bm e4 d4 Nf3;", "8/8/8/8/8/8/8/8 w - - bm Nf3 d4 e4;"},
      {"8/8/8/8/8/8/8/8 w - - am h3 a3; pm h3 a3;", "8/8/8/8/8/8/8/8 w - - am a3 h3; pm h3 a3;"},
      {"8/8/8/8/8/8/8/8 w - - c0 b; acd 3; c0 a;", "8/8/8/8/8/8/8/8 w - - acd 3; c0 b; c0 a;"},
      {"8/8/8/8/8/8/8/8 w - - c0 \"x\"y;", "8/8/8/8/8/8/8/8 w - - c0 \"x\" y;"},
      {"8/8/8/8/8/8/8/8 w - - id x;noop;", "8/8/8/8/8/8/8/8 w - - id x; noop;"},
      {"8/8/8/8/8/8/8/8 w - E3", "8/8/8/8/8/8/8/8 w - e3"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "4k3/8/8/8/8/8/8/R3K2R w KQ -"},
      {"8/8/8/8/8/8/8/8 w - - \"x\";", "<null>"},  // opcode must start with a word char
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeLine(c.in), c.out) << c.in;

  EPDRecord* epd = EPDDecode("8/8/8/8/8/8/8/8 w - -");
  ASSERT_NE(epd, nullptr);
  EXPECT_EQ(epd->actc, 0);
  EXPECT_EQ(epd->cast, 0);
  EXPECT_EQ(epd->epsq, -1);
  EXPECT_EQ(epd->head_eop, nullptr);
  EPDReleaseEPD(epd);
  epd = EPDDecode("8/8/8/8/8/8/8/8 w - - id \"q\";");
  ASSERT_NE(epd, nullptr);
  EXPECT_EQ(epd->head_eop->head_eov->kind, kEOVString);
  EPDReleaseEPD(epd);
}

TEST_F(CodecTest, MalformedLinesDecodeToNothing) {
  const char* bad[] = {
      "",
      "   ",
      "pppppppppp/8/8/8/8/8/8/8 w - -",
      "ppppppppp/8/8/8/8/8/8/8 w - -",
      "44p/8/8/8/8/8/8/8 w - -",
      "8/8/8/8/8/8/8 w - -",
      "8/8/8/8/8/8/8/8/8 w - -",
      "0/8/8/8/8/8/8/8 w - -",
      "9/8/8/8/8/8/8/8 w - -",
      "x7/8/8/8/8/8/8/8 w - -",
      "8/8/8/8/8/8/8/8",
      "8/8/8/8/8/8/8/8 ",
      "8/8/8/8/8/8/8/8 white - -",
      "8/8/8/8/8/8/8/8 x - -",
      "8/8/8/8/8/8/8/8 w QK -",
      "8/8/8/8/8/8/8/8 w KQx -",
      "8/8/8/8/8/8/8/8 w KK -",
      "8/8/8/8/8/8/8/8 w -",
      "8/8/8/8/8/8/8/8 w - e",
      "8/8/8/8/8/8/8/8 w - e9",
      "8/8/8/8/8/8/8/8 w - i3",
      "8/8/8/8/8/8/8/8 w - -x",
      "8/8/8/8/8/8/8/8 w - - bm e4",
      "8/8/8/8/8/8/8/8 w - - bm",
      "8/8/8/8/8/8/8/8 w - - bm e4 ",
      "8/8/8/8/8/8/8/8 w - - id \"open;",
      "8/8/8/8/8/8/8/8 w - - id x; c0",
      "8/8/8/8/8/8/8/8/ w - -",
      "/8/8/8/8/8/8/8/8 w - -",
  };
  for (const char* line : bad) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(EPDDecode(line), nullptr) << line;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << line;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << line;
  }
}

TEST_F(CodecTest, BuildersAndAddOp) {
  EPDRecord* epd = EPDDecode("8/8/8/8/8/8/8/8 w - - acd 1; acd 2; id x;");
  ASSERT_NE(epd, nullptr);
  EPDAddOpInt(epd, epdso_acd, 5000000000LL);
  // Only the first "acd" is replaced; the new one goes last.
  std::string order;
  for (EPDOperation* eop = epd->head_eop; eop; eop = eop->next)
    order += std::string(eop->opcode) + "=" + eop->head_eov->text + " ";
  EXPECT_EQ(order, "acd=2 id=x acd=5000000000 ");
  EPDAddOpSym(epd, epdso_id, "y");
  char* text = EPDEncode(epd);
  EXPECT_STREQ(text, "8/8/8/8/8/8/8/8 w - - acd 2; acd 5000000000; id y;");
  EPDMemoryFree(text);
  EPDReleaseEPD(epd);

  int16_t board[64];
  for (int16_t& sq : board) sq = cp_v0;
  board[4] = cp_wk;
  board[60] = cp_bk;
  board[36] = cp_bp;
  text = EPDGenBasic(board, c_b, 0, -1);
  EXPECT_STREQ(text, "4k3/8/8/4p3/8/8/8/4K3 b - -");
  EPDMemoryFree(text);
}

TEST_F(CodecTest, CurrentPositionRoundTripsThroughARecord) {
  ASSERT_TRUE(SetKitPosition("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  EPDRecord* epd = EPDGetCurrentPosition();
  EXPECT_EQ(epd->head_eop, nullptr);
  char* text = EPDEncode(epd);
  EXPECT_STREQ(text, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  EPDMemoryFree(text);
  EPDReleaseEPD(epd);
}

// A line longer than the reader's buffer used to arrive as several pieces,
// each decoded as a record of its own; it is refused whole now.
TEST_F(CodecTest, OverlongLinesAreRefusedWhole) {
  const std::string good = "8/8/8/8/8/8/8/8 w - - id x;";
  std::string longline = "8/8/8/8/8/8/8/8 w - - c0";
  while (longline.size() < 5000) longline += " 8/8/8/8/8/8/8/8";
  longline += ";";
  // A piece of the long line that would decode if it were split there.
  std::string tricky = std::string(kEPDLineSize - 1, ' ') + "8/8/8/8/8/8/8/8 w - - id y;";
  const std::string text = good + "\n" + longline + "\n" + tricky + "\n" + good;
  std::FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  char buffer[kEPDLineSize];
  std::vector<std::string> lines;
  int refused = 0;
  for (EPDLineRead r; (r = EPDReadLine(file, buffer)) != EPDLineRead::kEnd;) {
    if (r == EPDLineRead::kTooLong)
      refused++;
    else
      lines.push_back(buffer);
  }
  std::fclose(file);
  EXPECT_EQ(refused, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], good + "\n");
  EXPECT_EQ(lines[1], good);
}

// Lines written by an independent tool decode and encode back byte for byte.
TEST_F(CodecTest, RoundTripsPgnExtractOutput) {
  const std::string tool = outside::PgnExtract();
  // Sanitizer builds read one file, optimised builds two.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
  const std::vector<std::string> names = {"Fischer.pgn", "Tal.pgn"};
  const int min_lines = 100000;
#else
  const std::vector<std::string> names = {"Fischer.pgn"};
  const int min_lines = 50000;
#endif
  std::string files;
  for (const auto& name : names) {
    const std::string path = test_support::GamesFile(name);
    ASSERT_TRUE(test_support::HasGames(path));
    files += " " + outside::Quote(path);
  }
  if (tool.empty()) GTEST_SKIP() << "pgn-extract is not installed";
  int status = 0;
  const std::string out = outside::Capture(tool + " -s -Wepd" + files + " 2>/dev/null", &status);
  ASSERT_EQ(status, 0);
  std::istringstream in(out);
  std::string line;
  int lines = 0, mismatches = 0;
  while (std::getline(in, line)) {
    if (line.empty()) continue;  // games are separated by blank lines
    lines++;
    EPDRecord* epd = EPDDecode(line.c_str());
    if (!epd) {
      if (mismatches++ < 5) ADD_FAILURE() << "does not decode: " << line;
      continue;
    }
    char* text = EPDEncode(epd);
    // pgn-extract writes a blank pair inside "c0" where a tag is empty; the
    // canonical form has single blanks between operands (it quotes nothing,
    // so collapsing runs is safe), and every other byte must come back.
    std::string expected;
    for (char c : line)
      if (!(c == ' ' && !expected.empty() && expected.back() == ' ')) expected += c;
    if (expected != text && mismatches++ < 5) ADD_FAILURE() << line << "\n  became\n" << text;
    // The canonical text is a fixed point.
    if (EncodeLine(text) != text && mismatches++ < 5) ADD_FAILURE() << "not stable: " << text;
    // Its position is one the kit accepts.
    EPDRealize(epd);
    if (!EPDIsLegal() && mismatches++ < 5) ADD_FAILURE() << "refused as illegal: " << line;
    EPDMemoryFree(text);
    EPDReleaseEPD(epd);
  }
  EXPECT_GT(lines, min_lines);
  EXPECT_EQ(mismatches, 0);
  EPDReset();
}

}  // namespace
