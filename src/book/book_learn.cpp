#include "book/book_learn.h"

#include <algorithm>
#include <cmath>

#include "book/book_file.h"
#include "book/book_settings.h"
#include "console/print.h"

int book_learn_eval[kLearnScores];
int book_learn_depth[kLearnScores];
long learn_seekto[kLearnPositions];
BookKey learn_key[kLearnPositions];
int learn_nmoves[kLearnPositions];
int learn_positions_count = 0;

namespace {
constexpr int kLearnAtSearch = kLearnScores + 1;  // search learning acts at this search
constexpr int kMaxStoredPositions = kLearnPositions - 1;
constexpr int kMaxDepth = 19;
constexpr int kMaxScore = 600;

// Multipliers by rating class: a good score against a stronger opponent
// weighs most, a bad score against a weaker one weighs most.
constexpr float rating_mult_ut[11] = {0.25f,  0.2f,   0.15f,  0.1f,   0.05f, 0.025f,
                                      0.012f, 0.006f, 0.003f, 0.001f, 0.0f};
constexpr float rating_mult_t[11] = {0.00625f, 0.0125f, 0.025f, 0.05f, 0.075f, 0.1f,
                                     0.15f,    0.2f,    0.25f,  0.3f,  0.35f};

int RatingClass(int diff) {
  if (diff <= -1000) return 0;
  if (diff >= 1000) return 10;
  return diff / 200 + 5;
}

// Averages t into the record of `key` in the cluster at `offset`; false
// when the record is not there (the walk stops).
bool LearnInto(long offset, BookKey key, float t) {
  const int count = BookReadClusterAt(book_file, offset, book_buffer);
  if (count < 1) return false;
  const int i = BookFindKey(book_buffer, count, key);
  if (i < 0) return false;
  float& learn = book_buffer[i].learn;
  learn = std::fabs(learn) >= 0.0001f ? (learn + t) * 0.5f : t;
  if (std::fseek(book_file, offset + 4, SEEK_SET) != 0) return false;
  const bool written = BookClusterOut(book_file, count, book_buffer);
  std::fflush(book_file);
  return written;
}
}  // namespace

int LearnFunction(int value, int depth, int diff, int negative) {
  const int d = std::clamp(depth, 0, kMaxDepth);
  const int i = RatingClass(diff);
  const float m = static_cast<float>(d) * (negative ? rating_mult_t[i] : rating_mult_ut[i]);
  return static_cast<int>(static_cast<float>(std::clamp(value, -kMaxScore, kMaxScore)) * m);
}

void LearnRecordBookMove(long seekto, BookKey key, int nmoves) {
  if (learn_positions_count >= kMaxStoredPositions) return;
  learn_seekto[learn_positions_count] = seekto;
  learn_key[learn_positions_count] = key;
  learn_nmoves[learn_positions_count] = nmoves;
  learn_positions_count++;
}

void LearnBook(SearchState*, int, int value, int depth, int direct, int mode) {
  if (!book_file) return;
  if (!(learning & 1) && mode != kLearnResult) return;
  if (!(learning & 2) && mode == kLearnResult) return;
  const int n = shared->moves_out_of_book;
  if (mode == kLearnSearch) {
    if (n == 0) return;
    if (n <= kLearnScores) {
      book_learn_eval[n - 1] = value;
      book_learn_depth[n - 1] = depth;
      return;
    }
    if (n != kLearnAtSearch) return;
  }
  if (n <= 0) return;
  Print(128, "LearnBook() executed\n");
  learning &= mode == kLearnResult ? ~2 : ~1;
  const int m = std::min(n, kLearnScores);
  if (m < 2) return;

  // The best score when the game got no worse after its low point, else the
  // worst; with the deepest search that found it.
  int best = 0, worst = 0;
  for (int i = 1; i < m; i++) {
    if (book_learn_eval[i] > book_learn_eval[best]) best = i;
    if (book_learn_eval[i] < book_learn_eval[worst]) worst = i;
  }
  bool recovered = false;
  for (int i = worst; i < m; i++)
    recovered = recovered || book_learn_eval[i] == book_learn_eval[best];
  const int v = recovered ? book_learn_eval[best] : book_learn_eval[worst];
  int d = depth;
  for (int i = 0; i < m; i++)
    if (book_learn_eval[i] == v) d = std::max(d, book_learn_depth[i]);

  int learned = value;
  if (!direct) {
    learned = LearnFunction(v, d, bramik_rating - opponent_rating, v < 0);
    if (shared->engine_side == 0) learned = -learned;
  }

  // Only this game's positions take part; one without a choice (a single
  // book move) shares the value of the one before it.
  const int positions = std::min(learn_positions_count, kLearnPositions);
  int k = 0;
  for (int j = 0; j < positions; j++) k += learn_nmoves[j] >= 2;
  if (k == 0) return;  // no position with a choice: nothing to learn
  const float f = static_cast<float>(learned * 0.01) / static_cast<float>(k);
  int c = 0;
  for (int j = 0; j < positions; j++) {
    c += learn_nmoves[j] >= 2;
    if (learn_seekto[j] == 0) break;
    if (learn_seekto[j] < 0) continue;
    if (!LearnInto(learn_seekto[j], learn_key[j], static_cast<float>(c) * f)) break;
  }
}

bool LearnClear() {
  if (!book_file || !book_file_writable) return false;
  for (int bucket = 0; bucket < kBookBuckets; bucket++) {
    long offset = 0;
    const int count = BookReadCluster(book_file, bucket, book_buffer, &offset);
    if (count < 1) continue;
    for (int i = 0; i < count; i++) book_buffer[i].learn = 0.0f;
    if (std::fseek(book_file, offset + 4, SEEK_SET) != 0) return false;
    if (!BookClusterOut(book_file, count, book_buffer)) return false;
  }
  std::fflush(book_file);
  return true;
}
