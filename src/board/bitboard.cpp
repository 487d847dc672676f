/*
 * Defines the scan, count and file-set tables and fills them in one start-up call. The 8-bit scan
 * and count tables are built before the two-index tables, which read their edges and counts from
 * them.
 */
#include "board/bitboard.h"

uint8_t lsb[65536];
uint8_t msb[65536];
uint8_t lsb_8bit[256];
uint8_t msb_8bit[256];
uint8_t pop_cnt_8bit[256];
uint8_t connected_passed[256];
uint8_t file_spread[256];
uint8_t is_outside[256][256];
uint8_t is_outside_c[256][256];

void InitializeZeroMasks() {
  msb[0] = lsb[0] = 16;
  for (int x = 1; x < 65536; x++) {
    lsb[x] = static_cast<uint8_t>(std::countr_zero(static_cast<unsigned>(x)));
    msb[x] = static_cast<uint8_t>(31 - std::countl_zero(static_cast<unsigned>(x)));
  }
  msb_8bit[0] = lsb_8bit[0] = 8;
  pop_cnt_8bit[0] = 0;
  connected_passed[0] = 0;
  for (int x = 1; x < 256; x++) {
    pop_cnt_8bit[x] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(x)));
    lsb_8bit[x] = static_cast<uint8_t>(std::countr_zero(static_cast<unsigned>(x)));
    msb_8bit[x] = static_cast<uint8_t>(31 - std::countl_zero(static_cast<unsigned>(x)));
    // Bit i survives when bits i and i+1 are both set, so the entry is the upper file of the
    // lowest adjacent pair: 0b0110 leaves 0b0010 and stores 2.
    const unsigned pairs = static_cast<unsigned>(x) & (static_cast<unsigned>(x) >> 1);
    connected_passed[x] = pairs ? static_cast<uint8_t>(1 + std::countr_zero(pairs)) : 0;
    // Counts the files strictly between the outermost two: files 0 and 4 give 3.
    file_spread[x] = pop_cnt_8bit[x] >= 2 ? static_cast<uint8_t>(msb_8bit[x] - lsb_8bit[x] - 1) : 0;
  }
  for (int i = 0; i < 256; i++) {
    for (int j = 0; j < 256; j++) {
      if (i == 0) {
        is_outside[i][j] = is_outside_c[i][j] = 0;
        continue;
      }
      const int d = lsb_8bit[i], e = msb_8bit[i];
      const int p = lsb_8bit[j], q = msb_8bit[j];
      const bool none = j == 0;
      // Each wing scores one. With i = 0b1 and j = 0b11100, 0 < 2 - 1 holds and 0 > 4 + 1 fails,
      // giving 1.
      int outside = (d < p - 1 || none) + (e > q + 1 || none);
      int outside_c = (d <= p + 1 || none) + (e >= q - 1 || none);
      // A single passer is one pawn: it can be outside on one wing only.
      if (pop_cnt_8bit[i] == 1) {
        if (outside > 1) outside = 1;
        if (outside_c > 1) outside_c = 1;
      }
      is_outside[i][j] = static_cast<uint8_t>(outside);
      is_outside_c[i][j] = static_cast<uint8_t>(outside_c);
    }
  }
}
