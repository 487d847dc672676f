// One entry of the pawn hash table, and the type of every SearchState's
// `pawn_entry`. Per-side byte pairs are Black first; file sets have bit f for file f.
#pragma once

#include <cstdint>

struct PawnHashEntry {
  uint64_t key;   // pawn_hash_key of the position; 0 in an emptied entry
  int32_t score;  // EvaluatePawns(white) - EvaluatePawns(black)
  uint8_t shelter_kingside[2];
  uint8_t shelter_efile[2];
  uint8_t shelter_dfile[2];
  uint8_t shelter_queenside[2];
  uint8_t pawn_files[2];
  uint8_t weak_count[2];
  uint8_t passed_files[2];
  uint8_t hidden_passed_files[2];
  uint8_t candidate_files[2];
  uint8_t protected_passers;
  uint8_t outside_flags;
  uint8_t open_files;
  uint8_t protected_balance;  // 64 + White pawns defended by a pawn - the same for Black
};
static_assert(sizeof(PawnHashEntry) == 40);
