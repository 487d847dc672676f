// The enumeration tables. The constant ones are computed at compile time from
// their rules, so the rule and the table cannot drift apart; the per-code
// square ordinals and the per-king-pair offsets are built once at run time.
#include "egtb/index/enumeration.h"

#include <cstddef>
#include <cstdlib>

namespace {

using enumeration_constants::FileOf;
using enumeration_constants::RankOf;

bool fEnumerationInitted = false;

// 1 when a man of `code` may stand on x with the other king on k2.
bool Allowed(int code, int x, int k2) {
  // The side to move cannot already be giving check, so squares from which a man certainly attacks
  // k2 are left out. Line pieces are excluded only next to the king, because further away another
  // man may stand between.
  if (x == k2) return false;
  const int df = std::abs(FileOf(x) - FileOf(k2)), dr = std::abs(RankOf(x) - RankOf(k2));
  switch (code) {
    // A pawn of the side not to move belongs to k2's own side, so only the pawn ranks and the
    // king's square limit it.
    case 0:
      return x >= 8 && x < 56;
    case 1:
      if (x < 8 || x >= 56) return false;
      if (x + 7 == k2 && FileOf(x) != 0) return false;
      if (x + 9 == k2 && FileOf(x) != 7) return false;
      return true;
    // Nothing can block a knight, so all its attacking squares go. With k2 on a1 (0), squares 10
    // and 17 drop out along with 0, which leaves 61.
    case 2:
      return !((df == 1 && dr == 2) || (df == 2 && dr == 1));
    case 3:
      return !(df == 1 && dr == 1);
    case 4:
      return !(df + dr == 1);
    default:
      return !(df <= 1 && dr <= 1);
  }
}

// Placements of one man of a code with both kings placed.
uint32_t PlacementCount(const uint8_t* counts, const uint8_t* ordinals, int k1, int k2) {
  // The ordinals row already leaves out k2 and the attacking squares, so k1 is subtracted only if
  // it was counted there; otherwise it would be removed twice.
  return counts[k2] - (ordinals[k2 * 64 + k1] != kSquareNotAllowed ? 1 : 0);
}

// Walks the king pairs of `kings` in table order, storing the running sum of
// block sizes at each pair's ordinal; the final sum is the total.
template <typename Block>
void BuildOffsets(uint32_t* offsets, const int16_t* kings, uint32_t* total, Block block) {
  // This visits the pairs in the order in which NumberKingPairs numbered them, so the blocks
  // follow one another without gaps and offsets[pair] is the first index of its block.
  uint32_t sum = 0;
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) {
      const int16_t pair = kings[k1 * 64 + k2];
      if (pair == kNoKingPair) continue;
      offsets[pair] = sum;
      sum += block(k1, k2);
    }
  *total = sum;
}

// The offsets arrays come from one static pool sized for exactly the
// combinations built, so building the tables cannot fail.
constexpr int kPawnCombinations = 6 + 16 + 36;      // singles, pairs, triples with pawns
// These counts mirror the loops in VInitEnumerations. Code 0 combines only with itself, giving 1 +
// 15 pairs and 1 + 35 triples with pawns; codes 2 to 5 give 4, 10 and 20 without.
constexpr int kPawnlessCombinations = 4 + 10 + 20;  // and without
uint32_t offset_pool[kPawnCombinations * kHalfKingPairs + kPawnlessCombinations * kTriKingPairs];
size_t offset_pool_used = 0;

// There is no bounds check: a loop that builds more combinations needs larger constants above, or
// the slices run past the pool.
uint32_t* AllocateOffsets(bool pawns) {
  uint32_t* offsets = offset_pool + offset_pool_used;
  offset_pool_used += pawns ? kHalfKingPairs : kTriKingPairs;
  return offsets;
}

}  // namespace

uint8_t* rgprgsqPiece[kCodeCount];
uint8_t rgcLegal[kCodeCount][64];
// The offset tables are indexed by king-pair ordinal. Codes must be given in non-increasing order:
// [5][2] is built, while [2][5] stays null.
uint32_t* rgprgulSinglePawnPresent[kCodeCount];
uint32_t* rgprgulSinglePawnless[kCodeCount];
uint32_t* rgprgulPairPawnPresent[kCodeCount][kCodeCount];
uint32_t* rgprgulPairPawnless[kCodeCount][kCodeCount];
uint32_t* rgprgulTriplePawnPresent[kCodeCount][kCodeCount][kCodeCount];
uint32_t* rgprgulTriplePawnless[kCodeCount][kCodeCount][kCodeCount];
// Total entries of each enumeration over all its king pairs; combinations that are not built keep
// 0.
uint32_t rgcSinglePawnPresent[kCodeCount];
uint32_t rgcSinglePawnless[kCodeCount];
uint32_t rgcPairPawnPresent[kCodeCount][kCodeCount];
uint32_t rgcPairPawnless[kCodeCount][kCodeCount];
uint32_t rgcTriplePawnPresent[kCodeCount][kCodeCount][kCodeCount];
uint32_t rgcTriplePawnless[kCodeCount][kCodeCount][kCodeCount];

void VInitSquaresTable(int code, uint8_t* ordinals, uint8_t* counts) {
  const int first = code <= 1 ? 8 : 0, last = code <= 1 ? 56 : 64;
  for (int i = 0; i < 4096; i++) ordinals[i] = kSquareNotAllowed;
  for (int k2 = 0; k2 < 64; k2++) {
    // Ordinals run from 0 without gaps and stay below 64, so none can be mistaken for
    // kSquareNotAllowed.
    uint8_t next = 0;
    for (int x = first; x < last; x++)
      if (Allowed(code, x, k2)) ordinals[k2 * 64 + x] = next++;
    counts[k2] = next;
  }
}

void VInitSingle(uint32_t* offsets, const int16_t* kings, const uint8_t* counts,
                 const uint8_t* ordinals, uint32_t* total) {
  BuildOffsets(offsets, kings, total,
               [&](int k1, int k2) { return PlacementCount(counts, ordinals, k1, k2); });
}

void VInitPair(uint32_t* offsets, const int16_t* kings, const uint8_t* counts1,
               const uint8_t* ordinals1, const uint8_t* counts2, const uint8_t* ordinals2,
               uint32_t* total) {
  BuildOffsets(offsets, kings, total, [&](int k1, int k2) {
    const uint32_t n1 = PlacementCount(counts1, ordinals1, k1, k2);
    // The same code is recognised by the same array address, not by equal contents. Two like men
    // form an unordered set, so 61 squares give 61 * 60 / 2 = 1830 placements.
    if (counts1 == counts2) return n1 * (n1 - 1) / 2;
    return n1 * PlacementCount(counts2, ordinals2, k1, k2);
  });
}

void VInitTriple(uint32_t* offsets, const int16_t* kings, const uint8_t* counts1,
                 const uint8_t* ordinals1, const uint8_t* counts2, const uint8_t* ordinals2,
                 const uint8_t* counts3, const uint8_t* ordinals3, uint32_t* total) {
  BuildOffsets(offsets, kings, total, [&](int k1, int k2) {
    const uint32_t b = PlacementCount(counts1, ordinals1, k1, k2);
    const uint32_t d = PlacementCount(counts2, ordinals2, k1, k2);
    const uint32_t e = PlacementCount(counts3, ordinals3, k1, k2);
    // Only neighbours are compared, so like codes must be passed side by side, as the descending
    // loops in VInitEnumerations do.
    const bool same12 = counts1 == counts2, same23 = counts2 == counts3;
    if (same12 && same23) return b * (b - 1) * (b - 2) / 6;
    if (same12) return e * (b * (b - 1) / 2);
    if (same23) return b * (d * (d - 1) / 2);
    // Even 63 * 63 * 63 placements for each of 1806 king pairs make about 452 million, so the
    // running sum fits in 32 bits.
    return b * d * e;
  });
}

void VInitEnumerations() {
  if (fEnumerationInitted) return;
  // Static because rgprgsqPiece keeps pointers into it after the function returns. All codes are
  // filled before the offset loops, which read the rows of every code they combine.
  static uint8_t ordinals[kCodeCount][4096];
  for (int code = 0; code < kCodeCount; code++) {
    rgprgsqPiece[code] = ordinals[code];
    VInitSquaresTable(code, rgprgsqPiece[code], rgcLegal[code]);
  }
  const int16_t* half = rgsHalfKings.data();
  const int16_t* tri = rgsTriKings.data();
  auto sq = [](int c) { return rgprgsqPiece[c]; };
  auto n = [](int c) { return rgcLegal[c]; };
  for (int c1 = 0; c1 < kCodeCount; c1++) {
    rgprgulSinglePawnPresent[c1] = AllocateOffsets(true);
    VInitSingle(rgprgulSinglePawnPresent[c1], half, n(c1), sq(c1), &rgcSinglePawnPresent[c1]);
    // Tables without pawns use the smaller set of king pairs with K1 in the a1-d1-d4 triangle,
    // which pawns rule out because their direction allows only a left-right mirror.
    if (c1 >= 2) {
      rgprgulSinglePawnless[c1] = AllocateOffsets(false);
      VInitSingle(rgprgulSinglePawnless[c1], tri, n(c1), sq(c1), &rgcSinglePawnless[c1]);
    }
    // Starting at 1 keeps code 0 out of mixed combinations. With c3 <= c2 <= c1 each set of codes
    // is built once, and testing the smallest code for 2 or more is enough to show that it has no
    // pawn.
    for (int c2 = c1 == 0 ? 0 : 1; c2 <= c1; c2++) {
      uint32_t*& pair = rgprgulPairPawnPresent[c1][c2];
      pair = AllocateOffsets(true);
      VInitPair(pair, half, n(c1), sq(c1), n(c2), sq(c2), &rgcPairPawnPresent[c1][c2]);
      if (c2 >= 2) {
        uint32_t*& pawnless = rgprgulPairPawnless[c1][c2];
        pawnless = AllocateOffsets(false);
        VInitPair(pawnless, tri, n(c1), sq(c1), n(c2), sq(c2), &rgcPairPawnless[c1][c2]);
      }
      for (int c3 = c1 == 0 ? 0 : 1; c3 <= c2; c3++) {
        if (c3 >= 2) {
          uint32_t*& pawnless = rgprgulTriplePawnless[c1][c2][c3];
          pawnless = AllocateOffsets(false);
          VInitTriple(pawnless, tri, n(c1), sq(c1), n(c2), sq(c2), n(c3), sq(c3),
                      &rgcTriplePawnless[c1][c2][c3]);
        }
        uint32_t*& triple = rgprgulTriplePawnPresent[c1][c2][c3];
        triple = AllocateOffsets(true);
        VInitTriple(triple, half, n(c1), sq(c1), n(c2), sq(c2), n(c3), sq(c3),
                    &rgcTriplePawnPresent[c1][c2][c3]);
      }
    }
  }
  // Set last, once every table is filled. A second pass would take further slices from a pool that
  // is already used up.
  fEnumerationInitted = true;
}
