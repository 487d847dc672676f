/*
 * Holds the transposition table's globals, allocates both hash tables through WinMalloc as memory
 * of thread 0, and resets them entry by entry to their empty state along with the shared age.
 */
#include "search/hash.h"

#include "platform/numa.h"
#include "search/records.h"

HashBucket* trans_ref = nullptr;
uint64_t hash_table_size = 65536;
int log_hash = 16;
int hash_mask = 0;
uint64_t cb_trans_ref = 0;

void AllocateHashTables() {
  cb_trans_ref = hash_table_size * sizeof(HashBucket) + 15;
  trans_ref = static_cast<HashBucket*>(WinMalloc(cb_trans_ref, 0));
  cb_pawn_hash_table = pawn_hash_table_size * sizeof(PawnHashEntry) + 15;
  pawn_hash_table = static_cast<PawnHashEntry*>(WinMalloc(cb_pawn_hash_table, 0));
}

void InitializeHashTables() {
  if (shared) shared->table_age = 0;
  if (trans_ref) {
    for (uint64_t b = 0; b < hash_table_size; b++) {
      for (HashEntry& e : trans_ref[b].entries) {
        // Zeroed memory alone is not an empty entry, since the empty contents carry age 7.
        e.contents = kEmptyHashContents;
        e.key = 0;
      }
    }
  }
  if (pawn_hash_table) {
    for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
  }
}
