/*
 * Fills the lookup tables in three passes that must run in order at the start: InitializeMasks
 * writes set_mask, rank_mask and file_mask, and the other two passes read them.
 * InitializePawnMasks also reads plus8dir and minus8dir from the attack tables, so those must hold
 * their values before it runs. Squares count from a1 as 0 to h8 as 63, file first. Neighbour sets
 * go through Bit and Beside, which drop squares beyond the board edge, so the loops can step
 * sideways without edge tests.
 */
#include "board/masks.h"

#include <bit>

#include "board/attacks.h"

Bitboard set_mask[65];
Bitboard clear_mask[65];
Bitboard rank_mask[8];
Bitboard file_mask[8];
Bitboard mask_clear_entry;
Bitboard mask_pawn_duo[64];
Bitboard mask_pawn_protected[2][64];
Bitboard mask_kr_trapped[2][3];
Bitboard mask_qr_trapped[2][3];
Bitboard mask_abc, mask_abcd, mask_efgh, mask_fgh;
Bitboard virgin_center_pawns;
Bitboard not_rook_pawns;
Bitboard mask_pawn_isolated[64];
Bitboard mask_pawn_passed[2][64];
Bitboard mask_hidden_left[2][8];
Bitboard mask_hidden_right[2][8];
Bitboard mask_no_pattacks[2][64];
Bitboard mask_eptest[64];
Bitboard dark_squares, light_squares;
Bitboard mask_advance_2_w, mask_advance_2_b;
Bitboard mask_left_edge, mask_right_edge, mask_not_edge;
uint8_t islands[256];
Bitboard pawn_race[2][2][64];

namespace {

Bitboard Bit(int file, int rank) {
  // Off-board coordinates give an empty set; without this test a file of -1 or 8 would wrap onto
  // another rank or shift out of range.
  if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
  return Bitboard{1} << Square(file, rank);
}

// The squares on the same rank and the adjacent files.
Bitboard Beside(int sq) { return Bit(File(sq) - 1, Rank(sq)) | Bit(File(sq) + 1, Rank(sq)); }

// The larger of the file and rank differences, which is the number of king steps between two
// squares on an empty board.
int Distance(int a, int b) {
  const int df = File(a) > File(b) ? File(a) - File(b) : File(b) - File(a);
  const int dr = Rank(a) > Rank(b) ? Rank(a) - Rank(b) : Rank(b) - Rank(a);
  return df > dr ? df : dr;
}

}  // namespace

void InitializeMasks() {
  for (int sq = 0; sq < 64; sq++) {
    set_mask[sq] = Bitboard{1} << sq;
    clear_mask[sq] = ~set_mask[sq];
  }
  // Index 64 is what std::countr_zero returns for an empty set. Both entries are zero, so
  // clear_mask[64] is not the complement of set_mask[64], and ANDing with it empties a board.
  set_mask[64] = clear_mask[64] = 0;
  for (int i = 0; i < 8; i++) {
    rank_mask[i] = Bitboard{0xff} << (8 * i);
    file_mask[i] = Bitboard{0x0101010101010101} << i;
  }
  mask_clear_entry = 0xe7fffffffffe0000ULL;

  for (int sq = 0; sq < 64; sq++) {
    mask_pawn_duo[sq] = 0;
    mask_pawn_protected[0][sq] = mask_pawn_protected[1][sq] = 0;
    const int f = File(sq), r = Rank(sq);
    // No pawn stands on the first or last rank, so those entries stay zero.
    if (r < 1 || r > 6) continue;
    mask_pawn_duo[sq] = Beside(sq);
    mask_pawn_protected[1][sq] = Beside(sq);
    mask_pawn_protected[0][sq] = Beside(sq);
    // A pawn on e4 gets d4 and f4 from Beside, plus d3 and f3 here for White or d5 and f5 for
    // Black. The rank tests leave out the end ranks.
    if (r >= 2) mask_pawn_protected[1][sq] |= Bit(f - 1, r - 1) | Bit(f + 1, r - 1);
    if (r <= 5) mask_pawn_protected[0][sq] |= Bit(f - 1, r + 1) | Bit(f + 1, r + 1);
  }

  // Indexed by 7 - king file (h, g, f) and by king file (a, b, c).
  const int h7 = 55, h8 = 63, g8 = 62, h2 = 15, h1 = 7, g1 = 6;
  const int a7 = 48, a8 = 56, b8 = 57, a2 = 8, a1 = 0, b1 = 1;
  mask_kr_trapped[0][0] = set_mask[h7];
  mask_kr_trapped[0][1] = set_mask[h7] | set_mask[h8];
  mask_kr_trapped[0][2] = set_mask[h7] | set_mask[h8] | set_mask[g8];
  mask_kr_trapped[1][0] = set_mask[h2];
  mask_kr_trapped[1][1] = set_mask[h2] | set_mask[h1];
  mask_kr_trapped[1][2] = set_mask[h2] | set_mask[h1] | set_mask[g1];
  mask_qr_trapped[0][0] = set_mask[a7];
  mask_qr_trapped[0][1] = set_mask[a7] | set_mask[a8];
  mask_qr_trapped[0][2] = set_mask[a7] | set_mask[a8] | set_mask[b8];
  mask_qr_trapped[1][0] = set_mask[a2];
  mask_qr_trapped[1][1] = set_mask[a2] | set_mask[a1];
  mask_qr_trapped[1][2] = set_mask[a2] | set_mask[a1] | set_mask[b1];

  mask_abc = file_mask[0] | file_mask[1] | file_mask[2];
  mask_abcd = mask_abc | file_mask[3];
  mask_fgh = file_mask[5] | file_mask[6] | file_mask[7];
  mask_efgh = mask_fgh | file_mask[4];
  // The squares d2, e2, d7 and e7.
  virgin_center_pawns = set_mask[11] | set_mask[12] | set_mask[51] | set_mask[52];
}

void InitializePawnMasks() {
  not_rook_pawns = 0;
  for (int f = 1; f <= 6; f++) not_rook_pawns |= file_mask[f];

  for (int sq = 0; sq < 64; sq++) {
    const int f = File(sq), r = Rank(sq);
    mask_pawn_isolated[sq] = (f > 0 ? file_mask[f - 1] : 0) | (f < 7 ? file_mask[f + 1] : 0);

    mask_pawn_passed[1][sq] = plus8dir[sq];
    mask_pawn_passed[0][sq] = minus8dir[sq];
    // Adds the adjacent files' rays to the pawn's own; b &= b - 1 removes the lowest square each
    // round, so an edge pawn loops once.
    for (Bitboard b = Beside(sq); b; b &= b - 1) {
      const int s = std::countr_zero(b);
      mask_pawn_passed[1][sq] |= plus8dir[s];
      mask_pawn_passed[0][sq] |= minus8dir[s];
    }

    mask_no_pattacks[0][sq] = mask_no_pattacks[1][sq] = 0;
    mask_eptest[sq] = 0;
    if (r >= 1 && r <= 6) {
      for (Bitboard b = Beside(sq); b; b &= b - 1) {
        const int s = std::countr_zero(b);
        mask_no_pattacks[1][sq] |= minus8dir[s];
        mask_no_pattacks[0][sq] |= plus8dir[s];
      }
    }
    // Ranks 3 and 4 are where a double pawn step lands; the squares beside it are where an enemy
    // pawn could take en passant.
    if (r == 3 || r == 4) mask_eptest[sq] = Beside(sq);
  }

  for (int f = 0; f < 8; f++) {
    mask_hidden_left[0][f] = mask_hidden_left[1][f] = 0;
    mask_hidden_right[0][f] = mask_hidden_right[1][f] = 0;
    for (int d = 1; d <= 2; d++) {
      // For file b only d = 1 stays on the board, giving a6 and a7.
      mask_hidden_left[1][f] |= Bit(f - d, 5) | Bit(f - d, 6);
      mask_hidden_left[0][f] |= Bit(f - d, 1) | Bit(f - d, 2);
      mask_hidden_right[1][f] |= Bit(f + d, 5) | Bit(f + d, 6);
      mask_hidden_right[0][f] |= Bit(f + d, 1) | Bit(f + d, 2);
    }
  }

  dark_squares = 0;
  for (int sq = 0; sq < 64; sq++)
    if (((File(sq) + Rank(sq)) & 1) == 0) dark_squares |= set_mask[sq];
  light_squares = ~dark_squares;

  // A pawn that reaches this rank by a single push came from its starting rank, so the generators
  // push it once more.
  mask_advance_2_w = rank_mask[2];
  mask_advance_2_b = rank_mask[5];
  // Despite the names, these two hold everything except the edge file, so that a sideways pawn
  // shift cannot wrap round the board.
  mask_left_edge = ~file_mask[0];
  mask_right_edge = ~file_mask[7];
  mask_not_edge = ~(file_mask[0] | file_mask[7] | rank_mask[0] | rank_mask[7]);

  for (int x = 0; x < 256; x++) {
    // A run starts at every set bit whose lower neighbour is clear.
    const unsigned starts = static_cast<unsigned>(x) & ~(static_cast<unsigned>(x) << 1);
    islands[x] = static_cast<uint8_t>(std::popcount(starts & 0xffu));
  }
}

void InitializePieceMasks() {
  for (int s = 0; s < 2; s++)
    for (int w = 0; w < 2; w++)
      for (int sq = 0; sq < 64; sq++) pawn_race[s][w][sq] = 0;
  for (int s = 0; s < 2; s++) {
    for (int sq = 8; sq < 56; sq++) {
      const int queening = s == 1 ? Square(File(sq), 7) : Square(File(sq), 0);
      int n = s == 1 ? 7 - Rank(sq) : Rank(sq);
      // A pawn on its starting rank saves a move with the double step: from e2 it needs 5 moves,
      // not 6.
      if ((s == 1 && Rank(sq) == 1) || (s == 0 && Rank(sq) == 6)) n -= 1;
      for (int w = 0; w < 2; w++) {
        // One extra king step when the second index differs from the pawn's side. A White pawn on
        // e4 needs 4 moves, so the set spans distance 4 from e8, or 5 in that case.
        const int reach = n + (w != s ? 1 : 0);
        for (int k = 0; k < 64; k++)
          if (Distance(k, queening) <= reach) pawn_race[s][w][sq] |= set_mask[k];
      }
    }
  }
}
