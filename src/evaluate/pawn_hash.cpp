/*
 * Defines the pawn hash table's shared globals, with no table allocated yet, and resets single
 * entries.
 */
#include "evaluate/pawn_hash.h"

PawnHashEntry* pawn_hash_table = nullptr;
uint64_t pawn_hash_table_size = 32768;
// Base-2 logarithm of the entry count above: 2 to the 15th is 32768.
int log_pawn_hash = 15;
int pawn_hash_mask = 0;
uint64_t cb_pawn_hash_table = 0;

void ClearPawnHashEntry(PawnHashEntry& entry) {
  entry.key = 0;
  entry.score = 0;
  for (int side = 0; side < 2; side++) {
    entry.shelter_kingside[side] = 0;
    entry.shelter_efile[side] = 0;
    entry.shelter_dfile[side] = 0;
    entry.shelter_queenside[side] = 0;
    entry.passed_files[side] = 0;
    entry.candidate_files[side] = 0;
  }
  entry.protected_passers = 0;
  entry.outside_flags = 0;
}
