// Move making and unmaking. Both run at every node of the search, so they
// update the Position incrementally (XOR of a two-bit mask per board, table
// lookups for keys and values) and UnmakeMove restores the keys from the
// per-ply saves instead of recomputing them.
#include <bit>

#include "board/board.h"
#include "board/make_move_inline.h"
#include "board/masks.h"
#include "board/material.h"
#include "board/random.h"

// Board code by side and piece type: Black's men are negative, White's positive, and 0 is an empty
// square.
const int pieces[2][7] = {{0, -1, -2, -3, -4, -5, -6}, {0, 1, 2, 3, 4, 5, 6}};
// Step from a pawn's to-square to the square behind it, by moving side: a White double push to 28
// gives 28 - 8 = 20.
const int epsq[2] = {8, -8};
// Castling squares by side, Black first: 56 is a8 and 0 is a1.
const int rook_A[2] = {56, 0};
const int rook_D[2] = {59, 3};
const int rook_F[2] = {61, 5};
const int rook_G[2] = {62, 6};
const int rook_H[2] = {63, 7};

// Scalar code only: see make_move_inline.h.
[[gnu::optimize("no-tree-slp-vectorize")]] void MakeMove(SearchState* tree, int ply, Move move,
                                                         int wtm) {
  // The run-time side selects a compiled instance here, so the body itself works with a constant
  // side.
  if (wtm)
    make_move_detail::Make<white>(tree, ply, move);
  else
    make_move_detail::Make<black>(tree, ply, move);
}

[[gnu::optimize("no-tree-slp-vectorize")]] void UnmakeMove(SearchState* tree, int ply, Move move,
                                                           int wtm) {
  if (wtm)
    make_move_detail::Unmake<white>(tree, ply, move);
  else
    make_move_detail::Unmake<black>(tree, ply, move);
}

// Plays the move at ply 0, which leaves the new status in status[1], then copies it down so the
// next game move starts from ply 0 again.
void MakeMoveRoot(SearchState* tree, Move move, int wtm) {
  MakeMove(tree, 0, move, wtm);
  PlyStatus& s = tree->status[1];
  // After a capture or pawn move no earlier position can recur, so both lists are emptied,
  // including the key MakeMove has just added.
  if (s.reversible == 0) tree->repetition_count[0] = tree->repetition_count[1] = 0;
  // Keys older than a hundred plies can never take part in a repetition that
  // the fifty-move rule has not already decided, so a long reversible game
  // drops its oldest keys rather than let the search push past the end.
  for (int side = 0; side < 2; side++) {
    // StartMake masks its index with 127, so no more than 128 entries are ever stored, whatever
    // the count says.
    const int count = tree->repetition_count[side] < 128 ? tree->repetition_count[side] : 128;
    if (count > kRepetitionRootLimit) {
      // With a count of 95, drop is 31 and slots 31 to 94 slide down to 0 to 63. Copying upwards
      // is sound because each source lies ahead of its destination.
      const int drop = count - kRepetitionKeep;
      for (int i = 0; i < kRepetitionKeep; i++)
        tree->repetition_list[side][i] = tree->repetition_list[side][i + drop];
      tree->repetition_count[side] = kRepetitionKeep;
    }
  }
  // A negative value marks castling at a search ply; the game's own status keeps plain rights,
  // with 0 for none.
  for (int side = 0; side < 2; side++)
    if (s.castle[side] < 0) s.castle[side] = 0;
  tree->status[0] = s;
}

// The board array and `status` are the only inputs; keys, bitboards, king squares, counts and
// material are all derived again. The results must match what the incremental updates in MakeMove
// would give, or later keys and scores drift.
void SetChessBitBoards(PlyStatus* status) {
  SearchState* tree = shared->blocks[0];
  Position& p = tree->position;
  p.hash_key = p.pawn_hash_key = 0;
  for (int type = pawn; type <= king; type++) {
    Boards(p, white, type) = Boards(p, black, type) = 0;
    for (int sq = 0; sq < 64; sq++) {
      // One scan per type: a code equal to the type is White's man, its negative Black's.
      if (p.board[sq] == type) {
        Boards(p, white, type) |= set_mask[sq];
        p.hash_key ^= randoms[white][type][sq];
        if (type == pawn) p.pawn_hash_key ^= randoms[white][pawn][sq];
        if (type == king) p.king_square[white] = sq;
      } else if (p.board[sq] == -type) {
        Boards(p, black, type) |= set_mask[sq];
        p.hash_key ^= randoms[black][type][sq];
        if (type == pawn) p.pawn_hash_key ^= randoms[black][pawn][sq];
        if (type == king) p.king_square[black] = sq;
      }
    }
  }
  if (status->enpassant) p.hash_key ^= enpassant_random[status->enpassant];
  // A castling key goes in when the right is missing, matching RookLeavesHome, which toggles it as
  // the right is lost. Bit 1 is the h-side rook and bit 2 the a-side one, so full rights (3) add
  // nothing.
  if (!(status->castle[white] & 1)) p.hash_key ^= castle_random[white][0];
  if (!(status->castle[white] & 2)) p.hash_key ^= castle_random[white][1];
  if (!(status->castle[black] & 1)) p.hash_key ^= castle_random[black][0];
  if (!(status->castle[black] & 2)) p.hash_key ^= castle_random[black][1];

  // Queens belong to both slider sets, as in the make code's membership tables.
  p.rooks_queens = Rooks(p, white) | Rooks(p, black) | Queens(p, white) | Queens(p, black);
  p.bishops_queens = Bishops(p, white) | Bishops(p, black) | Queens(p, white) | Queens(p, black);
  for (int side = black; side <= white; side++) {
    Bitboard all = 0;
    for (int type = pawn; type <= king; type++) all |= Boards(p, side, type);
    Boards(p, side, occupied) = all;
  }

  p.material_evaluation = 0;
  for (int side = black; side <= white; side++) {
    p.total_pieces[side] = p.total_pawns[side] = 0;
    p.total_knights[side] = p.total_bishops[side] = p.total_rooks[side] = p.total_queens[side] = 0;
  }
  for (int sq = 0; sq < 64; sq++) {
    const int code = p.board[sq];
    if (code == 0) continue;
    const int side = code > 0 ? white : black;
    // Material is kept as White minus Black, so Black's men subtract.
    const int sign = code > 0 ? 1 : -1;
    switch (code > 0 ? code : -code) {
      case pawn:
        p.total_pawns[side]++;
        p.material_evaluation += sign * pawn_value;
        break;
      case knight:
        // total_pieces is in pawn units and must agree with kUnits, since captures and promotions
        // adjust it by that table; rook and queen together make 14.
        p.total_pieces[side] += 3;
        p.total_knights[side]++;
        p.material_evaluation += sign * knight_value;
        break;
      case bishop:
        p.total_pieces[side] += 3;
        p.total_bishops[side]++;
        p.material_evaluation += sign * bishop_value;
        break;
      case rook:
        p.total_pieces[side] += 5;
        p.total_rooks[side]++;
        p.material_evaluation += sign * rook_value;
        break;
      case queen:
        p.total_pieces[side] += 9;
        p.total_queens[side]++;
        p.material_evaluation += sign * queen_value;
        break;
      default:
        break;
    }
  }
  p.total_all_pieces = static_cast<int8_t>(std::popcount(AllMen(p)));
  // Only a rebuild for the game's own status starts a new repetition history; any other status
  // leaves the lists alone.
  if (status == &tree->status[0]) tree->repetition_count[0] = tree->repetition_count[1] = 0;
}
