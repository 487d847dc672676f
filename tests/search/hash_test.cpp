/*
 * Checks what InitializeHashTables writes into the transposition and pawn tables, and the sizes
 * both tables have at start-up. The first test points the global table pointers and sizes at small
 * local arrays, runs the initialisation and puts the old values back. The second reads those same
 * globals, so it relies on that restoring.
 */
#include "search/hash.h"

#include <gtest/gtest.h>

#include <cstring>

#include "search/records.h"

TEST(HashTables, InitializeEmptiesEveryEntryOfBothTables) {
  HashBucket buckets[4];
  PawnHashEntry pawns[2];
  // Fills the memory with a nonzero pattern, so that a field the initialisation skips stands out.
  std::memset(buckets, 0x5a, sizeof buckets);
  std::memset(pawns, 0x5a, sizeof pawns);
  HashBucket* saved_trans = trans_ref;
  PawnHashEntry* saved_pawns = pawn_hash_table;
  const uint64_t saved_size = hash_table_size, saved_pawn_size = pawn_hash_table_size;
  trans_ref = buckets;
  hash_table_size = 4;
  pawn_hash_table = pawns;
  pawn_hash_table_size = 2;

  InitializeHashTables();

  for (const auto& bucket : buckets) {
    for (const auto& entry : bucket.entries) {
      // The top three bits are set, which is age 7 with every other field zero.
      EXPECT_EQ(entry.contents, 0xe000000000000000ull);
      EXPECT_EQ(entry.key, 0u);
    }
  }
  for (const auto& entry : pawns) {
    EXPECT_EQ(entry.key, 0u);
    EXPECT_EQ(entry.score, 0);
    // An OR of several fields is zero only if each of them is zero.
    EXPECT_EQ(entry.passed_files[0] | entry.passed_files[1] | entry.candidate_files[0] |
                  entry.candidate_files[1],
              0);
    EXPECT_EQ(entry.shelter_kingside[1] | entry.shelter_queenside[0] | entry.outside_flags |
                  entry.protected_passers,
              0);
    // Fields recomputed with every new entry are left as they were.
    EXPECT_EQ(entry.weak_count[0], 0x5a);
  }
  // The globals must not keep pointing at the local arrays once the test returns.
  trans_ref = saved_trans;
  pawn_hash_table = saved_pawns;
  hash_table_size = saved_size;
  pawn_hash_table_size = saved_pawn_size;
}

TEST(HashTables, StartUpSizesAreTheDefaults) {
  // Each size is a power of two and must agree with its logarithm: 65536 is 2 to the 16th, 32768
  // is 2 to the 15th.
  EXPECT_EQ(hash_table_size, 65536u);
  EXPECT_EQ(log_hash, 16);
  EXPECT_EQ(pawn_hash_table_size, 32768u);
  EXPECT_EQ(log_pawn_hash, 15);
}
