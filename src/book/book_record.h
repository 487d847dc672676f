// The bytes of a book file and the records in memory. Every integer and
// float of a book file is little-endian whatever the host; the converters
// below are the only code that turns file bytes into values.
//
// Layout: a 131072-byte index of 32768 signed cluster offsets (one per
// bucket, -1 for none), the clusters (a signed count and that many 16-byte
// records sorted by key) in bucket order, and a 4-byte version stamp at the
// end. A record's key holds the bucket of the position before the move in its
// top 15 bits, so all moves of one position share one cluster.
//
// A book file is outside input: every read is bounded by the buffer and by
// the file's size, and whatever does not fit reads as "no book here".
#pragma once

#include <cstdint>
#include <cstdio>

using BookKey = uint64_t;

struct BookRecord {
  BookKey key;
  uint32_t status_played;  // bits 24-31 status, bits 0-23 played count or percentage
  float learn;             // learned value in pawns, White's view
};

constexpr int kBookBufferSize = 8000;     // the largest cluster any reader or writer handles
constexpr int kBookBuckets = 32768;       // 15 bits of the key
constexpr long kBookIndexBytes = 131072;  // 4 bytes per bucket
constexpr int kBookRecordBytes = 16;
constexpr int kBookStampBytes = 4;
constexpr uint32_t kPlayedMask = 0xffffff;  // the played bits of status_played
constexpr int kStatusShift = 24;

// Status bits: annotations and the results a move was seen with.
enum BookStatus : uint32_t {
  kBookBlunder = 0x01,    // "??"
  kBookMistake = 0x02,    // "?"
  kBookEqual = 0x04,      // "="
  kBookGood = 0x08,       // "!"
  kBookBrilliant = 0x10,  // "!!"
  kBookBlackWon = 0x20,
  kBookDrawn = 0x40,
  kBookWhiteWon = 0x80,
};

// The one cluster buffer that Book, BookPonderMove, LearnBook and the
// learn-clear command share (main thread only).
extern BookRecord book_buffer[kBookBufferSize];

// Scratch of the Out converters.
extern unsigned char convert_buff[8];

uint32_t BookIn32(const unsigned char* bytes);
float BookIn32f(const unsigned char* bytes);
uint64_t BookIn64(const unsigned char* bytes);
unsigned char* BookOut32(uint32_t value);
unsigned char* BookOut32f(float value);
unsigned char* BookOut64(uint64_t value);

// The key of a move: the position after it (with the mover's side random)
// in the low 48 bits, the position before it in the high 16.
inline BookKey BookKeyOf(uint64_t hash_before, uint64_t hash_after, uint64_t side_random) {
  return ((hash_after ^ side_random) & 0x0000ffffffffffffull) |
         (hash_before & 0xffff000000000000ull);
}
inline int BookBucket(uint64_t hash) { return static_cast<int>(hash >> 49); }

// A learned value as read: non-finite or absurd values (no learning writes
// them) count as 0.
float SaneLearn(float value);

// Reads `count` records at the file's position into `records`; false on a
// short read or a count outside 1..kBookBufferSize.
bool BookClusterIn(std::FILE* file, int count, BookRecord* records);
// Writes `count` records at the file's position; false when the write failed.
bool BookClusterOut(std::FILE* file, int count, const BookRecord* records);

// The cluster of `bucket` into `records` (room for kBookBufferSize): its
// record count, or 0 when the bucket has none or the file cannot hold what
// the index claims (offset outside the file, a count above the buffer or
// negative, a cluster past the end, a short read). *offset receives the
// cluster's offset (0 when none).
int BookReadCluster(std::FILE* file, int bucket, BookRecord* records, long* offset);
// The same for a cluster offset taken from elsewhere (learning's records).
int BookReadClusterAt(std::FILE* file, long offset, BookRecord* records);

// The first record of records[0..count) with `key`, or -1.
int BookFindKey(const BookRecord* records, int count, BookKey key);
