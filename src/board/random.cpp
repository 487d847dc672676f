// An additive lagged Fibonacci generator (lags 24 and 55) over a fixed seed
// table. The start-up fill draws first and the book's random choice continues
// the same sequence.
#include "board/random.h"

uint64_t randoms[2][7][64];
uint64_t castle_random[2][2];
uint64_t enpassant_random[65];
uint64_t wtm_random[2];

namespace {

const uint32_t seed[55] = {
    0x5414d5f4, 0xb3935330, 0xd0773e27, 0xac62a182, 0x5db20c92, 0xc1e618ac, 0xd003926a, 0x171fa3b3,
    0x9ad12101, 0x762172c1, 0xbc5d9dc3, 0x07b72a70, 0x6e5ac890, 0xf7be54d1, 0x0d6332fa, 0x56ba8fbe,
    0xeba585ec, 0x571421c5, 0x96b3c079, 0x12eb9b92, 0xc07c0978, 0x0700c5bd, 0x31a43513, 0x74eba4aa,
    0x4ec55db5, 0x2c91c2e9, 0x208771f6, 0x304ee204, 0x1e004673, 0xf3ac22f9, 0xa8561feb, 0xded13435,
    0xd03e7513, 0xdae66bc2, 0x01c20be1, 0x46638997, 0xfb26ce62, 0x01f87fc3, 0xc0016099, 0x44429270,
    0xb04f4481, 0xf31b8ad7, 0x86dd7a46, 0x03e72091, 0x96a22589, 0x74dcb7d4, 0x12d0fc03, 0x474a16e8,
    0x2ff5717c, 0x54bded92, 0x783a9487, 0xe767978c, 0x3052d5cd, 0x16eca191, 0x8eaf6d15};

uint32_t y[55];
int j = 23, k = 54;
bool first_use = true;

}  // namespace

uint32_t Random32() {
  if (first_use) {
    for (int i = 0; i < 55; i++) y[i] = seed[i];
    j = 23;
    k = 54;
    first_use = false;
  }
  const uint32_t r = y[j] + y[k];
  y[k] = r;
  j = j == 0 ? 54 : j - 1;
  k = k == 0 ? 54 : k - 1;
  return r;
}

uint64_t Random64() {
  const uint64_t low = Random32();
  const uint64_t high = Random32();
  return low | (high << 32);
}

// Start-up calls this once, as the generator's first user. Restarting the
// sequence here changes nothing for that call and keeps the keys identical
// should the tables ever be rebuilt in the same process (as test suites do).
void InitializeRandomHash() {
  first_use = true;
  for (int square = 0; square < 64; square++)
    for (int type = 1; type <= 6; type++)
      for (int side = 1; side >= 0; side--) randoms[side][type][square] = Random64();
  for (int right = 0; right < 2; right++) {
    castle_random[1][right] = Random64();
    castle_random[0][right] = Random64();
  }
  enpassant_random[0] = 0;
  for (int e = 1; e <= 64; e++) enpassant_random[e] = Random64();
  wtm_random[0] = Random64();
  wtm_random[1] = Random64();
}
