// Constants shared by the evaluation terms: the fixed (untunable) weights,
// per-side square helpers and small geometry. Only src/evaluate includes it.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "board/bitboard.h"
#include "board/position.h"

namespace eval {

// Fixed weights.
constexpr int protected_pawn_eg_bonus = 5;
constexpr int dented_armor = 5;
constexpr int dented_armor_q = 6;
constexpr int gen_trop = 2;
constexpr int gen_trop_mid = 7;
constexpr int undeveloped_piece = 12;
constexpr int attacks_enemy = 4;
constexpr int supports_slider = 3;
constexpr int lower_b1 = 16;
constexpr int lower_b2 = 32;
constexpr int pair_b_min = 8;
constexpr int max_pair_b = 70;
constexpr int lower_r = 16;
constexpr int lower_r_percent = 6;
constexpr int friendly_queen[8] = {2, 2, 2, 1, 0, 0, -1, -1};
// By side and rank of the nearest enemy pawn on a shelter file.
constexpr int pawn_defects[2][8] = {{0, 0, 0, 1, 2, 3, 0, 0}, {0, 0, 3, 2, 1, 0, 0, 0}};

constexpr Bitboard mobility_mask_b[4] = {0xff818181818181ffull, 0x007e424242427e00ull,
                                         0x00003c24243c0000ull, 0x0000001818000000ull};
constexpr Bitboard mobility_mask_r[4] = {0x8181818181818181ull, 0x4242424242424242ull,
                                         0x2424242424242424ull, 0x1818181818181818ull};

// Per-side constants, Black first.
constexpr int sign[2] = {-1, 1};
constexpr int direction[2] = {-8, 8};
constexpr Bitboard rank12[2] = {0xffff000000000000ull, 0x000000000000ffffull};
constexpr int dark_corner[2] = {0, 7};
constexpr int light_corner[2] = {7, 0};

// The side's view of a square: White squares as they are, Black's mirrored by
// rank, so "the side's d2" is sqflip[side][D2].
struct SquareFlip {
  int8_t table[2][64];
  constexpr SquareFlip() : table{} {
    for (int sq = 0; sq < 64; sq++) {
      table[0][sq] = static_cast<int8_t>(sq ^ 56);
      table[1][sq] = static_cast<int8_t>(sq);
    }
  }
  constexpr const int8_t* operator[](int side) const { return table[side]; }
};
inline constexpr SquareFlip sqflip{};
// The side's view of a rank (0 = its first rank).
constexpr int RelativeRank(int side, int rank) { return side ? rank : 7 - rank; }

constexpr int square_color(int square) { return ((square & 7) + (square >> 3) + 1) & 1; }

// King steps between two squares, looked up: the terms ask for it several
// times per piece, and a load is cheaper than the arithmetic. Square 64 (the
// LSB of an empty set) has its row too, as the arithmetic gave it one.
struct DistanceTable {
  int8_t table[65][65];
  constexpr DistanceTable() : table{} {
    for (int a = 0; a <= 64; a++)
      for (int b = 0; b <= 64; b++) {
        const int df = (a & 7) > (b & 7) ? (a & 7) - (b & 7) : (b & 7) - (a & 7);
        const int dr = (a >> 3) > (b >> 3) ? (a >> 3) - (b >> 3) : (b >> 3) - (a >> 3);
        table[a][b] = static_cast<int8_t>(df > dr ? df : dr);
      }
  }
};
inline constexpr DistanceTable distance_table{};
inline int Distance(int a, int b) { return distance_table.table[a][b]; }
inline int FileDistance(int a, int b) { return std::abs((a & 7) - (b & 7)); }
inline int RankDistance(int a, int b) { return std::abs((a >> 3) - (b >> 3)); }

// The side's most advanced pawn among `pawns` (highest square for White,
// lowest for Black); `pawns` must not be empty.
inline int MostAdvanced(int side, Bitboard pawns) { return side ? MSB(pawns) : LSB(pawns); }
// The least advanced one.
inline int LeastAdvanced(int side, Bitboard pawns) { return side ? LSB(pawns) : MSB(pawns); }

// Named squares.
enum : int {
  A1 = 0,
  B1,
  C1,
  D1,
  E1,
  F1,
  G1,
  H1,
  A2,
  B2,
  C2,
  D2,
  E2,
  F2,
  G2,
  H2,
  A3,
  B3,
  C3,
  D3,
  E3,
  F3,
  G3,
  H3,
  A4,
  B4,
  C4,
  D4,
  E4,
  F4,
  G4,
  H4,
  A5,
  B5,
  C5,
  D5,
  E5,
  F5,
  G5,
  H5,
  A6,
  B6,
  C6,
  D6,
  E6,
  F6,
  G6,
  H6,
  A7,
  B7,
  C7,
  D7,
  E7,
  F7,
  G7,
  H7,
  A8,
  B8,
  C8,
  D8,
  E8,
  F8,
  G8,
  H8
};

}  // namespace eval
