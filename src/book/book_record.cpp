/*
 * Moves clusters of book records between a book file and memory, with shifts doing the byte order.
 * A read by bucket takes the cluster offset from the index and then follows the same path as a
 * read by offset: check offset and count against the file size, then unpack the records. Reading
 * and writing share one static staging buffer, and the Out converters share another, so none of
 * this may run on two threads at once.
 */
#include "book/book_record.h"

#include <bit>
#include <cmath>

BookRecord book_buffer[kBookBufferSize];
unsigned char convert_buff[8];

namespace {
// Learned values are a few pawns at most; anything beyond this is damage.
constexpr float kLearnLimit = 1000.0f;

// Raw bytes pass through here because the file layout must not depend on how the host lays out
// BookRecord.
unsigned char staging[kBookBufferSize * kBookRecordBytes];

void Put(unsigned char* to, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; i++) to[i] = static_cast<unsigned char>(value >> (8 * i));
}
// Each byte is widened before the shift, since shifting a promoted int by 32 or more would be
// undefined.
uint64_t Get(const unsigned char* from, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; i++) value |= static_cast<uint64_t>(from[i]) << (8 * i);
  return value;
}

// Leaves the file positioned at its end, so callers must seek again before they read.
long FileSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
}

// Reads a little-endian signed 32-bit word at `offset`; false when it is
// not all there.
bool ReadWordAt(std::FILE* file, long offset, int32_t* value) {
  unsigned char bytes[4];
  if (std::fseek(file, offset, SEEK_SET) != 0) return false;
  if (std::fread(bytes, 1, 4, file) != 4) return false;
  *value = static_cast<int32_t>(BookIn32(bytes));
  return true;
}
}  // namespace

uint32_t BookIn32(const unsigned char* bytes) { return static_cast<uint32_t>(Get(bytes, 4)); }
float BookIn32f(const unsigned char* bytes) { return std::bit_cast<float>(BookIn32(bytes)); }
uint64_t BookIn64(const unsigned char* bytes) { return Get(bytes, 8); }
// The result points into convert_buff and lasts only until the next Out call; just the first four
// bytes are set here.
unsigned char* BookOut32(uint32_t value) {
  Put(convert_buff, value, 4);
  return convert_buff;
}
unsigned char* BookOut32f(float value) { return BookOut32(std::bit_cast<uint32_t>(value)); }
unsigned char* BookOut64(uint64_t value) {
  Put(convert_buff, value, 8);
  return convert_buff;
}

// The finite test is needed for NaN, which would pass the limit comparison because every ordered
// comparison with it is false.
float SaneLearn(float value) {
  if (!std::isfinite(value) || std::fabs(value) > kLearnLimit) return 0.0f;
  return value;
}

// Nothing is stored in `records` unless the whole cluster was read, so a short read leaves the
// caller's buffer as it was.
bool BookClusterIn(std::FILE* file, int count, BookRecord* records) {
  if (count < 1 || count > kBookBufferSize) return false;
  const size_t bytes = static_cast<size_t>(count) * kBookRecordBytes;
  if (std::fread(staging, 1, bytes, file) != bytes) return false;
  for (int i = 0; i < count; i++) {
    const unsigned char* r = staging + i * kBookRecordBytes;
    records[i].key = BookIn64(r);
    records[i].status_played = BookIn32(r + 8);
    records[i].learn = SaneLearn(BookIn32f(r + 12));
  }
  return true;
}

// Writes the records only: the count word in front of them is the caller's concern.
bool BookClusterOut(std::FILE* file, int count, const BookRecord* records) {
  if (count < 1 || count > kBookBufferSize) return false;
  for (int i = 0; i < count; i++) {
    unsigned char* r = staging + i * kBookRecordBytes;
    Put(r, records[i].key, 8);
    Put(r + 8, records[i].status_played, 4);
    Put(r + 12, std::bit_cast<uint32_t>(records[i].learn), 4);
  }
  const size_t bytes = static_cast<size_t>(count) * kBookRecordBytes;
  return std::fwrite(staging, 1, bytes, file) == bytes;
}

int BookReadClusterAt(std::FILE* file, long offset, BookRecord* records) {
  if (!file || offset < kBookIndexBytes) return 0;
  const long size = FileSize(file);
  int32_t count = 0;
  // A failed size query gives -1, which makes this test reject every offset. On success the file
  // stands just behind the count, where BookClusterIn starts reading.
  if (offset > size - 4 || !ReadWordAt(file, offset, &count)) return 0;
  if (count < 1 || count > kBookBufferSize) return 0;
  if (offset + 4 + static_cast<long>(count) * kBookRecordBytes > size) return 0;
  return BookClusterIn(file, count, records) ? count : 0;
}

int BookReadCluster(std::FILE* file, int bucket, BookRecord* records, long* offset) {
  *offset = 0;
  if (!file || bucket < 0 || bucket >= kBookBuckets) return 0;
  int32_t entry = 0;
  // Offset 0 would lie inside the index, so it counts as no cluster, just like -1.
  if (!ReadWordAt(file, 4L * bucket, &entry) || entry <= 0) return 0;
  const int count = BookReadClusterAt(file, entry, records);
  if (count > 0) *offset = entry;
  return count;
}

int BookFindKey(const BookRecord* records, int count, BookKey key) {
  for (int i = 0; i < count; i++)
    if (records[i].key == key) return i;
  return -1;
}
