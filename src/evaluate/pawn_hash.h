// The pawn hash table: the evaluation's cache of pawn-structure scores and
// pawn facts, shared by every search thread without locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "evaluate/pawn_entry.h"

extern PawnHashEntry* pawn_hash_table;
extern uint64_t pawn_hash_table_size;  // entries, a power of two
extern int log_pawn_hash;
extern int pawn_hash_mask;
extern uint64_t cb_pawn_hash_table;  // bytes allocated: 40 x entries + 15

// Empties one pawn hash entry: key, score and the fields cleared with them.
void ClearPawnHashEntry(PawnHashEntry& entry);

// Pawn hash entries are five words, each read and written as one atomic
// word, with a sequence count in the last word's padding (its high half): a
// writer claims the entry by raising an even count to odd (when the count is
// already odd, another thread is writing and the store is simply skipped:
// the table is only a cache), writes the other words and finally the last
// word with the count raised to even again. A reader takes the last word,
// the others, and the last word again: when the two match (and the count is
// even) no write overlapped the copy, so a torn entry is never trusted.
// Keys stay plain, so an entry reads like any PawnHashEntry when no search
// runs.
static_assert(sizeof(PawnHashEntry) == 5 * sizeof(uint64_t));
static_assert(offsetof(PawnHashEntry, protected_balance) < 4 * sizeof(uint64_t) + 4,
              "the high half of the last word must be padding");

namespace pawn_hash_detail {
// The entry's storage taken as words; the fields themselves are smaller.
using Word = uint64_t __attribute__((may_alias));
inline Word* Words(PawnHashEntry* slot) { return reinterpret_cast<Word*>(slot); }
constexpr uint64_t kCountUnit = uint64_t{1} << 32;
inline bool Writing(uint64_t last) { return (last & kCountUnit) != 0; }
}  // namespace pawn_hash_detail

// Copies the entry at `slot` into *out when its key is `key`; false (and
// *out untouched) otherwise.
inline bool PawnHashLoad(PawnHashEntry* slot, uint64_t key, PawnHashEntry* out) {
  using namespace pawn_hash_detail;
  Word* words = Words(slot);
  uint64_t copy[5];
  copy[4] = __atomic_load_n(&words[4], __ATOMIC_ACQUIRE);
  if (Writing(copy[4])) return false;
  copy[0] = __atomic_load_n(&words[0], __ATOMIC_ACQUIRE);
  if (copy[0] != key) return false;
  for (int i = 1; i < 4; i++) copy[i] = __atomic_load_n(&words[i], __ATOMIC_ACQUIRE);
  if (__atomic_load_n(&words[4], __ATOMIC_ACQUIRE) != copy[4]) return false;
  std::memcpy(static_cast<void*>(out), copy, sizeof copy);
  return true;
}

// Stores `entry` at `slot`, unless another thread is storing there right now.
inline void PawnHashStore(PawnHashEntry* slot, const PawnHashEntry& entry) {
  using namespace pawn_hash_detail;
  Word* words = Words(slot);
  uint64_t last = __atomic_load_n(&words[4], __ATOMIC_RELAXED);
  if (Writing(last) || !__atomic_compare_exchange_n(&words[4], &last, last + kCountUnit, false,
                                                    __ATOMIC_ACQ_REL, __ATOMIC_RELAXED))
    return;
  uint64_t copy[5];
  std::memcpy(copy, static_cast<const void*>(&entry), sizeof copy);
  for (int i = 0; i < 4; i++) __atomic_store_n(&words[i], copy[i], __ATOMIC_RELEASE);
  const uint64_t count = (last >> 32) + 2;
  __atomic_store_n(&words[4], (copy[4] & (kCountUnit - 1)) | (count << 32), __ATOMIC_RELEASE);
}

// Starts loading the entry of a pawn key (an entry may span two cache
// lines), so that the evaluation a little later finds it in cache.
inline void PawnHashPrefetch(uint64_t key) {
  if (!pawn_hash_table) return;
  const PawnHashEntry* slot =
      &pawn_hash_table[static_cast<uint32_t>(key) & static_cast<uint32_t>(pawn_hash_mask)];
  __builtin_prefetch(slot);
  __builtin_prefetch(reinterpret_cast<const char*>(slot) + sizeof(PawnHashEntry) - 1);
}
