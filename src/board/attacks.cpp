// Slider attacks by magic multiplication: the relevant occupancy of a square,
// multiplied by the square's constant and shifted, indexes that square's slice
// of the attack table. The multipliers of a8, b8, c8 and h8 (rook) fold subsets
// with equal attack sets onto one entry, so those squares need one index bit
// fewer than their mask has.
#include "board/attacks.h"

#include <bit>

#include "board/masks.h"

// Builds the attack tables and answers two questions from them: whether a man is pinned on its
// king, and which squares lie on a line between two others. InitializeMagic fills the slider
// slices by walking the rays for every relevant occupancy. InitializeAttackBoards fills the pawn,
// knight, king, ray, direction and obstruction tables and reads set_mask, which must be ready
// before it. Both have to run before PinnedOnKing is used, and InterposeSquares needs the second.
Bitboard pawn_attacks[2][64];
Bitboard knight_attacks[64];
Bitboard king_attacks[64];
// Entry 64 is empty, so the index std::countr_zero gives for an empty set reads no squares instead
// of running off the array.
Bitboard plus1dir[65], plus7dir[65], plus8dir[65], plus9dir[65];
Bitboard minus1dir[65], minus7dir[65], minus8dir[65], minus9dir[65];
// The signed step from the first square towards the second, such as 8 for e1 to e4, or 0 when they
// share no line.
int8_t directions[64][64];
// The squares strictly between two squares on a line, and all ones for pairs that share none.
Bitboard obstructed[64][64];

Bitboard magic_bishop_mask[64];
Bitboard magic_rook_mask[64];
Bitboard* magic_bishop_indices[64];
Bitboard* magic_rook_indices[64];
Bitboard magic_bishop_table[5248];
// One entry for each subset of each rook mask: 4 corners x 4096 + 24 edge squares x 2048 + 36
// inner squares x 1024 = 102,400. Indexing by bit extraction needs all of them; the multipliers
// need fewer.
Bitboard magic_rook_table[102400];
SliderMagic bishop_magics[64];
SliderMagic rook_magics[64];

// A multiplier belongs to the shift of the same square. Two occupancies with different attacks
// must not share an index, because FillSlider would simply overwrite the first entry.
const uint64_t magic_bishop[64] = {
    0x0002020202020200ULL, 0x32840102121a0090ULL, 0x8810008200440108ULL, 0x00c4440180100200ULL,
    0x5024504001500008ULL, 0x0028244420000800ULL, 0x000c040125100012ULL, 0xa040808400824000ULL,
    0x000008a004040048ULL, 0x0600200440808114ULL, 0x2020410401204403ULL, 0x000404106200c001ULL,
    0x0100011040800026ULL, 0x00080088200a0820ULL, 0x0008004804642080ULL, 0x4000004402981800ULL,
    0x0710002220020088ULL, 0x2010808202020402ULL, 0x8010080844002820ULL, 0x800c000124028000ULL,
    0x0002000422010040ULL, 0x6438402200422000ULL, 0x0010a1004c0c2000ULL, 0x000a00e109010190ULL,
    0x08022010400414c0ULL, 0x8428022220240101ULL, 0x0008088004040010ULL, 0x0000404004010200ULL,
    0x0000848004002010ULL, 0x219102082500a000ULL, 0x0018008042120150ULL, 0x02108020a09c0402ULL,
    0x301c202000890208ULL, 0xa004022000080100ULL, 0x100c024100881200ULL, 0x8000080800460a00ULL,
    0x1004010804440040ULL, 0x420c920080041000ULL, 0x05018c0114440100ULL, 0x00040100308a0080ULL,
    0x0020821042801000ULL, 0x0202026120001c02ULL, 0x0002001044000800ULL, 0x20aa844200800801ULL,
    0x0000012011001200ULL, 0x0860209008808042ULL, 0x0008100080a80200ULL, 0x0808020050420201ULL,
    0x00051c0104c00000ULL, 0x0000840108820022ULL, 0x000a461842080004ULL, 0x2400400914880002ULL,
    0x00040040102481b4ULL, 0x2104a14202020060ULL, 0x0004081041020060ULL, 0x00a0840082005100ULL,
    0x0000412210101482ULL, 0x0108504208042210ULL, 0x000020044c040405ULL, 0x4140050206051401ULL,
    0x0122008051820200ULL, 0x0082800428109100ULL, 0x9104042454440401ULL, 0x141e200c00820848ULL,
};

const uint64_t magic_rook[64] = {
    0x0080001020400080ULL, 0x00c0100040002000ULL, 0x2100110008402002ULL, 0x0880080081041000ULL,
    0x0200020020041008ULL, 0x2300040008010012ULL, 0x0c00283004008201ULL, 0x0180010000407a80ULL,
    0x0168800080400020ULL, 0x0010400040201000ULL, 0x1001002001001048ULL, 0x1001002408100100ULL,
    0x0801000408010012ULL, 0x4001000209000400ULL, 0x08a20004c8020001ULL, 0x2002801145002280ULL,
    0x0080860021004200ULL, 0x001000c009402002ULL, 0x00b0002004002800ULL, 0x100a808010020800ULL,
    0x8101010008000410ULL, 0x0244008002000480ULL, 0x0000040010810208ULL, 0x2000020000448534ULL,
    0x4104400480008033ULL, 0x0000810100204000ULL, 0x0440430900200010ULL, 0x0000080080100080ULL,
    0x4008008880440080ULL, 0x0002008080020400ULL, 0x0102420400811008ULL, 0x2008208200004421ULL,
    0x0069008046002200ULL, 0x0000200048401000ULL, 0x0040805002806000ULL, 0x001010010100200aULL,
    0x0011800401800800ULL, 0xa012003806001004ULL, 0x0020100104008802ULL, 0x0004808402000041ULL,
    0x0010400170898000ULL, 0x0080500020004004ULL, 0x1040408012020020ULL, 0x8010040008004040ULL,
    0x2001080100110004ULL, 0x0000020004008080ULL, 0x0021010810040002ULL, 0x0800008c43020024ULL,
    0x0000800021005100ULL, 0x0070201040008080ULL, 0x0000d04282006a00ULL, 0x0010014400080240ULL,
    0x0001080110050100ULL, 0x0012000810240600ULL, 0x0402000801040200ULL, 0x028100108a004100ULL,
    0x00fffcddfced714aULL, 0x007ffcddfced714aULL, 0x003fffcdffd88096ULL, 0x0010208508100101ULL,
    0x0a03008800021005ULL, 0x0081000400880241ULL, 0x0000009008024124ULL, 0x0001fffaabfad1a2ULL,
};

const int magic_bishop_shift[64] = {58, 59, 59, 59, 59, 59, 59, 58, 59, 59, 59, 59, 59, 59, 59, 59,
                                    59, 59, 57, 57, 57, 57, 59, 59, 59, 59, 57, 55, 55, 57, 59, 59,
                                    59, 59, 57, 55, 55, 57, 59, 59, 59, 59, 57, 57, 57, 57, 59, 59,
                                    59, 59, 59, 59, 59, 59, 59, 59, 58, 59, 59, 59, 59, 59, 59, 58};

// The shift is 64 minus the index bits. On a1 the mask has 12 squares and the shift 52 leaves 4096
// entries; a8 also has 12, but its shift 53 leaves 2048.
const int magic_rook_shift[64] = {52, 53, 53, 53, 53, 53, 53, 52, 53, 54, 54, 54, 54, 54, 54, 53,
                                  53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 54, 54, 54, 54, 53,
                                  53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 54, 54, 54, 54, 53,
                                  53, 54, 54, 54, 54, 54, 54, 53, 53, 54, 54, 53, 53, 53, 53, 53};

namespace {

const int bishop_steps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};  // rank, file
const int rook_steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool OnBoard(int rank, int file) { return rank >= 0 && rank < 8 && file >= 0 && file < 8; }

// Walks the four rays, stopping after the first occupied square.
Bitboard SliderAttacks(int square, Bitboard occupied, const int (&steps)[4][2]) {
  Bitboard attacks = 0;
  for (const auto& step : steps) {
    int rank = Rank(square) + step[0], file = File(square) + step[1];
    while (OnBoard(rank, file)) {
      const Bitboard bit = Bitboard{1} << Square(file, rank);
      attacks |= bit;
      if (occupied & bit) break;
      rank += step[0];
      file += step[1];
    }
  }
  return attacks;
}

// The rays without their last square at the edge: a man there cannot block.
Bitboard RelevantOccupancy(int square, const int (&steps)[4][2]) {
  Bitboard mask = 0;
  for (const auto& step : steps) {
    int rank = Rank(square) + step[0], file = File(square) + step[1];
    // Looking one step ahead leaves out the edge square. A rook on a1 gets a2 to a7 and b1 to g1,
    // 12 squares.
    while (OnBoard(rank + step[0], file + step[1])) {
      mask |= Bitboard{1} << Square(file, rank);
      rank += step[0];
      file += step[1];
    }
  }
  return mask;
}

// The index of an occupancy inside a square's slice.
uint64_t SliceIndex(Bitboard occupied, Bitboard mask, uint64_t magic, int shift) {
#if defined(__BMI2__)
  (void)magic;
  (void)shift;
  // Packs the bits under the mask into the low end: with mask bits 1, 2 and 3, an occupancy of
  // bits 1 and 3 gives 5. Men outside the mask are ignored.
  return __builtin_ia32_pext_di(occupied, mask);
#else
  (void)mask;
  // Nothing is masked here, so the occupancy must already be limited to the square's mask.
  return (occupied * magic) >> shift;
#endif
}

void FillSlider(Bitboard* table, Bitboard* indices[64], Bitboard masks[64],
                const uint64_t magic[64], const int shift[64], const int (&steps)[4][2],
                SliderMagic records[64]) {
  Bitboard* slice = table;
  for (int square = 0; square < 64; square++) {
    masks[square] = RelevantOccupancy(square, steps);
    indices[square] = slice;
    records[square] = {masks[square], magic[square], slice, shift[square]};
    // Twelve is the largest mask, that of a rook in a corner; a bishop's has at most nine squares.
    int squares[12];
    int count = 0;
    for (Bitboard b = masks[square]; b; b &= b - 1) squares[count++] = std::countr_zero(b);
    for (Bitboard i = 0; i < (Bitboard{1} << count); i++) {
      const Bitboard occupied = InitializeMagicOccupied(squares, count, i);
      // When indexing by multiplier, several occupancies may write the same entry, which does no
      // harm as long as their attack sets are equal.
      slice[SliceIndex(occupied, masks[square], magic[square], shift[square])] =
          SliderAttacks(square, occupied, steps);
    }
    // The slice size must follow the way SliceIndex forms its index, or neighbouring slices
    // overlap. For a rook on a8 that is 4096 entries by extraction and 2048 by multiplier.
    slice += Bitboard{1} << (kSliderIndexByExtract ? count : 64 - shift[square]);
  }
}

}  // namespace

Bitboard InitializeMagicBishop(int square, Bitboard occupied) {
  return SliderAttacks(square, occupied, bishop_steps);
}

Bitboard InitializeMagicRook(int square, Bitboard occupied) {
  return SliderAttacks(square, occupied, rook_steps);
}

// Bit i of the index decides whether squares[i] is occupied, so counting from 0 to 2^count - 1
// gives each subset once. Squares {1, 2, 3} with index 5 give bits 1 and 3.
Bitboard InitializeMagicOccupied(const int* squares, int count, Bitboard index) {
  Bitboard occupied = 0;
  for (int i = 0; i < count; i++)
    if (index & (Bitboard{1} << i)) occupied |= Bitboard{1} << squares[i];
  return occupied;
}

// Slider attacks along a single line of up to eight cells. From cell 3 with cells 1 and 5 occupied
// it reaches 1, 2, 4 and 5, which is 54. The walk always covers eight cells, and the length only
// trims the result: length 4 leaves 6.
int InitializeFindAttacks(int position, int occupancy, int length) {
  int attacks = 0;
  for (int i = position + 1; i < 8; i++) {
    attacks |= 1 << i;
    if (occupancy & (1 << i)) break;
  }
  for (int i = position - 1; i >= 0; i--) {
    attacks |= 1 << i;
    if (occupancy & (1 << i)) break;
  }
  return attacks & ((1 << length) - 1);
}

void InitializeMagic() {
  FillSlider(magic_bishop_table, magic_bishop_indices, magic_bishop_mask, magic_bishop,
             magic_bishop_shift, bishop_steps, bishop_magics);
  FillSlider(magic_rook_table, magic_rook_indices, magic_rook_mask, magic_rook, magic_rook_shift,
             rook_steps, rook_magics);
}

void InitializeAttackBoards() {
  for (int s = 0; s < 64; s++) {
    const int r = Rank(s), f = File(s);
    pawn_attacks[0][s] = pawn_attacks[1][s] = 0;
    for (int df = -1; df <= 1; df += 2) {
      // Side 1 attacks towards higher ranks and side 0 towards lower ones. The board test on rank
      // and file keeps a pawn on the a or h file from wrapping round.
      if (OnBoard(r + 1, f + df)) pawn_attacks[1][s] |= set_mask[Square(f + df, r + 1)];
      if (OnBoard(r - 1, f + df)) pawn_attacks[0][s] |= set_mask[Square(f + df, r - 1)];
    }
    knight_attacks[s] = 0;
    static const int knight_steps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                           {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& step : knight_steps)
      if (OnBoard(r + step[0], f + step[1]))
        knight_attacks[s] |= set_mask[Square(f + step[1], r + step[0])];
    king_attacks[s] = 0;
    for (int dr = -1; dr <= 1; dr++)
      for (int df = -1; df <= 1; df++)
        if ((dr || df) && OnBoard(r + dr, f + df))
          king_attacks[s] |= set_mask[Square(f + df, r + dr)];
  }

  struct Ray {
    Bitboard* table;
    int step, dr, df;
  };
  // Each step must equal 8 x dr + df, as 7 = 8 - 1 does, because the loop below uses it to go back
  // one square along the ray.
  const Ray rays[8] = {{plus1dir, 1, 0, 1},    {plus7dir, 7, 1, -1},   {plus8dir, 8, 1, 0},
                       {plus9dir, 9, 1, 1},    {minus1dir, -1, 0, -1}, {minus7dir, -7, -1, 1},
                       {minus8dir, -8, -1, 0}, {minus9dir, -9, -1, -1}};
  for (const Ray& ray : rays) {
    for (int s = 0; s < 64; s++) {
      ray.table[s] = 0;
      int r = Rank(s) + ray.dr, f = File(s) + ray.df;
      while (OnBoard(r, f)) {
        ray.table[s] |= set_mask[Square(f, r)];
        r += ray.dr;
        f += ray.df;
      }
    }
    ray.table[64] = 0;
  }

  for (int from = 0; from < 64; from++)
    for (int to = 0; to < 64; to++) {
      directions[from][to] = 0;
      // Pairs off any common line keep this value, so testing it against the occupied squares
      // reports them as blocked whenever a man is on the board.
      obstructed[from][to] = ~Bitboard{0};
    }
  for (int from = 0; from < 64; from++) {
    for (const Ray& ray : rays) {
      for (Bitboard b = ray.table[from]; b; b &= b - 1) {
        const int to = std::countr_zero(b);
        directions[from][to] = static_cast<int8_t>(ray.step);
        // The ray from the square before the target starts at the target itself, so the XOR leaves
        // only what lies between. From a1 to d1, b1 to h1 against d1 to h1 leaves b1 and c1;
        // adjacent squares leave nothing.
        obstructed[from][to] = ray.table[from] ^ ray.table[to - ray.step];
      }
    }
  }
}

// Looks from the man's square both ways along the line to its own king and returns 1 when it sees
// that king and an enemy slider that moves on such lines. With the king on e1, a man on e4 and an
// enemy rook on e8, an otherwise empty file gives 1; another man on e6 hides the rook and gives 0.
int PinnedOnKing(const SearchState* tree, int side, int square) {
  const Position& p = tree->position;
  const int d = directions[square][p.king_square[side]];
  if (d == 0) return 0;
  const Bitboard all = AllMen(p);
  Bitboard line, sliders;
  // The sign only tells on which side the king stands. The line is searched both ways, so it is
  // dropped, and the default case is left with 9.
  switch (d < 0 ? -d : d) {
    case 1:
      line = RookAttacks(square, all) & rank_mask[Rank(square)];
      sliders = p.rooks_queens;
      break;
    case 8:
      line = RookAttacks(square, all) & file_mask[File(square)];
      sliders = p.rooks_queens;
      break;
    case 7:
      line = BishopAttacks(square, all) & (plus7dir[square] | minus7dir[square]);
      sliders = p.bishops_queens;
      break;
    default:
      line = BishopAttacks(square, all) & (plus9dir[square] | minus9dir[square]);
      sliders = p.bishops_queens;
      break;
  }
  // Attacks stop at the first man each way, so when both are seen they stand on opposite sides of
  // the square.
  return (line & Kings(p, side)) && (line & Occupied(p, side ^ 1) & sliders) ? 1 : 0;
}

// Returns the squares from one end to the other, both ends included: direction 8 from e1 to e4
// gives e1, e2, e3 and e4. The target must lie on the ray that the direction names, otherwise the
// XOR mixes unrelated squares. A direction of 0, as for squares on no common line, gives an empty
// set.
Bitboard InterposeSquares(int direction, int from, int to) {
  const Bitboard* ray;
  switch (direction) {
    case 1:
      ray = plus1dir;
      break;
    case 7:
      ray = plus7dir;
      break;
    case 8:
      ray = plus8dir;
      break;
    case 9:
      ray = plus9dir;
      break;
    case -1:
      ray = minus1dir;
      break;
    case -7:
      ray = minus7dir;
      break;
    case -8:
      ray = minus8dir;
      break;
    case -9:
      ray = minus9dir;
      break;
    default:
      return 0;
  }
  return set_mask[from] | (ray[from] ^ ray[to]);
}
