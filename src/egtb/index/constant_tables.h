// The constant tables of squares and king pairs, computed at compile time from
// their rules so that rule and table cannot drift apart. K1 is the king of the
// side to move, K2 the other king.
#pragma once

#include <array>
#include <cstdint>

// King-pair ordinal of a pair that is not in the table.
constexpr int16_t kNoKingPair = 4000;

namespace enumeration_constants {

constexpr int FileOf(int sq) { return sq & 7; }
constexpr int RankOf(int sq) { return sq >> 3; }

constexpr bool KingsApart(int k1, int k2) {
  const int df = FileOf(k1) - FileOf(k2), dr = RankOf(k1) - RankOf(k2);
  return df * df > 1 || dr * dr > 1;
}

template <typename T, typename F>
constexpr std::array<T, 64> BySquare(F f) {
  std::array<T, 64> table{};
  for (int sq = 0; sq < 64; sq++) table[sq] = static_cast<T>(f(sq));
  return table;
}

constexpr bool InTriangle(int sq) {
  return FileOf(sq) <= 3 && RankOf(sq) <= FileOf(sq);  // a1-d1-d4
}

// Numbers the pairs that `has_pair` admits in increasing order of K1, then K2.
template <typename F>
constexpr std::array<int16_t, 4096> NumberKingPairs(F has_pair) {
  std::array<int16_t, 4096> table{};
  int16_t next = 0;
  for (int k1 = 0; k1 < 64; k1++)
    for (int k2 = 0; k2 < 64; k2++) table[k1 * 64 + k2] = has_pair(k1, k2) ? next++ : kNoKingPair;
  return table;
}

}  // namespace enumeration_constants

namespace ec = enumeration_constants;

inline constexpr auto rgsqReflectMaskY =
    ec::BySquare<uint32_t>([](int sq) { return ec::FileOf(sq) >= 4 ? 7 : 0; });
inline constexpr auto rgsqReflectMaskYandX = ec::BySquare<uint32_t>(
    [](int sq) { return (ec::FileOf(sq) >= 4 ? 7 : 0) | (ec::RankOf(sq) >= 4 ? 56 : 0); });
inline constexpr auto rgfTriangle =
    ec::BySquare<uint8_t>([](int sq) { return ec::InTriangle(sq); });
inline constexpr auto rgfNotDiagonal =
    ec::BySquare<uint8_t>([](int sq) { return ec::FileOf(sq) != ec::RankOf(sq); });
inline constexpr auto rgfInLargeTriangle =
    ec::BySquare<uint8_t>([](int sq) { return ec::FileOf(sq) >= ec::RankOf(sq); });
inline constexpr auto rgsqReflectXY =
    ec::BySquare<uint32_t>([](int sq) { return 8 * ec::FileOf(sq) + ec::RankOf(sq); });
inline constexpr auto rgsHalfKings = ec::NumberKingPairs(
    [](int k1, int k2) { return ec::FileOf(k1) <= 3 && ec::KingsApart(k1, k2); });
inline constexpr auto rgsTriKings = ec::NumberKingPairs([](int k1, int k2) {
  return ec::InTriangle(k1) && ec::KingsApart(k1, k2) &&
         (ec::FileOf(k1) != ec::RankOf(k1) || ec::FileOf(k2) >= ec::RankOf(k2));
});

inline constexpr uint32_t rgsqReflectInvertMask[2] = {0, 56};
