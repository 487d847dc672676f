// The registry of tables: one descriptor per table the engine knows (441, by
// table id), with its material, index functions, entry counts and layout, and
// the run-time state of its files and cache buckets; beside it the count tree
// that maps a position's material straight to a table id.
//
// The static fields are set once (VInitDescriptors). The run-time fields are
// reset and refilled by a registration run, which happens on the command
// thread while no search probes; search threads then read them without locks,
// except the open files (side lock) and the disabled marks (atomic).
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "egtb/compressed.h"
#include "egtb/index/squares.h"

constexpr int kTbCount = 441;  // ids 0 (the bare kings, never registered) to 440
constexpr int kTbFirstFourMen = 6;
constexpr int kTbFirstFiveMen = 36;
constexpr int kTbFirstSixMen = 146;
constexpr int kTbMaxExtents = 18;
constexpr int kTbBuckets = 32;  // per table side; block b lives in bucket b & 31
constexpr int kTbNameSize = 8;
// A directory name holds at most 1023 characters; a full path adds the file name.
constexpr int kTbDirectorySize = 1024;
constexpr int kTbPathSize = kTbDirectorySize + 32;

enum TbFlags : uint8_t {
  kTbSymmetric = 1,       // one file, the White-to-move one, serves both sides
  kTbTwoByteEntries = 2,  // else one byte per entry
  kTbSplit = 4,           // stored in extents of 2^31 (2^30) entries
};

// Extent sizes in entries.
constexpr uint64_t kTbExtentOneByte = uint64_t{1} << 31;
constexpr uint64_t kTbExtentTwoByte = uint64_t{1} << 30;

struct TbCacheEntry;

struct TbBucket {
  std::atomic<int32_t> lock{0};
  std::atomic<TbCacheEntry*> first{nullptr};  // chain, changed under the lock, read without
};

struct TbExtent {
  std::unique_ptr<char[]> path;          // null when the extent is not registered
  std::FILE* file = nullptr;             // opened on first use, under the side lock
  std::unique_ptr<decode_info> decoder;  // compressed files only
  // Set (under the side lock) when reading the file failed: the extent is not
  // asked again until the next registration run. A flag and not a freed name,
  // so that a thread still reading the name never touches freed memory.
  std::atomic<int32_t> disabled{0};
};

struct CTbDesc {
  int32_t table_id;
  uint8_t flags;
  IndexFunction index_function[2];  // White to move, Black to move
  char name[kTbNameSize];
  uint64_t entry_count[2];  // 0: no count known, no size check
  TbExtent extent[2][kTbMaxExtents];
  std::atomic<int32_t> side_lock[2];
  std::unique_ptr<TbBucket[]> bucket_directory[2];
  std::atomic<int32_t> live_extents[2];  // registered and not disabled
};

extern CTbDesc rgtbdDesc[kTbCount];

// Fills the static fields of every descriptor (names, flags, index functions,
// counts), once.
void VInitDescriptors();
// Number of extents of a side as its entry count asks for (1 when unsplit).
int TbExtentCount(int id, int side);
// Entries per extent of a split table.
uint64_t TbExtentSize(int id);

// The count tree. Counts are, in order: White's pawns, knights, bishops,
// rooks, queens, then Black's.
constexpr int kTbCounters = 10;
void VCreateEmptyTbTable();
int IDescFindFromCounters(const int* counts);
void VSetCounters(int* counts, const char* name);
const char* PchSetHalfCounters(int* counts, const char* text);
bool FRegisterTb(const CTbDesc* desc);

// Whether a side (side 0 for a symmetric table) has a usable extent.
bool FRegistered(int id, int side);
bool FRegisteredExtent(int id, int side, int extent);
inline bool FRegisteredFun(int id, int side) {
  if (rgtbdDesc[id].flags & kTbSymmetric) side = 0;
  return rgtbdDesc[id].live_extents[side].load(std::memory_order_relaxed) > 0;
}
inline IndexFunction PfnIndCalcFun(int id, int side) { return rgtbdDesc[id].index_function[side]; }
