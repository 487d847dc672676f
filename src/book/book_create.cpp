// Book creation: play every game of a PGN collection from its start, keep
// one sort record per move up to the maximum ply, sort the records in runs,
// merge the runs into key order, count games, results and annotations per
// key, filter, and write the book file.
//
// The new book is written to a temporary file beside the target and renamed
// over it only when everything succeeded: a failed or empty build never
// destroys the old book and what it has learned. Sort runs are anonymous
// temporary files, gone on every path.
#include "book/book_create.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/display.h"
#include "board/random.h"
#include "board/setboard.h"
#include "book/book_file.h"
#include "book/book_record.h"
#include "book/pgn.h"
#include "console/input.h"
#include "console/print.h"
#include "console/session.h"
#include "platform/clock.h"

namespace {

constexpr size_t kRunRecords = 4000000;       // records sorted in memory per run
constexpr int kMaxRuns = 99;                  // runs the merge tables hold
constexpr int kMergeBlock = 1000;             // records read from a run at a time
constexpr int kSortRecordBytes = 10;          // key, status, side and percentage
constexpr int kDotMoves = 100000;             // one progress mark per this many
constexpr int kLineMoves = 6000000;           // and a count per this many
constexpr int kMaxPercent = 127;              // 7 bits of a sort record
constexpr long kMaxFileOffset = 0x7fffffffL;  // index entries are signed 32-bit

struct SortRecord {
  uint64_t key;
  uint8_t status;
  uint8_t side_percent;  // bit 7 the mover (1 White), bits 0-6 the percentage
};

void PackSortRecord(const SortRecord& r, unsigned char* to) {
  for (int i = 0; i < 8; i++) to[i] = static_cast<unsigned char>(r.key >> (8 * i));
  to[8] = r.status;
  to[9] = r.side_percent;
}
SortRecord UnpackSortRecord(const unsigned char* from) {
  SortRecord r{0, from[8], from[9]};
  for (int i = 0; i < 8; i++) r.key |= static_cast<uint64_t>(from[i]) << (8 * i);
  return r;
}

// One sorted run in its temporary file and the block of it read so far.
struct Run {
  std::FILE* file = nullptr;
  unsigned char block[kMergeBlock * kSortRecordBytes];
  int left = 0;  // records of the block not delivered yet
  int next = 0;
  bool Fill() {
    const size_t n = std::fread(block, kSortRecordBytes, kMergeBlock, file);
    left = static_cast<int>(n);
    next = 0;
    return left > 0;
  }
};

struct Counters {
  int moves = 0, games = 0, errors = 0, discarded_maxply = 0, discarded_minplay = 0,
      discarded_winlose = 0, unique = 0, deepest = 0, longest_cluster = 0, capped = 0;
};

class Builder {
 public:
  Builder(SearchState* tree, int maxply, int minplay, double pct, bool counts)
      : tree_(tree), maxply_(maxply), minplay_(minplay), pct_(pct), counts_(counts) {}
  ~Builder() {
    for (std::FILE* run : runs_) std::fclose(run);
  }

  // Steps of the build; each returns false when the build must stop.
  bool Parse(std::FILE* pgn);
  bool Merge(std::FILE* out);
  void Report(unsigned elapsed) const;
  int moves() const { return counters_.moves; }

 private:
  bool WriteRun();
  void StartGame();
  bool PlayWord(std::FILE* pgn, char* word, int* item);
  void Progress(int count, const char* mark);
  bool WriteCluster(std::FILE* out);
  void Judge(uint64_t key, uint32_t status_played, int games, int wins, int losses);

  SearchState* tree_;
  int maxply_, minplay_;
  double pct_;
  bool counts_;
  Counters counters_;
  std::vector<SortRecord> records_;
  std::vector<std::FILE*> runs_;
  const char* schar_ = ".";
  // Game state while parsing.
  int result_bits_ = 0xa0, game_bits_ = 0xa0, ply_ = 0, side_ = 1, move_number_ = 1;
  int fen_seen_ = 0;
  // Merge state: the cluster being collected and the file offset.
  int32_t index_[kBookBuckets];
  BookRecord cluster_[kBookBufferSize];
  int cluster_count_ = 0, cluster_bucket_ = -1;
  long offset_ = kBookIndexBytes;
  bool write_failed_ = false, too_big_ = false;
};

bool Builder::WriteRun() {
  if (static_cast<int>(runs_.size()) >= kMaxRuns) {
    Print(kPrintAll, "ERROR!  more than %d sort runs, book not created.\n", kMaxRuns);
    return false;
  }
  std::sort(records_.begin(), records_.end(),
            [](const SortRecord& a, const SortRecord& b) { return a.key < b.key; });
  std::FILE* run = std::tmpfile();
  if (!run) {
    std::printf("ERROR.  unable to open sort output file\n");
    return false;
  }
  runs_.push_back(run);
  std::vector<unsigned char> bytes(records_.size() * kSortRecordBytes);
  for (size_t i = 0; i < records_.size(); i++)
    PackSortRecord(records_[i], bytes.data() + i * kSortRecordBytes);
  if (std::fwrite(bytes.data(), 1, bytes.size(), run) != bytes.size() || std::fflush(run) != 0) {
    std::printf("ERROR!  write failed, disk probably full.\n");
    return false;
  }
  std::rewind(run);
  records_.clear();
  schar_ = "S";
  return true;
}

void Builder::Progress(int count, const char* mark) {
  if (count % kDotMoves == 0) {
    std::printf("%s", mark);
    if (count % kLineMoves == 0) std::printf(" (%dk)\n", count / 1000);
    std::fflush(stdout);
  }
}

// Every game starts from the normal start unless its own FEN tag set up
// another position (the reader ran it as "setboard" then); such a game keeps
// the side to move the tag gave.
void Builder::StartGame() {
  if (pgn_fen_tags != fen_seen_) {
    fen_seen_ = pgn_fen_tags;
  } else {
    initial_position[0] = 0;
    InitializeChessBoard(&tree_->status[0]);
    wtm = 1;
  }
  tree_->repetition_count[0] = tree_->repetition_count[1] = 0;
  side_ = wtm;
  ply_ = 0;
  move_number_ = 1;
  game_bits_ = result_bits_;
}

// One move word of a game. False when the build must stop; *item is the
// next item when the word ended the game (an illegal move), else kPgnMove.
bool Builder::PlayWord(std::FILE* pgn, char* word, int* item) {
  *item = kPgnMove;
  int annotation = 0;
  if (char* mark = std::strpbrk(word, "?!")) {
    annotation = BookMask(mark);
    *mark = 0;
  }
  if (std::strpbrk(word, "$*")) return true;
  const bool number_or_result = std::strspn(word, "0123456789/-.*") == std::strlen(word);
  if (ply_ < maxply_ && !number_or_result) {
    const Move move = ReadNextMove(tree_, word, 0, side_);
    if (move > 0) {
      ply_++;
      counters_.moves++;
      if (ply_ > counters_.deepest) counters_.deepest = ply_;
      const uint64_t before = tree_->position.hash_key;
      MakeMoveRoot(tree_, move, side_);
      const int percent = std::clamp(pgn_suggested_percent, 0, kMaxPercent);
      records_.push_back({BookKeyOf(before, tree_->position.hash_key, wtm_random[side_]),
                          static_cast<uint8_t>(annotation | game_bits_),
                          static_cast<uint8_t>(side_ * 128 + percent)});
      if (records_.size() >= kRunRecords && !WriteRun()) return false;
      Progress(counters_.moves, schar_);
      if (counters_.moves % kDotMoves == 0) schar_ = ".";
      side_ = !side_;
      if (side_) move_number_++;
      return true;
    }
  }
  if (number_or_result) return true;
  if (ply_ >= maxply_) {
    counters_.discarded_maxply++;
    return true;
  }
  counters_.errors++;
  Print(kPrintAll, "ERROR!  move %d: %s is illegal (line %d)\n", move_number_, word,
        ReadPGN(pgn, kPgnLineNumber));
  int next = ReadPGN(pgn, kPgnSkipLine);
  DisplayChessBoard(stdout, tree_->position);
  while (next == kPgnMove) next = ReadPGN(pgn, kPgnNormal);
  if (next == kPgnEnd) std::printf("end-of-file reached\n");
  *item = next;
  return true;
}

bool Builder::Parse(std::FILE* pgn) {
  records_.reserve(1 << 16);
  initial_position[0] = 0;
  fen_seen_ = pgn_fen_tags;
  int item;
  do item = ReadPGN(pgn, kPgnNormal);
  while (item == kPgnMove);
  if (item == kPgnEnd) std::printf("end-of-file reached\n");
  while (item != kPgnEnd) {
    if (item == kPgnTag) {
      char name[16] = "", value[kPgnValueSize] = "";
      std::sscanf(buffer, "[%15s \"%127[^\"]", name, value);
      if (std::strcmp(name, "Site") == 0) {
        counters_.games++;
        result_bits_ = 0xa0;
      }
      if (std::strcmp(name, "Result") == 0) {
        if (std::strstr(value, "1-0"))
          result_bits_ = kBookWhiteWon;
        else if (std::strstr(value, "0-1"))
          result_bits_ = kBookBlackWon;
        else if (std::strstr(value, "1/2-1/2"))
          result_bits_ = kBookDrawn;
        else
          result_bits_ = 0xa0;
      }
      item = ReadPGN(pgn, kPgnNormal);
      continue;
    }
    StartGame();
    while (item == kPgnMove) {
      char word[kBufferSize];
      std::snprintf(word, sizeof word, "%s", buffer);
      if (!PlayWord(pgn, word, &item)) return false;
      if (item == kPgnMove) item = ReadPGN(pgn, kPgnNormal);
    }
  }
  if (!records_.empty() && !WriteRun()) return false;
  std::vector<SortRecord>().swap(records_);
  std::printf("S  <done>\n");
  return true;
}

// A key's statistics are complete: keep it or count why not.
void Builder::Judge(uint64_t key, uint32_t status_played, int games, int wins, int losses) {
  if (games < minplay_) {
    counters_.discarded_minplay++;
    return;
  }
  if (static_cast<double>(wins) < static_cast<double>(losses) * pct_) {
    counters_.discarded_winlose++;
    return;
  }
  if (counts_) {
    // The played count saturates at 24 bits instead of running into the status.
    const uint32_t played = std::min<uint32_t>((status_played & kPlayedMask) + games, kPlayedMask);
    status_played = (status_played & ~kPlayedMask) | played;
  }
  if (cluster_count_ >= kBookBufferSize) {
    counters_.capped++;
    return;
  }
  counters_.unique++;
  cluster_[cluster_count_++] = {key, status_played, 0.0f};
  if (cluster_count_ > counters_.longest_cluster) counters_.longest_cluster = cluster_count_;
}

bool Builder::WriteCluster(std::FILE* out) {
  if (cluster_count_ == 0) return true;
  const long size = 4 + static_cast<long>(cluster_count_) * kBookRecordBytes;
  if (offset_ + size + kBookStampBytes > kMaxFileOffset) {
    too_big_ = true;
    return false;
  }
  index_[cluster_bucket_] = static_cast<int32_t>(offset_);
  if (std::fwrite(BookOut32(static_cast<uint32_t>(cluster_count_)), 1, 4, out) != 4 ||
      !BookClusterOut(out, cluster_count_, cluster_)) {
    write_failed_ = true;
    return false;
  }
  offset_ += size;
  cluster_count_ = 0;
  return true;
}

bool Builder::Merge(std::FILE* out) {
  std::printf("merging sorted files (%d) (100k/dot)\n", static_cast<int>(runs_.size()));
  std::fflush(stdout);
  std::vector<Run> runs(runs_.size());
  for (size_t i = 0; i < runs.size(); i++) {
    runs[i].file = runs_[i];
    runs[i].Fill();
  }
  for (int32_t& entry : index_) entry = -1;
  // The clusters start behind the index, which is written last.
  static const unsigned char zeros[4096] = {};
  for (long n = 0; n < kBookIndexBytes; n += sizeof zeros)
    if (std::fwrite(zeros, 1, sizeof zeros, out) != sizeof zeros) write_failed_ = true;

  bool have = false;
  uint64_t key = 0;
  uint32_t status_played = 0;
  int games = 0, wins = 0, losses = 0, read = 0;
  for (;;) {
    // The run with the smallest next key; the lowest run wins ties.
    Run* best = nullptr;
    SortRecord r{};
    for (Run& run : runs) {
      if (!run.left) continue;
      const SortRecord candidate = UnpackSortRecord(run.block + run.next * kSortRecordBytes);
      if (!best || candidate.key < r.key) {
        best = &run;
        r = candidate;
      }
    }
    if (best) {
      best->next++;
      if (--best->left == 0) best->Fill();
      if (++read % kDotMoves == 0) Progress(read, ".");
    }
    if (have && (!best || r.key != key)) {
      Judge(key, status_played, games, wins, losses);
      if (!best || BookBucket(r.key) != cluster_bucket_) {
        if (!WriteCluster(out)) break;
      }
    }
    if (!best) break;
    const int percent = counts_ ? 0 : r.side_percent & 0x7f;
    const bool white_moved = r.side_percent & 0x80;
    const int won = white_moved ? kBookWhiteWon : kBookBlackWon;
    const int lost = white_moved ? kBookBlackWon : kBookWhiteWon;
    if (have && r.key == key) {
      games++;
      status_played |= static_cast<uint32_t>(r.status) << kStatusShift | percent;
    } else {
      have = true;
      key = r.key;
      cluster_bucket_ = BookBucket(key);
      games = 1;
      status_played = static_cast<uint32_t>(r.status) << kStatusShift | percent;
      wins = losses = 0;
    }
    wins += (r.status & won) != 0;
    losses += (r.status & lost) != 0;
  }
  if (too_big_) {
    Print(kPrintAll, "ERROR!  book would pass 2GB, too large for its index; not created.\n");
    return false;
  }
  if (!write_failed_) {
    // Index at the start, version stamp at the end.
    const int major = std::atoi(version);
    const char* dot = std::strchr(version, '.');
    const int minor = dot ? std::atoi(dot + 1) : 0;
    if (std::fwrite(BookOut32(static_cast<uint32_t>(major) * 65536u + static_cast<uint32_t>(minor)),
                    1, 4, out) != 4)
      write_failed_ = true;
    std::vector<unsigned char> bytes(kBookIndexBytes);
    for (int b = 0; b < kBookBuckets; b++)
      std::memcpy(bytes.data() + 4 * b, BookOut32(static_cast<uint32_t>(index_[b])), 4);
    if (std::fseek(out, 0, SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fflush(out) != 0)
      write_failed_ = true;
  }
  if (write_failed_) {
    std::printf("ERROR!  write failed, disk probably full.\n");
    return false;
  }
  if (counters_.capped)
    Print(kPrintAll, "ERROR!  %d moves dropped: a cluster holds at most %d moves.\n",
          counters_.capped, kBookBufferSize);
  return true;
}

void Builder::Report(unsigned elapsed) const {
  const Counters& c = counters_;
  Print(kPrintAll, "\n\nparsed %d moves (%d games).\n", c.moves, c.games);
  Print(kPrintAll, "found %d errors during parsing.\n", c.errors);
  Print(kPrintAll, "discarded %d moves (maxply=%d).\n", c.discarded_maxply, maxply_);
  Print(kPrintAll, "discarded %d moves (minplayed=%d).\n", c.discarded_minplay, minplay_);
  Print(kPrintAll, "discarded %d moves (win/lose=%.1f%%).\n", c.discarded_winlose, pct_ * 100);
  Print(kPrintAll, "book contains %d unique positions.\n", c.unique);
  Print(kPrintAll, "deepest book line was %d plies.\n", c.deepest);
  Print(kPrintAll, "longest cluster of moves was %d.\n", c.longest_cluster);
  char text[32];
  if (elapsed < 6000)
    std::snprintf(text, sizeof text, "%6.2f", elapsed / 100.0);
  else
    std::snprintf(text, sizeof text, "%3u:%02u", elapsed / 6000, elapsed / 100 % 60);
  Print(kPrintAll, "time used:  %s elapsed.\n", text);
}

bool IsBookName(const char* name, const char* book) {
  const char* base = std::strrchr(name, '/');
  return std::strcmp(base ? base + 1 : name, book) == 0;
}

// The game board goes back to the normal start once the build is over.
void ResetBoard(SearchState* tree) {
  initial_position[0] = 0;
  InitializeChessBoard(&tree->status[0]);
  wtm = 1;
  tree->repetition_count[0] = tree->repetition_count[1] = 0;
}

}  // namespace

int BookMask(const char* text) {
  int mask = 0;
  for (const char* c = text; *c; c++) {
    if (c[0] == '?' && c[1] == '?') {
      mask |= kBookBlunder;
      c++;
    } else if (c[0] == '?') {
      mask |= kBookMistake;
    } else if (c[0] == '=') {
      mask |= kBookEqual;
    } else if (c[0] == '!' && c[1] == '!') {
      mask |= kBookBrilliant;
      c++;
    } else if (c[0] == '!') {
      mask |= kBookGood;
    }
  }
  return mask;
}

void BookCreate(SearchState* tree, const char* book_name, const char* pgn_name,
                const BookCreateLimits& limits) {
  const int maxply = limits.maxply;
  const int minplay = limits.minplay;
  const double pct = limits.win_lose_percent * 0.01;
  char name[kBookNameSize], temp[kBookNameSize + 8];
  const char* suffix = std::strstr(book_name, ".bin") ? "" : ".bin";
  if (std::snprintf(name, sizeof name, "%s%s", book_name, suffix) >=
      static_cast<int>(sizeof name)) {
    Print(kPrintAll, "ERROR!  book file name %s is too long.\n", book_name);
    return;
  }
  std::snprintf(temp, sizeof temp, "%s.tmp", name);
  const bool counts = std::strstr(name, "book.bin") != nullptr;

  std::FILE* pgn = std::fopen(pgn_name, "r");
  if (!pgn) {
    std::printf("file %s does not exist.\n", pgn_name);
    std::fflush(stdout);
    return;
  }
  ReadPGN(nullptr, 0);
  std::FILE* out = std::fopen(temp, "wb+");
  if (!out) {
    Print(kPrintAll, "ERROR!  unable to create book file %s.\n", temp);
    std::fclose(pgn);
    ResetBoard(tree);
    return;
  }
  std::printf("parsing pgn move file (100k moves/dot)\n");
  std::fflush(stdout);
  const uint32_t start = ReadClock();
  auto* builder = new Builder(tree, maxply, minplay, pct, counts);
  bool ok = builder->Parse(pgn);
  if (pgn != stdin) std::fclose(pgn);
  if (ok && builder->moves() == 0) {
    std::printf("ERROR - empty input PGN file\n");
    ok = false;
  }
  ok = ok && builder->Merge(out);
  if (std::fclose(out) != 0 && ok) {
    std::printf("ERROR!  write failed, disk probably full.\n");
    ok = false;
  }
  if (ok && std::rename(temp, name) != 0) {
    Print(kPrintAll, "ERROR!  unable to replace %s.\n", name);
    ok = false;
  }
  if (!ok) {
    std::remove(temp);
  } else {
    builder->Report(static_cast<unsigned>(ClockDiff(ReadClock(), start)));
    // The new file replaces what was open under its name: the book files
    // open again as at start-up, or another name becomes the main book.
    if (IsBookName(name, "book.bin") || IsBookName(name, "books.bin") ||
        IsBookName(name, "bookc.bin")) {
      CloseBookFiles();
      OpenBookFiles();
    } else {
      if (book_file) std::fclose(book_file);
      book_file = std::fopen(name, "rb+");
      book_file_writable = book_file != nullptr;
    }
  }
  delete builder;
  std::fflush(stdout);
  ResetBoard(tree);
}
