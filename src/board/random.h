// The engine's only pseudo-random generator and the key tables it fills at
// start-up. Position keys and the keys stored in book files are XORs of these
// values, so the generator, its seed table and the fill order are fixed: a
// book made by one build is read by another only if all three agree.
#pragma once

#include <cstdint>

extern uint64_t randoms[2][7][64];     // side, piece type, square; type 0 stays 0
extern uint64_t castle_random[2][2];   // side, right (0 king side, 1 queen side)
extern uint64_t enpassant_random[65];  // entry 0 is 0
extern uint64_t wtm_random[2];

// Not thread safe: start-up and the main thread's book choice only.
uint32_t Random32();
uint64_t Random64();
void InitializeRandomHash();
