// One entry of a record's material cache: the evaluation facts that follow
// from the piece and pawn counts alone, kept under those counts.
#pragma once

#include <cstdint>

struct MaterialEntry {
  uint64_t counts_low_inverted;  // bytes 0-7 of the counts, inverted: 0 matches no position
  uint64_t counts_high;          // bytes 5-12 of the counts
  int16_t dynamic;               // EvaluateMaterialDynamic(white) - the same for Black
  int8_t trade;                  // +1 / -1: bad_trade for / against White; 0 none
  uint8_t endgame;
  uint8_t attack_material[2];
  int16_t lazy_margin;      // the margin of the first lazy exit
  int16_t mobility_margin;  // the margin of the mobility exit; 0 without bishops and rooks
  uint8_t padding[6];
};
static_assert(sizeof(MaterialEntry) == 32);

constexpr int kMaterialCacheSize = 64;  // entries per record, a power of two
