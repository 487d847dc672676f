// The block cache every probe reads through: 8192-byte blocks of table files,
// plain or compressed, shared by all search threads, the least recently used
// block evicted when a new one is needed.
//
// Hits take no lock. A hit walks its bucket's chain with atomic loads, reads
// the byte and notes the use in the entry (a stamp, written only when it
// changes, so hot entries are not bounced between processors). Misses work
// under spin locks in a fixed order: a bucket before the recency list; a table
// side before the decode pool; a side never with a bucket or the list. The
// recency list is kept in the order of each entry's last link; an eviction
// first moves entries used since their link to their place by last use, so
// the block evicted is still the one used longest ago. Uses are stamped on
// the monotonic clock in memory of the using thread's own, so a hit writes
// nothing another processor reads. An evicted entry is
// reused only after every reader that might still see it has left (each
// reader announces itself in a slot of its own), so no hit ever reads a block
// that is being replaced.
#pragma once

#include <atomic>
#include <cstdint>

#include "egtb/descriptors.h"

constexpr int kTbNoValue = 32767;  // a table value that cannot be had
constexpr int kTbBlockSize = 8192;
constexpr int kTbEntryDataSize = kTbBlockSize + kCompOutputSlack;
// Bytes of caller memory per cache entry: the block with its slack and the
// room its record once took, so the same memory gives the same entry count.
constexpr uint64_t kTbBytesPerEntry = 8284;
constexpr int kTbDecodeBlocks = 8;
constexpr int kTbBlocksPerExtent = 1 << 18;

struct TbCacheEntry {
  int32_t table_id;
  int32_t side;
  uint32_t block;
  int32_t valid_bytes;  // bytes the file gave for this block
  TbBucket* bucket;     // the chain the entry is in
  std::atomic<TbCacheEntry*> bucket_next;
  TbCacheEntry* bucket_prev;  // under the bucket lock
  TbCacheEntry* lru_older;    // under lockLRU; also the free list
  TbCacheEntry* lru_newer;
  uint64_t link_stamp;  // clock when linked into the recency list
  // Clock of the last use noted under the bucket lock; hits of threads with
  // a reader slot note theirs in the slot's own stamps.
  std::atomic<uint64_t> last_use;
  uint8_t* block_data;
};

// Installs a cache in `buffer` of `bytes` bytes (the caller keeps the memory
// while it is installed). False, and no cache, for 55 bytes or fewer.
bool FTbSetCacheSize(void* buffer, uint64_t bytes);
void VTbClearCache();
void VTbCloseFiles();
void VTbCloseFile(int id, int side);
// Number of cache entries (0: no cache).
int TbCacheEntries();

// The table value at `index` of a side (32767 when it cannot be had).
int L_TbtProbeTable(int id, int side, uint64_t index);
// The byte at `position` of block `block`, -128..127, or 32767 on failure.
int TbtProbeTable(int id, int side, uint32_t block, int position);

// Frees the decode pool; allocates its missing blocks (0 or an error code).
void VTbFreeDecodeBlocks();
int ITbAllocDecodeBlocks();

// For tests and the benchmark: blocks asked of the files since start-up, and
// the copies of one block in the cache (never more than one).
uint64_t TbBlocksRead();
int TbCacheCopies(int id, int side, uint32_t block);
