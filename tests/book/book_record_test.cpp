// Book file bytes: the little-endian converters, the record layout and the
// bounded cluster reads that make a damaged file read as "no book here".
#include "book/book_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes a 32-bit word with its lowest byte first, whatever the byte order of the machine, and
// without using the converters under test. A place beyond the end makes the string grow with zero
// bytes, so writing at kBookIndexBytes right after Index appends the cluster's count.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  for (int i = 0; i < 4; i++) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A book with an index of -1 entries and the given bucket pointing to
// `offset`, where a cluster of `count` words of records follows.
std::string Index(int bucket, int32_t offset) {
  // Four bytes of 0xff read as -1, the entry of a bucket without a cluster. Bucket n has its entry
  // at byte 4 * n.
  std::string bytes(kBookIndexBytes, '\xff');
  Put32(bytes, 4 * bucket, static_cast<uint32_t>(offset));
  return bytes;
}

// Returns an open temporary file positioned at its start; the caller closes it. The length comes
// from the string's size, so zero bytes inside are written too.
std::FILE* FileOf(const std::string& bytes) {
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

// A record is 16 bytes: the key in bytes 0 to 7, the status and play count in 8 to 11, the learned
// value in 12 to 15. The learned value is taken as raw bits so that a test can store patterns that
// are not usable numbers.
std::string Record(uint64_t key, uint32_t status_played, uint32_t learn_bits) {
  std::string r(16, '\0');
  for (int i = 0; i < 8; i++) r[i] = static_cast<char>(key >> (8 * i));
  Put32(r, 8, status_played);
  Put32(r, 12, learn_bits);
  return r;
}

// Copies the bit pattern; a plain conversion would change the value instead and turn 0.5 into 0.
uint32_t Bits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

}  // namespace

TEST(BookRecord, ConvertersAreLittleEndian) {
  const unsigned char bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  EXPECT_EQ(BookIn32(bytes), 0x04030201u);
  EXPECT_EQ(BookIn64(bytes), 0x8807060504030201ull);
  EXPECT_EQ(std::memcmp(BookOut32(0x04030201u), bytes, 4), 0);
  EXPECT_EQ(std::memcmp(BookOut64(0x8807060504030201ull), bytes, 8), 0);
  // 0.5 as an IEEE single is 0x3f000000, so the 0x3f comes last in little-endian order.
  const unsigned char half[4] = {0x00, 0x00, 0x00, 0x3f};
  EXPECT_EQ(BookIn32f(half), 0.5f);
  EXPECT_EQ(std::memcmp(BookOut32f(0.5f), half, 4), 0);
}

TEST(BookRecord, KeyTakesTheBucketFromThePositionBeforeTheMove) {
  const uint64_t before = 0xabcd000000000000ull | 0x1234;
  const uint64_t after = 0x1111222233334444ull;
  const uint64_t side = 0x00000000ffff0000ull;
  // The top 16 bits come from `before`, the other 48 from `after` with the side mixed in, which
  // gives 0xabcd2222cccc4444 here. Moves from one position thus share a bucket and are found by
  // reading a single cluster.
  const BookKey key = BookKeyOf(before, after, side);
  EXPECT_EQ(key >> 48, 0xabcdu);
  EXPECT_EQ(key & 0xffffffffffffull, (after ^ side) & 0xffffffffffffull);
  EXPECT_EQ(BookBucket(key), BookBucket(before));
}

TEST(BookRecord, ClusterReadsBackWhatWasWritten) {
  // Places the cluster directly behind the index: a count word, two records and a four-byte stamp.
  std::string bytes = Index(7, kBookIndexBytes);
  Put32(bytes, kBookIndexBytes, 2);
  bytes += Record(0x0000000000000005ull, 0x81000003u, Bits(-0.25f));
  bytes += Record(0x0000000000000009ull, 0x40000001u, 0);
  bytes += std::string(4, '\0');  // stamp
  std::FILE* file = FileOf(bytes);
  BookRecord records[kBookBufferSize];
  long offset = -5;
  ASSERT_EQ(BookReadCluster(file, 7, records, &offset), 2);
  EXPECT_EQ(offset, kBookIndexBytes);
  EXPECT_EQ(records[0].key, 5u);
  EXPECT_EQ(records[0].status_played, 0x81000003u);
  EXPECT_EQ(records[0].learn, -0.25f);
  EXPECT_EQ(BookFindKey(records, 2, 9), 1);
  EXPECT_EQ(BookFindKey(records, 2, 10), -1);
  EXPECT_EQ(BookReadCluster(file, 8, records, &offset), 0);  // index -1
  EXPECT_EQ(offset, 0);
  // Written back in place, the bytes are the same.
  std::fseek(file, kBookIndexBytes + 4, SEEK_SET);
  ASSERT_TRUE(BookClusterOut(file, 2, records));
  std::rewind(file);
  std::string back(bytes.size(), '\0');
  ASSERT_EQ(std::fread(back.data(), 1, back.size(), file), back.size());
  EXPECT_EQ(back, bytes);
  std::fclose(file);
}

TEST(BookRecord, DamagedFilesReadAsNoBook) {
  struct Case {
    const char* what;
    int32_t offset;
    int32_t count;
    size_t records;  // records actually present
  };
  // In each row one thing is wrong and the reader must answer 0. The last row promises five
  // records where two are present; the first asks for one more than the caller's array can hold.
  const Case cases[] = {
      {"count above the buffer", kBookIndexBytes, kBookBufferSize + 1, 2},
      {"negative count", kBookIndexBytes, -3, 2},
      {"zero count", kBookIndexBytes, 0, 2},
      {"offset past the end", 0x7fffff00, 1, 1},
      {"offset inside the index", 16, 1, 1},
      {"negative offset", -7, 1, 1},
      {"cluster longer than the file", kBookIndexBytes, 5, 2},
  };
  for (const Case& c : cases) {
    std::string bytes = Index(3, c.offset);
    Put32(bytes, kBookIndexBytes, static_cast<uint32_t>(c.count));
    for (size_t i = 0; i < c.records; i++) bytes += Record(i + 1, 1, 0);
    std::FILE* file = FileOf(bytes);
    BookRecord records[kBookBufferSize];
    // Starts at 1 so that the reset to 0 can be seen.
    long offset = 1;
    EXPECT_EQ(BookReadCluster(file, 3, records, &offset), 0) << c.what;
    EXPECT_EQ(offset, 0) << c.what;
    std::fclose(file);
  }
  // A file too short for its index.
  std::FILE* file = FileOf("\x10\x00\x00");
  BookRecord records[4];
  long offset = 0;
  // The index entry of bucket 0 needs four bytes and the file has fewer.
  EXPECT_EQ(BookReadCluster(file, 0, records, &offset), 0);
  std::fclose(file);
}

TEST(BookRecord, UnusableLearnedValuesCountAsZero) {
  const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -1e30f, 5000.0f};
  for (float v : values) {
    std::string bytes = Index(0, kBookIndexBytes);
    Put32(bytes, kBookIndexBytes, 1);
    bytes += Record(1, 1, Bits(v));
    std::FILE* file = FileOf(bytes);
    BookRecord records[1];
    long offset = 0;
    // The record itself still counts; just its learned value is replaced. A finite value out of
    // range, such as 5000, becomes 0 and is not clamped to a limit.
    ASSERT_EQ(BookReadCluster(file, 0, records, &offset), 1);
    EXPECT_EQ(records[0].learn, 0.0f) << v;
    std::fclose(file);
  }
  EXPECT_EQ(SaneLearn(0.75f), 0.75f);
}
