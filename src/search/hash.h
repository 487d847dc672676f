// The transposition table: its records and size, and the start-up allocation
// and emptying of both hash tables (the pawn table itself is the
// evaluation's, in evaluate/pawn_hash.h).
//
// One table of each kind serves every search thread without locks: threads
// read and write the two words of an entry independently, and an entry is
// trusted only when its key word matches in full. Synchronising would cost
// search time, and a torn entry is caught by that key test (or, for a move,
// by the move check before it is played).
#pragma once

#include <cstdint>

#include "evaluate/pawn_hash.h"

// contents: score + 65536 (bits 0-16), depth (17-31), move (32-52), threat
// (58), type (59-60), age (61-63). key: hash_key with White to move, its
// complement with Black to move.
struct HashEntry {
  uint64_t contents;
  uint64_t key;
};
static_assert(sizeof(HashEntry) == 16);

// Entry 0 is depth-preferred, entries 1 and 2 always replaced.
struct HashBucket {
  HashEntry entries[3];
};
static_assert(sizeof(HashBucket) == 48);

// An empty entry: age 7, everything else 0, key 0.
constexpr uint64_t kEmptyHashContents = 0xe000000000000000ull;

extern HashBucket* trans_ref;
extern uint64_t hash_table_size;  // buckets, a power of two
extern int log_hash;
extern int hash_mask;          // hash_table_size - 1
extern uint64_t cb_trans_ref;  // bytes allocated: 48 x buckets + 15

// Allocates both tables at their present sizes (start-up); the process ends
// when the memory cannot be had.
void AllocateHashTables();

// Empties both tables (each only when allocated) and sets table_age to 0.
void InitializeHashTables();
