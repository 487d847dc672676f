// Book learning: the scaling of a score, the choice of the score learned,
// and how the value is shared out over the game's book positions, written
// into a small book file.
#include "book/book_learn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../support/engine_fixture.h"
#include "book/book_file.h"
#include "book/book_settings.h"

TEST(BookLearn, ScalingOfAScore) {
  struct Case {
    int value, depth, diff, negative, expected;
  };
  const Case cases[] = {
      {60, 12, 0, 0, 18},      // 60 x 12 x 0.025
      {-60, 12, 0, 1, -72},    // -60 x 12 x 0.1
      {60, 25, 0, 0, 28},      // depth counts as 19: 28.5
      {900, 12, 0, 0, 180},    // the score counts as 600
      {-900, 1, 0, 1, -60},    // and as -600
      {100, 1, -999, 0, 20},   // class 1
      {100, 1, -1000, 0, 25},  // class 0
      {100, 1, 1000, 0, 0},    // class 10
      {100, 1, 999, 1, 30},    // class 9, the table of bad scores
      {100, -3, 0, 0, 0},      // a negative depth counts as 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(LearnFunction(c.value, c.depth, c.diff, c.negative), c.expected)
        << c.value << " " << c.depth << " " << c.diff;
}

namespace {

// A book of three clusters (buckets 1, 2, 3), one record each with the
// learned value given; the tables of the game point at them.
class LearnFile : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    file_ = std::tmpfile();
    std::vector<unsigned char> index(kBookIndexBytes, 0xff);
    std::fwrite(index.data(), 1, index.size(), file_);
    saved_book_ = book_file;
    saved_writable_ = book_file_writable;
    book_file = file_;
    book_file_writable = 1;
    learning = 7;
    shared->engine_side = 1;
    bramik_rating = opponent_rating = 2500;
    learn_positions_count = 0;
  }
  void TearDown() override {
    book_file = saved_book_;
    book_file_writable = saved_writable_;
    std::fclose(file_);
    learn_positions_count = 0;
    shared->moves_out_of_book = 0;
  }

  void AddPosition(int bucket, float learn, int nmoves) {
    std::fseek(file_, 0, SEEK_END);
    const long offset = std::ftell(file_);
    const BookRecord r{static_cast<BookKey>(bucket) << 49 | 7, 0x80000001u, learn};
    std::fwrite(BookOut32(1), 1, 4, file_);
    BookClusterOut(file_, 1, &r);
    std::fseek(file_, 4L * bucket, SEEK_SET);
    std::fwrite(BookOut32(static_cast<uint32_t>(offset)), 1, 4, file_);
    std::fflush(file_);
    LearnRecordBookMove(offset, r.key, nmoves);
  }

  float Learned(int bucket) {
    long offset = 0;
    BookRecord records[kBookBufferSize];
    EXPECT_EQ(BookReadCluster(file_, bucket, records, &offset), 1);
    return records[0].learn;
  }

  std::string Bytes() {
    std::fflush(file_);
    std::fseek(file_, 0, SEEK_END);
    std::string bytes(static_cast<size_t>(std::ftell(file_)), '\0');
    std::rewind(file_);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file_), bytes.size());
    return bytes;
  }

  std::FILE* file_ = nullptr;
  std::FILE* saved_book_ = nullptr;
  int saved_writable_ = 0;
};

}  // namespace

TEST_F(LearnFile, ResultIsSharedOutOverThePositionsWithAChoice) {
  // Positions with 3, 1 and 4 book moves and L = 30: k = 2, f = 0.15.
  AddPosition(1, 0.0f, 3);
  AddPosition(2, 0.0f, 1);
  AddPosition(3, 0.0f, 4);
  shared->moves_out_of_book = 2;
  LearnBook(tree, 1, 30, 0, 1, kLearnResult);
  const float f = static_cast<float>(30 * 0.01) / 2.0f;
  EXPECT_EQ(Learned(1), f);
  EXPECT_EQ(Learned(2), f);
  EXPECT_EQ(Learned(3), 2.0f * f);
  EXPECT_EQ(learning & 2, 0) << "result learning runs once per game";
  // A second result changes nothing.
  const std::string bytes = Bytes();
  LearnBook(tree, 1, -300, 0, 1, kLearnResult);
  EXPECT_EQ(Bytes(), bytes);
}

TEST_F(LearnFile, EarlierValuesAreAveragedAndTinyOnesReplaced) {
  AddPosition(1, 0.5f, 2);
  AddPosition(2, 0.00005f, 2);
  shared->moves_out_of_book = 3;
  LearnBook(tree, 1, 100, 0, 1, kLearnResult);
  const float f = static_cast<float>(100 * 0.01) / 2.0f;
  EXPECT_EQ(Learned(1), (0.5f + f) * 0.5f);
  EXPECT_EQ(Learned(2), 2.0f * f) << "0.00005 counts as never learned";
}

TEST_F(LearnFile, WithoutAChoiceNothingIsLearned) {
  AddPosition(1, 0.0f, 1);
  AddPosition(2, 0.0f, 1);
  const std::string bytes = Bytes();
  shared->moves_out_of_book = 4;
  LearnBook(tree, 1, 300, 0, 1, kLearnResult);
  EXPECT_EQ(Bytes(), bytes);
}

TEST_F(LearnFile, SearchLearningTakesTheWorstScoreWhenTheGameNeverRecovered) {
  struct Case {
    std::vector<int> scores;
    int learned_score;  // the score that is learned, at depth 12
  };
  const Case cases[] = {
      {{10, 50, 30, -20, 40}, -20},
      {{-30, 20, 10}, 20},
      {{5, 5, 5}, 5},
  };
  for (const Case& c : cases) {
    learn_positions_count = 0;
    std::fseek(file_, 0, SEEK_SET);
    AddPosition(1, 0.0f, 2);
    learning = 7;
    for (size_t i = 0; i < c.scores.size(); i++) {
      shared->moves_out_of_book = static_cast<int>(i) + 1;
      LearnBook(tree, 1, c.scores[i], 12, 0, kLearnSearch);
    }
    EXPECT_EQ(Learned(1), 0.0f) << "nothing learned before the eleventh search";
    LearnBook(tree, 1, 0, 0, 0, kLearnForce);
    const int v = c.learned_score;
    const int expected = LearnFunction(v, 12, 0, v < 0);
    EXPECT_EQ(Learned(1), static_cast<float>(expected * 0.01)) << v;
    EXPECT_EQ(learning & 1, 0);
  }
}

TEST_F(LearnFile, SearchLearningActsAtTheEleventhSearch) {
  AddPosition(1, 0.0f, 2);
  for (int n = 1; n <= 10; n++) {
    shared->moves_out_of_book = n;
    LearnBook(tree, 1, 100, 10, 0, kLearnSearch);
  }
  EXPECT_EQ(Learned(1), 0.0f);
  shared->moves_out_of_book = 11;
  LearnBook(tree, 1, -500, 10, 0, kLearnSearch);  // its own score is not stored
  EXPECT_EQ(Learned(1), static_cast<float>(LearnFunction(100, 10, 0, 0) * 0.01));
  // The engine as Black learns the negated value.
  learning = 7;
  learn_positions_count = 0;
  AddPosition(2, 0.0f, 2);
  shared->engine_side = 0;
  LearnBook(tree, 0, 0, 0, 0, kLearnForce);
  EXPECT_EQ(Learned(2), static_cast<float>(-LearnFunction(100, 10, 0, 0) * 0.01));
}
