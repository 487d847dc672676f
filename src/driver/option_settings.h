// Settings of the search's memory that more than one command reads: the
// bounds of the hash table sizes chosen from the time control ("adaptive",
// applied by "level").
#pragma once

#include <cstdint>

extern int adaptive_hash;  // estimated nodes per second; 0 no adaptive sizing
extern int64_t adaptive_hash_min, adaptive_hash_max;    // transposition table, bytes
extern int64_t adaptive_hashp_min, adaptive_hashp_max;  // pawn hash table, bytes
