#include "egtb/cache.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "platform/threads.h"

namespace {

// --- Spin locks: taken by an atomic exchange, released by a store. -------

// A short pause while waiting; after many, the processor is given up for a
// moment: the holder may be reading a file, or not running at all on a busy
// machine.
void Backoff(int* spins) {
  if (++*spins < 1000) {
    PlatformSpinPause();
  } else {
    std::this_thread::yield();
  }
}

void SpinLock(std::atomic<int32_t>& lock) {
  int spins = 0;
  while (lock.exchange(1, std::memory_order_acquire) != 0)
    while (lock.load(std::memory_order_relaxed) != 0) Backoff(&spins);
}
void SpinUnlock(std::atomic<int32_t>& lock) { lock.store(0, std::memory_order_release); }

// --- Cache state --------------------------------------------------------

std::unique_ptr<TbCacheEntry[]> entry_records;
// Each reader slot's own stamps of its last use of every entry, [slot][entry]:
// a hit writes only memory of its own thread, and an eviction takes the
// latest over all slots.
std::unique_ptr<std::atomic<uint64_t>[]> slot_stamps;
uint8_t* ptbcTbCache = nullptr;  // the caller's memory: the entries' data areas
int ctbcTbCache = 0;
TbCacheEntry* ptbcHead = nullptr;  // most recently linked
TbCacheEntry* ptbcTail = nullptr;  // least recently linked
TbCacheEntry* ptbcFree = nullptr;
std::atomic<int32_t> lockLRU{0};
std::atomic<int32_t> lockDecode{0};
std::unique_ptr<decode_block> rgpdbDecodeBlocks[kTbDecodeBlocks];
int decode_blocks_lent = 0;  // under lockDecode
// Recency is measured on the system's monotonic clock: one clock for all
// threads, read without any shared write, so hits need no counter of their own.
uint64_t NowStamp() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}
std::atomic<uint64_t> blocks_read{0};

// --- Readers ------------------------------------------------------------
//
// Each probing thread owns a slot whose sequence is odd while it walks a
// chain. An entry taken out of its chain is reused only after every slot that
// was odd then has moved on: readers that started later cannot find it, since
// the chain stores and the slot loads of the evicting thread and the slot
// store and chain loads of a reader are all sequentially consistent.

constexpr int kReaderSlots = 64;

struct alignas(64) ReaderSlot {
  std::atomic<uint64_t> sequence{0};
  std::atomic<int32_t> owner{0};
  int32_t index = 0;
};
ReaderSlot reader_slots[kReaderSlots];
std::atomic<int> reader_slots_used{0};  // slots ever handed out (a bound for the scan)

struct SlotLease {
  ReaderSlot* slot = nullptr;
  bool tried = false;
  ~SlotLease() {
    if (slot) slot->owner.store(0, std::memory_order_release);
  }
};
thread_local SlotLease lease;

// The calling thread's slot; null when all are taken (the thread then reads
// under the bucket lock, which is also safe).
ReaderSlot* MySlot() {
  if (!lease.tried) {
    lease.tried = true;
    for (int i = 0; i < kReaderSlots; i++) {
      int32_t free_slot = 0;
      if (reader_slots[i].owner.compare_exchange_strong(free_slot, 1)) {
        lease.slot = &reader_slots[i];
        lease.slot->index = i;
        int used = reader_slots_used.load();
        while (used < i + 1 && !reader_slots_used.compare_exchange_weak(used, i + 1)) {
        }
        break;
      }
    }
  }
  return lease.slot;
}

void WaitForReaders() {
  const int used = reader_slots_used.load(std::memory_order_seq_cst);
  for (int i = 0; i < used; i++) {
    const uint64_t seen = reader_slots[i].sequence.load(std::memory_order_seq_cst);
    int spins = 0;
    if (seen & 1)
      while (reader_slots[i].sequence.load(std::memory_order_acquire) == seen) Backoff(&spins);
  }
}

// --- Chains and the recency list -----------------------------------------

TbCacheEntry* FindInChain(const TbBucket& bucket, int id, int side, uint32_t block) {
  int steps = 0;
  for (TbCacheEntry* e = bucket.first.load(std::memory_order_seq_cst); e;
       e = e->bucket_next.load(std::memory_order_seq_cst)) {
    if (e->block == block && e->table_id == id && e->side == side) return e;
    // A lock-free walk over a chain that changes cannot loop for ever.
    if (++steps > ctbcTbCache) return nullptr;
  }
  return nullptr;
}

// Notes a hit: in the slot's own stamps, or (a thread without a slot, under
// the bucket lock) in the entry.
void Touch(TbCacheEntry* e, const ReaderSlot* slot) {
  const uint64_t now = NowStamp();
  if (slot) {
    const size_t at = static_cast<size_t>(slot->index) * static_cast<size_t>(ctbcTbCache) +
                      static_cast<size_t>(e - entry_records.get());
    slot_stamps[at].store(now, std::memory_order_relaxed);
  } else if (e->last_use.load(std::memory_order_relaxed) < now) {
    e->last_use.store(now, std::memory_order_relaxed);
  }
}

// The entry's last use, as far as any thread has noted it.
uint64_t LastUse(const TbCacheEntry* e) {
  uint64_t used = e->last_use.load(std::memory_order_relaxed);
  const size_t index = static_cast<size_t>(e - entry_records.get());
  const int slots = reader_slots_used.load(std::memory_order_relaxed);
  for (int s = 0; s < slots; s++) {
    const uint64_t t =
        slot_stamps[static_cast<size_t>(s) * static_cast<size_t>(ctbcTbCache) + index].load(
            std::memory_order_relaxed);
    if (t > used) used = t;
  }
  return used;
}

// Copies `count` bytes at `position`; false past the bytes the file gave.
bool CopyBytes(const TbCacheEntry* e, int position, int count, uint8_t* out) {
  if (position + count > e->valid_bytes) return false;
  std::memcpy(out, e->block_data + position, static_cast<size_t>(count));
  return true;
}

void LruUnlink(TbCacheEntry* e) {
  if (e->lru_newer)
    e->lru_newer->lru_older = e->lru_older;
  else
    ptbcHead = e->lru_older;
  if (e->lru_older)
    e->lru_older->lru_newer = e->lru_newer;
  else
    ptbcTail = e->lru_newer;
  e->lru_older = e->lru_newer = nullptr;
}

// Links `e` where its stamp belongs: newer than every entry of a stamp not
// above its own. Recently used entries land near the head, so the walk is short.
void LruInsertByStamp(TbCacheEntry* e) {
  TbCacheEntry* p = ptbcHead;
  while (p && p->link_stamp > e->link_stamp) p = p->lru_older;
  if (!p) {
    e->lru_newer = ptbcTail;
    e->lru_older = nullptr;
    if (ptbcTail)
      ptbcTail->lru_older = e;
    else
      ptbcHead = e;
    ptbcTail = e;
    return;
  }
  e->lru_older = p;
  e->lru_newer = p->lru_newer;
  if (p->lru_newer)
    p->lru_newer->lru_older = e;
  else
    ptbcHead = e;
  p->lru_newer = e;
}

// Under lockLRU: takes the entry used longest ago off the list, or null when
// every entry is held by a thread that is filling it.
TbCacheEntry* PickVictim() {
  int guard = 2 * ctbcTbCache + 2;
  while (TbCacheEntry* e = ptbcTail) {
    const uint64_t used = LastUse(e);
    LruUnlink(e);
    if (used <= e->link_stamp || --guard <= 0) return e;
    e->link_stamp = used;
    LruInsertByStamp(e);
  }
  return nullptr;
}

void ChainUnlink(TbBucket* bucket, TbCacheEntry* e) {
  TbCacheEntry* next = e->bucket_next.load(std::memory_order_relaxed);
  if (e->bucket_prev)
    e->bucket_prev->bucket_next.store(next, std::memory_order_seq_cst);
  else
    bucket->first.store(next, std::memory_order_seq_cst);
  if (next) next->bucket_prev = e->bucket_prev;
  // e->bucket_next stays: a reader standing on e still finds its way on.
}

void ReturnToFree(TbCacheEntry* e) {
  SpinLock(lockLRU);
  e->lru_older = ptbcFree;
  ptbcFree = e;
  SpinUnlock(lockLRU);
}

// A free entry, or the least recently used one taken out of the cache; null
// when every entry is in use.
TbCacheEntry* TakeEntry() {
  SpinLock(lockLRU);
  if (TbCacheEntry* e = ptbcFree) {
    ptbcFree = e->lru_older;
    SpinUnlock(lockLRU);
    return e;
  }
  TbCacheEntry* victim = PickVictim();
  SpinUnlock(lockLRU);
  if (!victim) return nullptr;
  TbBucket* bucket = victim->bucket;
  SpinLock(bucket->lock);
  ChainUnlink(bucket, victim);
  SpinUnlock(bucket->lock);
  WaitForReaders();
  return victim;
}

// --- Decode pool --------------------------------------------------------

decode_block* TakeDecodeBlock() {
  for (;;) {
    SpinLock(lockDecode);
    for (auto& slot : rgpdbDecodeBlocks)
      if (slot) {
        decode_block* block = slot.release();
        decode_blocks_lent++;
        SpinUnlock(lockDecode);
        return block;
      }
    const bool none_at_all = decode_blocks_lent == 0;
    SpinUnlock(lockDecode);
    if (none_at_all) return nullptr;
    // More threads decode than the pool holds: one comes back soon.
    std::this_thread::yield();
  }
}

void ReturnDecodeBlock(decode_block* block) {
  SpinLock(lockDecode);
  for (auto& slot : rgpdbDecodeBlocks)
    if (!slot) {
      slot.reset(block);
      break;
    }
  decode_blocks_lent--;
  SpinUnlock(lockDecode);
}

// --- Reading a block ----------------------------------------------------

void DisableExtent(CTbDesc& d, int side, TbExtent& x) {
  if (x.disabled.exchange(1, std::memory_order_relaxed) == 0)
    d.live_extents[side].fetch_sub(1, std::memory_order_relaxed);
}

// Fills the entry's data with block `block` of the side. False on failure;
// file errors disable the extent, broken data only fails this probe.
bool FillEntry(TbCacheEntry* e, int id, int side, uint32_t block) {
  CTbDesc& d = rgtbdDesc[id];
  uint32_t extent = 0, local = block;
  if (d.flags & kTbSplit) {
    extent = block >> 18;
    local = block & (kTbBlocksPerExtent - 1);
  }
  if (extent >= static_cast<uint32_t>(TbExtentCount(id, side))) return false;
  TbExtent& x = d.extent[side][extent];
  auto& side_lock = d.side_lock[side];
  blocks_read.fetch_add(1, std::memory_order_relaxed);
  SpinLock(side_lock);
  if (!x.path || x.disabled.load(std::memory_order_relaxed)) {
    SpinUnlock(side_lock);
    return false;
  }
  if (!x.file) {
    x.file = std::fopen(x.path.get(), "rb");
    if (!x.file) {
      // Perhaps out of file handles: close every table file once and retry.
      SpinUnlock(side_lock);
      VTbCloseFiles();
      SpinLock(side_lock);
      if (!x.file) x.file = std::fopen(x.path.get(), "rb");
      if (!x.file) {
        DisableExtent(d, side, x);
        SpinUnlock(side_lock);
        return false;
      }
    }
  }
  if (x.decoder) {
    decode_block* decoder_block = TakeDecodeBlock();
    if (!decoder_block) {
      SpinUnlock(side_lock);
      return false;
    }
    comp_init_block(decoder_block, kTbBlockSize, e->block_data);
    int error = comp_read_block(decoder_block, x.decoder.get(), x.file, static_cast<int>(local));
    if (CompErrorKindOf(error) == kCompReadError) DisableExtent(d, side, x);
    SpinUnlock(side_lock);
    if (!error)
      error = comp_decode_and_check_crc(decoder_block, x.decoder.get(),
                                        decoder_block->decoded_length, 0);
    e->valid_bytes = decoder_block->decoded_length;
    ReturnDecodeBlock(decoder_block);
    return error == 0;
  }
  if (std::fseek(x.file, static_cast<long>(local) * kTbBlockSize, SEEK_SET) != 0) {
    DisableExtent(d, side, x);
    SpinUnlock(side_lock);
    return false;
  }
  const size_t got = std::fread(e->block_data, 1, kTbBlockSize, x.file);
  if (got < static_cast<size_t>(kTbBlockSize) && std::ferror(x.file)) {
    std::clearerr(x.file);
    DisableExtent(d, side, x);
    SpinUnlock(side_lock);
    return false;
  }
  SpinUnlock(side_lock);
  // A short last block: only the bytes the file gave are answered from.
  e->valid_bytes = static_cast<int32_t>(got);
  return got > 0;
}

// Reads `count` bytes (1 or 2, inside one block) of a side's block.
bool CacheRead(int id, int side, uint32_t block, int position, int count, uint8_t* out) {
  TbBucket* directory = rgtbdDesc[id].bucket_directory[side].get();
  if (!ctbcTbCache || !directory) return false;
  TbBucket& bucket = directory[block & (kTbBuckets - 1)];

  // The hit path: no lock, no shared write but the use stamp.
  if (ReaderSlot* slot = MySlot()) {
    const uint64_t s = slot->sequence.load(std::memory_order_relaxed);
    slot->sequence.store(s + 1, std::memory_order_seq_cst);
    TbCacheEntry* e = FindInChain(bucket, id, side, block);
    bool ok = false;
    if (e) {
      ok = CopyBytes(e, position, count, out);
      Touch(e, slot);
    }
    slot->sequence.store(s + 2, std::memory_order_release);
    if (e) return ok;
  }

  // Not found (or no reader slot): look again under the bucket lock.
  SpinLock(bucket.lock);
  if (TbCacheEntry* e = FindInChain(bucket, id, side, block)) {
    const bool ok = CopyBytes(e, position, count, out);
    Touch(e, nullptr);
    SpinUnlock(bucket.lock);
    return ok;
  }
  SpinUnlock(bucket.lock);

  TbCacheEntry* e = TakeEntry();
  if (!e) return false;  // every entry is being filled by another thread
  e->table_id = id;
  e->side = side;
  e->block = block;
  e->bucket = &bucket;
  e->valid_bytes = 0;
  if (!FillEntry(e, id, side, block)) {
    ReturnToFree(e);
    return false;
  }

  SpinLock(bucket.lock);
  if (TbCacheEntry* other = FindInChain(bucket, id, side, block)) {
    // Another thread read the same block meanwhile: keep one copy.
    const bool ok = CopyBytes(other, position, count, out);
    Touch(other, nullptr);
    SpinUnlock(bucket.lock);
    ReturnToFree(e);
    return ok;
  }
  TbCacheEntry* first = bucket.first.load(std::memory_order_relaxed);
  e->bucket_prev = nullptr;
  e->bucket_next.store(first, std::memory_order_relaxed);
  if (first) first->bucket_prev = e;
  SpinLock(lockLRU);
  const uint64_t stamp = NowStamp();
  e->link_stamp = stamp;
  e->last_use.store(stamp, std::memory_order_relaxed);
  e->lru_older = ptbcHead;
  e->lru_newer = nullptr;
  if (ptbcHead)
    ptbcHead->lru_newer = e;
  else
    ptbcTail = e;
  ptbcHead = e;
  SpinUnlock(lockLRU);
  bucket.first.store(e, std::memory_order_seq_cst);  // publishes labels and data
  const bool ok = CopyBytes(e, position, count, out);
  SpinUnlock(bucket.lock);
  return ok;
}

// The seven kppkp positions with Black to move whose stored byte is wrong:
// each is lost in one move.
constexpr uint64_t kKppkpMendedIndices[] = {56802428, 56811076, 56849992, 56858640,
                                            59592489, 67775659, 71071628};
constexpr int kKppkpId = 36;

}  // namespace

bool FTbSetCacheSize(void* buffer, uint64_t bytes) {
  VTbCloseFiles();
  ctbcTbCache = 0;
  ptbcHead = ptbcTail = ptbcFree = nullptr;
  entry_records.reset();
  slot_stamps.reset();
  if (!buffer || bytes <= 55) return false;
  const uint64_t count = bytes / kTbBytesPerEntry;
  if (count > 0x7fffffff) return false;
  if (count) {
    entry_records.reset(new (std::nothrow) TbCacheEntry[count]);
    slot_stamps.reset(new (std::nothrow) std::atomic<uint64_t>[count * kReaderSlots]);
    if (!entry_records || !slot_stamps) {
      entry_records.reset();
      slot_stamps.reset();
      return false;
    }
  }
  ptbcTbCache = static_cast<uint8_t*>(buffer);
  ctbcTbCache = static_cast<int>(count);
  VTbClearCache();
  return true;
}

int TbCacheEntries() { return ctbcTbCache; }

void VTbClearCache() {
  if (!ctbcTbCache) return;
  VTbCloseFiles();
  for (int i = 0; i < ctbcTbCache; i++) {
    TbCacheEntry& e = entry_records[i];
    e.table_id = -1;
    e.side = -1;
    e.block = 0;
    e.valid_bytes = 0;
    e.bucket = nullptr;
    e.bucket_next.store(nullptr, std::memory_order_relaxed);
    e.bucket_prev = nullptr;
    e.lru_newer = nullptr;
    e.lru_older = i + 1 < ctbcTbCache ? &entry_records[i + 1] : nullptr;
    e.link_stamp = 0;
    e.last_use.store(0, std::memory_order_relaxed);
    e.block_data = ptbcTbCache + static_cast<uint64_t>(i) * kTbEntryDataSize;
  }
  for (CTbDesc& d : rgtbdDesc)
    for (auto& directory : d.bucket_directory)
      if (directory)
        for (int b = 0; b < kTbBuckets; b++) {
          directory[b].lock.store(0, std::memory_order_relaxed);
          directory[b].first.store(nullptr, std::memory_order_relaxed);
        }
  for (uint64_t i = 0; i < static_cast<uint64_t>(ctbcTbCache) * kReaderSlots; i++)
    slot_stamps[i].store(0, std::memory_order_relaxed);
  ptbcHead = ptbcTail = nullptr;
  ptbcFree = &entry_records[0];
}

void VTbCloseFile(int id, int side) {
  CTbDesc& d = rgtbdDesc[id];
  for (TbExtent& x : d.extent[side]) {
    if (!x.file) continue;
    SpinLock(d.side_lock[side]);
    if (x.file) std::fclose(x.file);
    x.file = nullptr;
    SpinUnlock(d.side_lock[side]);
  }
}

void VTbCloseFiles() {
  for (int id = 1; id < kTbCount; id++) {
    VTbCloseFile(id, 0);
    VTbCloseFile(id, 1);
  }
}

int TbtProbeTable(int id, int side, uint32_t block, int position) {
  uint8_t byte;
  if (position < 0 || position >= kTbBlockSize || !CacheRead(id, side, block, position, 1, &byte))
    return kTbNoValue;
  return static_cast<int8_t>(byte);
}

int L_TbtProbeTable(int id, int side, uint64_t index) {
  if (id <= 0 || id >= kTbCount || side < 0 || side > 1) return kTbNoValue;
  const CTbDesc& d = rgtbdDesc[id];
  if (d.flags & kTbSymmetric) side = 0;
  if (!ctbcTbCache || !d.bucket_directory[side]) return kTbNoValue;
  // An index past the table (a position the index function cannot place)
  // has no value; it must not reach another extent or a stale byte.
  if (d.entry_count[side] && index >= d.entry_count[side]) return kTbNoValue;
  if (d.flags & kTbTwoByteEntries) {
    const uint64_t block = index >> 12;
    if (block > UINT32_MAX) return kTbNoValue;
    uint8_t bytes[2];
    if (!CacheRead(id, side, static_cast<uint32_t>(block), static_cast<int>(index & 4095) * 2, 2,
                   bytes))
      return kTbNoValue;
    return static_cast<int8_t>(bytes[1]) * 256 + bytes[0];
  }
  if (id == kKppkpId && side == 1)
    for (uint64_t mended : kKppkpMendedIndices)
      if (index == mended) return -32639;
  const uint64_t block = index >> 13;
  if (block > UINT32_MAX) return kTbNoValue;
  const int v =
      TbtProbeTable(id, side, static_cast<uint32_t>(block), static_cast<int>(index & 8191));
  if (v == kTbNoValue || v == 127) return kTbNoValue;
  if (v == 0) return 0;
  if (v == -128) return 32640;
  if (v == -127) return -32640;
  return v > 0 ? v + 32640 : v - 32640;
}

void VTbFreeDecodeBlocks() {
  for (auto& slot : rgpdbDecodeBlocks) slot.reset();
}

int ITbAllocDecodeBlocks() {
  for (auto& slot : rgpdbDecodeBlocks)
    if (!slot)
      if (const int error = comp_alloc_block(&slot, kTbBlockSize)) return error;
  return 0;
}

int TbCacheCopies(int id, int side, uint32_t block) {
  TbBucket* directory = rgtbdDesc[id].bucket_directory[side].get();
  if (!directory) return 0;
  TbBucket& bucket = directory[block & (kTbBuckets - 1)];
  SpinLock(bucket.lock);
  int copies = 0;
  for (TbCacheEntry* e = bucket.first.load(); e; e = e->bucket_next.load())
    copies += e->table_id == id && e->side == side && e->block == block;
  SpinUnlock(bucket.lock);
  return copies;
}

uint64_t TbBlocksRead() { return blocks_read.load(std::memory_order_relaxed); }
