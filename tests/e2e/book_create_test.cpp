// Book creation from the real game collection, checked against an
// independent tool: pgn-extract writes one EPD line per position of every
// game, from which the number of moves within the maximum ply and the number
// of distinct (position before, position after) pairs follow. The built file
// is then read byte by byte against the book layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_engine.h"
#include "support/games.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::ReadWholeFile;
using e2e::RunEngine;

namespace {

constexpr int kMaxPly = 60;
constexpr long kIndexBytes = 131072;

// The files of the collection a suite builds its book from: all of them for
// the counts and the layout, two players' (quicker to build in a sanitizer
// build) for playing and learning from the book.
std::vector<std::string> BookGames(bool whole) {
  if (!whole) return {"Fischer.pgn", "Tal.pgn"};
  return {std::begin(test_support::kGamesFiles), std::end(test_support::kGamesFiles)};
}

// Games in a PGN text as its tags count them: one "Site" tag each, as book
// creation counts them.
long TaggedGames(const std::string& pgn) {
  long games = 0;
  for (size_t at = pgn.find("[Site "); at != std::string::npos; at = pgn.find("[Site ", at + 1))
    games += at == 0 || pgn[at - 1] == '\n';
  return games;
}

std::string PgnExtract() {
  for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
    if (std::filesystem::exists(path)) return path;
  return "";
}

struct Oracle {
  long games = 0, moves = 0, beyond = 0, unique = 0, deepest = 0;
};

// The counts of a book of maxply kMaxPly, from pgn-extract's positions. Its
// en passant field is written only where a capture is possible, as the
// engine's keys hold it; the counters are dropped.
Oracle Count(const std::string& pgn_path, const std::filesystem::path& dir) {
  Oracle o;
  const std::string epd = (dir / "oracle.epd").string();
  const std::string command =
      PgnExtract() + " -s --nofauxep -Wepd -o " + epd + " " + pgn_path + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return o;
  std::ifstream in(epd, std::ios::binary);
  const std::string start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  std::set<std::pair<std::string, std::string>> pairs;
  std::string line, previous;
  long ply = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w[4];
    if (!(words >> w[0] >> w[1] >> w[2] >> w[3])) continue;
    const std::string position = w[0] + " " + w[1] + " " + w[2] + " " + w[3];
    if (position == start) {
      o.games++;
      ply = 0;
    } else if (++ply <= kMaxPly) {
      o.moves++;
      pairs.insert({previous, position});
      if (ply > o.deepest) o.deepest = ply;
    } else {
      o.beyond++;
    }
    previous = position;
  }
  o.unique = static_cast<long>(pairs.size());
  return o;
}

uint32_t U32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; i++)
    v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}
uint64_t U64(const std::string& bytes, size_t at) {
  return U32(bytes, at) | static_cast<uint64_t>(U32(bytes, at + 4)) << 32;
}

// One build per test process, shared by the tests of a suite. Each test
// first checks that the games were there and the book was built, so that a
// missing file fails the test with its name.
template <bool kWhole>
class BuiltBook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string all;
    for (const auto& name : BookGames(kWhole)) all += ReadWholeFile(test_support::GamesFile(name));
    EngineInput input;
    input.files = {{"all.pgn", all}};
    input.stdin_text = "book create all.pgn 60\nquit\n";
    run_ = new EngineRun(RunEngine(input));
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }
  void SetUp() override {
    for (const auto& name : BookGames(kWhole))
      ASSERT_TRUE(test_support::HasGames(test_support::GamesFile(name)));
    ASSERT_GT(run_->File("book.bin").size(), static_cast<size_t>(kIndexBytes + 4))
        << "book create built no book.bin:\n"
        << run_->out;
  }
  static EngineRun* run_;
};
template <bool kWhole>
EngineRun* BuiltBook<kWhole>::run_ = nullptr;

using BookBuild = BuiltBook<true>;
using BookPlay = BuiltBook<false>;

}  // namespace

TEST_F(BookBuild, StatisticsMatchAnIndependentCount) {
  ASSERT_FALSE(PgnExtract().empty()) << "pgn-extract is not installed (make deps-test)";
  const Oracle o = Count(run_->Path("all.pgn").string(), run_->dir->path());
  ASSERT_EQ(o.games, TaggedGames(run_->File("all.pgn")));
  std::ostringstream expected;
  expected << "\n\nparsed " << o.moves << " moves (" << o.games << " games).\n"
           << "found 0 errors during parsing.\n"
           << "discarded " << o.beyond << " moves (maxply=60).\n"
           << "discarded 0 moves (minplayed=0).\n"
           << "discarded 0 moves (win/lose=0.0%).\n"
           << "book contains " << o.unique << " unique positions.\n"
           << "deepest book line was " << o.deepest << " plies.\n";
  EXPECT_NE(run_->out.find(expected.str()), std::string::npos) << run_->out;
  EXPECT_TRUE(
      std::regex_search(run_->out, std::regex("longest cluster of moves was [0-9]+\\.\ntime used:  "
                                              "[ 0-9]{3}[.:][0-9]{2} elapsed\\.\n")))
      << run_->out;
  EXPECT_NE(run_->out.find("parsing pgn move file (100k moves/dot)\n.......S  <done>\n"
                           "merging sorted files (1) (100k/dot)\n......."),
            std::string::npos)
      << run_->out;
  EXPECT_EQ(run_->exit_code, 0);
}

TEST_F(BookBuild, FileLayoutByteByByte) {
  const std::string book = run_->File("book.bin");
  ASSERT_GT(book.size(), static_cast<size_t>(kIndexBytes + 4));
  // The version stamp: 22.0.
  EXPECT_EQ(U32(book, book.size() - 4), 22u * 65536u);
  long expected_offset = kIndexBytes, records = 0, played = 0, longest = 0;
  for (int bucket = 0; bucket < 32768; bucket++) {
    const int32_t entry = static_cast<int32_t>(U32(book, 4 * bucket));
    if (entry == -1) continue;
    // Clusters follow each other in bucket order, the first behind the index.
    ASSERT_EQ(entry, expected_offset) << "bucket " << bucket;
    const int32_t count = static_cast<int32_t>(U32(book, entry));
    ASSERT_GE(count, 1);
    ASSERT_LE(count, 8000);
    uint64_t last_key = 0;
    for (int i = 0; i < count; i++) {
      const size_t at = static_cast<size_t>(entry) + 4 + 16 * i;
      const uint64_t key = U64(book, at);
      EXPECT_EQ(static_cast<int>(key >> 49), bucket);
      if (i) {
        EXPECT_GT(key, last_key) << "keys sorted and unique";
      }
      last_key = key;
      const uint32_t status_played = U32(book, at + 8);
      EXPECT_NE(status_played >> 24 & 0xe0, 0u) << "every move carries a result";
      played += status_played & 0xffffff;
      EXPECT_EQ(U32(book, at + 12), 0u) << "learned value 0.0";
    }
    records += count;
    if (count > longest) longest = count;
    expected_offset = entry + 4 + 16L * count;
  }
  EXPECT_EQ(static_cast<size_t>(expected_offset + 4), book.size());
  // Every move parsed counts once; every record is one unique position.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run_->out, m, std::regex("parsed ([0-9]+) moves")));
  EXPECT_EQ(played, std::stol(m[1]));
  ASSERT_TRUE(std::regex_search(run_->out, m, std::regex("book contains ([0-9]+) unique")));
  EXPECT_EQ(records, std::stol(m[1]));
  ASSERT_TRUE(std::regex_search(run_->out, m, std::regex("longest cluster of moves was ([0-9]+)")));
  EXPECT_EQ(longest, std::stol(m[1]));
  // Nothing but the book is left behind.
  EXPECT_FALSE(std::filesystem::exists(run_->Path("book.bin.tmp")));
}

TEST_F(BookPlay, TheEnginePlaysTheCollectionsMoves) {
  const std::string book = run_->File("book.bin");
  // White: the first moves of the collection's games, and a predicted reply.
  EngineInput input;
  input.files = {{"book.bin", book}};
  input.stdin_text = "sd 1\nponder off\ngo\nquit\n";
  const auto white = RunEngine(input);
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(white.out, m, std::regex("               book moves \\{([^}]*)\\}\n")))
      << white.out;
  const std::string list = m[1];
  for (const char* move : {"e4", "d4", "Nf3", "c4"})
    EXPECT_NE(list.find(move), std::string::npos) << list;
  ASSERT_TRUE(std::regex_search(
      white.out, m,
      std::regex(
          "               book   0\\.0s    [ 0-9]{2}[0-9]%    ([a-zA-Z0-9]+) ([a-zA-Z0-9]+)\n")))
      << white.out;
  EXPECT_NE(list.find(m[1].str()), std::string::npos);
  EXPECT_NE(white.out.find("White(1): " + m[1].str() + " \n"), std::string::npos) << white.out;

  // Black after 1.e4: a reply the collection knows.
  input.stdin_text = "sd 1\nponder off\ne4\nquit\n";
  const auto black = RunEngine(input);
  ASSERT_TRUE(
      std::regex_search(black.out, m, std::regex("               book moves \\{([^}]*)\\}\n")))
      << black.out;
  const std::string replies = m[1];
  for (const char* move : {"c5", "e5", "e6", "c6"})
    EXPECT_NE(replies.find(move), std::string::npos) << replies;
  ASSERT_TRUE(std::regex_search(black.out, m, std::regex("Black\\(1\\): ([a-zA-Z0-9]+) \n")));
  EXPECT_NE(replies.find(m[1].str()), std::string::npos) << black.out;
}

TEST_F(BookPlay, ShowBookPrintsTheCandidateTables) {
  EngineInput input;
  input.files = {{"book.bin", run_->File("book.bin")}};
  input.stdin_text = "show book\nsd 1\nponder off\ngo\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("show book statistics\n"), std::string::npos);
  EXPECT_NE(run.out.find("  after screening, the following moves can be played\n"
                         "  move     played    %  score    learn    sortv   P%  P\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\n    e4  +[0-9]+ +[0-9]+ ")));
  EXPECT_NE(run.out.find("               moves considered {"), std::string::npos);
  EXPECT_NE(run.out.find("  move     played    %  score     sortv  P%  P\n"), std::string::npos);
}

TEST_F(BookPlay, LearningChangesOnlyLearnedValues) {
  const std::string before = run_->File("book.bin");
  // The engine plays both sides ("go" each move) from the book and on out of
  // it; the eleventh search out of book and the result both learn.
  EngineInput input;
  input.files = {{"book.bin", before}};
  input.stdin_text = "sd 2\nponder off\nbook width 1\n";
  for (int i = 0; i < 76; i++) input.stdin_text += "go\n";
  input.stdin_text += "result 0-1\nquit\n";
  const auto run = RunEngine(input);
  const std::string after = run.File("book.bin");
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(before.compare(0, kIndexBytes, after, 0, kIndexBytes), 0) << "index unchanged";
  long changed = 0;
  for (size_t i = 0; i < before.size(); i++) changed += before[i] != after[i];
  // Walk the clusters and compare everything but the learned values.
  for (int bucket = 0; bucket < 32768; bucket++) {
    const int32_t entry = static_cast<int32_t>(U32(before, 4 * bucket));
    if (entry == -1) continue;
    const int32_t count = static_cast<int32_t>(U32(before, entry));
    ASSERT_EQ(before.compare(entry, 4, after, entry, 4), 0);
    for (int i = 0; i < count; i++) {
      const size_t at = static_cast<size_t>(entry) + 4 + 16 * i;
      ASSERT_EQ(before.compare(at, 12, after, at, 12), 0) << "record at " << at;
    }
  }
  EXPECT_GT(changed, 0) << run.out;
  EXPECT_NE(run.out.find("LearnBook() executed\n"), std::string::npos) << run.out;
}

TEST_F(BookPlay, UnderXboardTheGameStartsFromTheBook) {
  EngineInput input;
  input.files = {{"book.bin", run_->File("book.bin")}};
  input.stdin_text = "xboard\nprotover 2\neasy\nnew\nst 1\ngo\nbk\nquit\n";
  const auto run = RunEngine(input);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("\nmove (e4|d4|Nf3|c4)\n"))) << run.out;
  // The predicted reply of the book move is the book hint.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("\n\t[a-hNBRQK][a-h1-8x]+\n\n"))) << run.out;
}

TEST_F(BookPlay, ARepetitionAtTheRootMeansNoBookMove) {
  // After 1.Nf3 Nf6 2.Ng1 Ng8 White's Nf3 would repeat the position after
  // 1.Nf3: no book move at all, though e4 and d4 are in the book.
  EngineInput input;
  input.files = {{"book.bin", run_->File("book.bin")}, {"g.pgn", "1. Nf3 Nf6 2. Ng1 Ng8\n"}};
  input.stdin_text = "read g.pgn\nsd 1\nponder off\ngo\nquit\n";
  const auto repeated = RunEngine(input);
  EXPECT_EQ(repeated.out.find("book moves {"), std::string::npos) << repeated.out;
  // Without the repetition the same position is in book.
  input.files[1].second = "1. e4 e5\n";
  const auto fresh = RunEngine(input);
  EXPECT_NE(fresh.out.find("book moves {"), std::string::npos) << fresh.out;
}
