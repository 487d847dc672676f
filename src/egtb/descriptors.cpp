#include "egtb/descriptors.h"

#include <cstring>
#include <vector>

#include "egtb/index/six_men_tables.h"
#include "egtb/index/tables.h"

CTbDesc rgtbdDesc[kTbCount];

namespace {

// The tables of up to five men that one file serves for both sides: the same
// pieces on both sides, no pawns. Every other table of up to five men has
// flags 0; the six-men rows carry their own flags.
constexpr const char* kSymmetricUpToFiveMen[] = {"kk", "knkn", "kbkb", "krkr", "kqkq"};

void SetStatic(int id, const IndexTable& row, uint8_t flags) {
  CTbDesc& d = rgtbdDesc[id];
  d.table_id = id;
  d.flags = flags;
  std::snprintf(d.name, sizeof d.name, "%s", row.name);
  for (int side = 0; side < 2; side++) {
    d.index_function[side] = row.index_function[side];
    d.entry_count[side] = row.entry_count[side];
  }
}

// The count tree as one array of nodes: a node is its limit m followed by
// m + 1 slots, each the offset of a child node or, at the last level, a table
// id (0 none, -id the colours exchanged).
std::vector<int32_t> count_tree;
bool fTbTableCreated = false;

constexpr int kTreeRootLimit = 4;  // men besides the kings

int32_t BuildSubtree(int limit, int levels_below) {
  const int32_t node = static_cast<int32_t>(count_tree.size());
  count_tree.push_back(limit);
  count_tree.resize(count_tree.size() + static_cast<size_t>(limit) + 1, 0);
  if (levels_below > 0)
    for (int i = 0; i <= limit; i++) {
      const int32_t child = BuildSubtree(limit - i, levels_below - 1);
      count_tree[static_cast<size_t>(node + 1 + i)] = child;
    }
  return node;
}

// The leaf slot of a material, or null when a count exceeds its node's limit.
int32_t* Leaf(const int* counts) {
  int32_t node = 0;
  for (int level = 0; level < kTbCounters; level++) {
    const int c = counts[level];
    if (c < 0 || c > count_tree[static_cast<size_t>(node)]) return nullptr;
    int32_t* slot = &count_tree[static_cast<size_t>(node + 1 + c)];
    if (level == kTbCounters - 1) return slot;
    node = *slot;
  }
  return nullptr;
}

}  // namespace

void VInitDescriptors() {
  static bool done = false;
  if (done) return;
  done = true;
  // Names, index functions and counts live with the index code, in id order.
  static_assert(kIndexTableCount == kTbFirstSixMen &&
                kTbFirstSixMen + kSixMenTableCount == kTbCount);
  for (int id = 0; id < kIndexTableCount; id++) {
    uint8_t flags = 0;
    for (const char* name : kSymmetricUpToFiveMen)
      if (std::strcmp(name, kIndexTables[id].name) == 0) flags = kTbSymmetric;
    SetStatic(id, kIndexTables[id], flags);
  }
  for (const SixMenTable& row : kSixMenTables)
    SetStatic(row.id, row.table, static_cast<uint8_t>(row.flags));
}

uint64_t TbExtentSize(int id) {
  return (rgtbdDesc[id].flags & kTbTwoByteEntries) ? kTbExtentTwoByte : kTbExtentOneByte;
}

int TbExtentCount(int id, int side) {
  const CTbDesc& d = rgtbdDesc[id];
  if (!(d.flags & kTbSplit)) return 1;
  const int shift = (d.flags & kTbTwoByteEntries) ? 30 : 31;
  const uint64_t extents = (d.entry_count[side] >> shift) + 1;
  return extents > kTbMaxExtents ? kTbMaxExtents : static_cast<int>(extents);
}

void VCreateEmptyTbTable() {
  if (fTbTableCreated) return;
  fTbTableCreated = true;
  count_tree.reserve(4096);
  BuildSubtree(kTreeRootLimit, kTbCounters - 1);
}

int IDescFindFromCounters(const int* counts) {
  if (!fTbTableCreated) return 0;
  const int32_t* slot = Leaf(counts);
  return slot ? *slot : 0;
}

const char* PchSetHalfCounters(int* counts, const char* text) {
  for (int i = 0; i < 5; i++) counts[i] = 0;
  for (; *text && *text != 'k'; text++) {
    switch (*text) {
      case 'n':
        counts[1]++;
        break;
      case 'b':
        counts[2]++;
        break;
      case 'r':
        counts[3]++;
        break;
      case 'q':
        counts[4]++;
        break;
      default:
        counts[0]++;
        break;
    }
  }
  return text;
}

void VSetCounters(int* counts, const char* name) {
  const char* rest = PchSetHalfCounters(counts, name + 1);  // after the first "k"
  PchSetHalfCounters(counts + 5, *rest ? rest + 1 : rest);
}

bool FRegisterTb(const CTbDesc* desc) {
  VCreateEmptyTbTable();
  int counts[kTbCounters];
  VSetCounters(counts, desc->name);
  int32_t* slot = Leaf(counts);
  if (!slot) return false;
  *slot = desc->table_id;
  if (desc->flags & kTbSymmetric) return true;
  int swapped[kTbCounters];
  for (int i = 0; i < 5; i++) swapped[i] = counts[i + 5], swapped[i + 5] = counts[i];
  slot = Leaf(swapped);
  if (!slot) return false;
  *slot = -desc->table_id;
  return true;
}

bool FRegisteredExtent(int id, int side, int extent) {
  if (rgtbdDesc[id].flags & kTbSymmetric) side = 0;
  const TbExtent& e = rgtbdDesc[id].extent[side][extent];
  return e.path && !e.disabled.load(std::memory_order_relaxed);
}

bool FRegistered(int id, int side) { return FRegisteredFun(id, side); }
