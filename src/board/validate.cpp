// The consistency check of the game position: every incremental field of the
// Position is recounted from scratch and compared. It guards against errors in
// move making, not against user input, so any difference ends the program.
#include <cinttypes>
#include <cstdio>
#include <initializer_list>

#include "board/bitboard.h"
#include "board/display.h"
#include "board/masks.h"
#include "board/material.h"
#include "board/random.h"
#include "board/setboard.h"
#include "console/print.h"

namespace {

// Unpacks one packed move into its five fields. The final report uses it for the move under test
// and for each step of the path.
void PrintMoveLine(Move move) {
  Print(kPrintAll, "%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n", "move=", Piece(move),
        From(move), To(move), Captured(move), Promote(move));
}

}  // namespace

// Derived fields are rebuilt from the individual piece boards, the board array is compared with
// those boards in both directions, and the hash keys are then rebuilt from the board array.
// Nothing in the tree is changed. A mismatch only sets error, so one run reports every difference
// it finds before the process ends.
void ValidatePosition(SearchState* tree, int ply, Move move, const char* caller) {
  const Position& p = tree->position;
  int error = 0;

  // Unions.
  for (int side : {white, black}) {
    // Rebuilds the side's occupied set from its six piece boards. Later checks use the stored set
    // through Occupied, so a wrong union can cause further messages below.
    Bitboard all = 0;
    for (int type = pawn; type <= king; type++) all |= Boards(p, side, type);
    if (all != Occupied(p, side)) {
      Print(128, side == white ? "ERROR white occupied squares is bad!\n"
                               : "ERROR black occupied squares is bad!\n");
      Display2BitBoards(all, Occupied(p, side));
      error = 1;
    }
  }
  // This set mixes both colours, so a capture or promotion by either side has to keep it in step.
  const Bitboard bishops_queens =
      Bishops(p, white) | Queens(p, white) | Bishops(p, black) | Queens(p, black);
  if (bishops_queens != p.bishops_queens) {
    Print(128, "ERROR bishops_queens is bad!\n");
    Display2BitBoards(bishops_queens, p.bishops_queens);
    error = 1;
  }
  const Bitboard rooks_queens =
      Rooks(p, white) | Queens(p, white) | Rooks(p, black) | Queens(p, black);
  if (rooks_queens != p.rooks_queens) {
    Print(128, "ERROR rooks_queens is bad!\n");
    Display2BitBoards(rooks_queens, p.rooks_queens);
    error = 1;
  }

  // Overlapping piece boards.
  Bitboard xor_all = 0, or_all = 0;
  for (int side : {white, black})
    for (int type = pawn; type <= king; type++) {
      xor_all ^= Boards(p, side, type);
      or_all |= Boards(p, side, type);
    }
  // A square held by two boards cancels out in the XOR but stays set in the OR, so the two totals
  // are equal only when no such pair exists.
  if (xor_all != or_all) {
    Print(128, "ERROR two pieces on same square\n");
    error = 1;
  }

  // Material and counts.
  int count[2][7];
  for (int side : {white, black})
    for (int type = pawn; type <= king; type++) count[side][type] = PopCnt(Boards(p, side, type));
  // Indexed by piece type, with slot 0 as filler. The balance is White minus Black and leaves out
  // kings: a knight up for two pawns gives knight_value - 2 * pawn_value.
  const int values[6] = {0, pawn_value, knight_value, bishop_value, rook_value, queen_value};
  int material = 0;
  for (int type = pawn; type <= queen; type++)
    material += (count[white][type] - count[black][type]) * values[type];
  if (material != p.material_evaluation) {
    Print(128, "ERROR  material_evaluation is wrong, good=%d, bad=%d\n", material,
          p.material_evaluation);
    error = 1;
  }
  // Weighted piece total without pawns or king. A full starting set gives 3*2 + 3*2 + 5*2 + 9 =
  // 31.
  auto pieces_of = [&](int side) {
    return 3 * count[side][knight] + 3 * count[side][bishop] + 5 * count[side][rook] +
           9 * count[side][queen];
  };
  // Each format must take exactly two ints, the recounted value first and the stored one second.
  struct CountCheck {
    const char* format;
    int good;
    int stored;
  };
  const CountCheck counts[] = {
      {"ERROR  white_pieces is wrong, good=%d, bad=%d\n", pieces_of(white), p.total_pieces[white]},
      {"ERROR  TotalKnights(white) is wrong, good=%d, bad=%d\n", count[white][knight],
       p.total_knights[white]},
      {"ERROR  TotalKnights(black) is wrong, good=%d, bad=%d\n", count[black][knight],
       p.total_knights[black]},
      {"ERROR  TotalBishops(white) is wrong, good=%d, bad=%d\n", count[white][bishop],
       p.total_bishops[white]},
      {"ERROR  TotalBishops(black) is wrong, good=%d, bad=%d\n", count[black][bishop],
       p.total_bishops[black]},
      {"ERROR  TotalRooks(white) is wrong, good=%d, bad=%d\n", count[white][rook],
       p.total_rooks[white]},
      {"ERROR  TotalRooks(black) is wrong, good=%d, bad=%d\n", count[black][rook],
       p.total_rooks[black]},
      {"ERROR  TotalQueens(white) is wrong, good=%d, bad=%d\n", count[white][queen],
       p.total_queens[white]},
      {"ERROR  TotalQueens(black) is wrong, good=%d, bad=%d\n", count[black][queen],
       p.total_queens[black]},
      {"ERROR  white_pawns is wrong, good=%d, bad=%d\n", count[white][pawn], p.total_pawns[white]},
      {"ERROR  black_pieces is wrong, good=%d, bad=%d\n", pieces_of(black), p.total_pieces[black]},
      {"ERROR  black_pawns is wrong, good=%d, bad=%d\n", count[black][pawn], p.total_pawns[black]},
  };
  for (const CountCheck& c : counts)
    if (c.good != c.stored) {
      Print(128, c.format, c.good, c.stored);
      error = 1;
    }

  // Piece boards against the board array, White before Black for each type.
  for (int type = pawn; type <= king; type++)
    for (int side : {white, black}) {
      // The board array stores White's men as positive type codes and Black's as negative ones.
      const int code = side == white ? type : -type;
      // Clearing the lowest set bit on each pass visits every man of this type once.
      for (Bitboard b = Boards(p, side, type); b; b &= b - 1) {
        const int square = LSB(b);
        if (p.board[square] != code) {
          Print(128, "ERROR!  board[%d]=%d, should be %d\n", square, p.board[square], code);
          error = 1;
        }
        // king_square holds one square per side, so a second king of the same colour is reported
        // here as well.
        if (type == king && p.king_square[side] != square) {
          Print(128,
                side == white ? "ERROR!  white_king is %d, should be %d\n"
                              : "ERROR!  black_king is %d, should be %d\n",
                p.king_square[side], square);
          error = 1;
        }
      }
    }

  // The board array against the piece boards.
  static const char* const names[13] = {"b_king", "b_queen", "b_rook", "b_bishop", "b_knight",
                                        "b_pawn", "",        "w_pawn", "w_knight", "w_bishop",
                                        "w_rook", "w_queen", "w_king"};
  for (int square = 0; square < 64; square++) {
    const int code = p.board[square];
    // Must come before the lookups below: a code outside -king..king would index past names and
    // the piece boards.
    if (code < -king || code > king) {
      Print(128, "ERROR!  board[%d]=%d, should be 0\n", square, code);
      error = 1;
      continue;
    }
    if (code == 0) continue;
    const int side = code > 0 ? white : black;
    const int type = code > 0 ? code : -code;
    // The reverse of the previous loop: it finds a man in the array that has no bit in its own
    // piece board. The offset of 6 maps codes -6..6 to names 0..12, so a black pawn (-1) reads
    // entry 5.
    if (!(Boards(p, side, type) & set_mask[square])) {
      Print(128, "ERROR!  %s/board[%d] don't agree!\n", names[code + 6], square);
      error = 1;
    }
  }
  const Bitboard all_men = Occupied(p, white) | Occupied(p, black);
  // Out-of-range codes were reported above and are skipped here. A valid code on a square outside
  // both occupied sets is reported by both loops.
  for (int square = 0; square < 64; square++)
    if (!(all_men & set_mask[square]) && p.board[square] && p.board[square] >= -king &&
        p.board[square] <= king) {
      Print(128, "ERROR!  board[%d]=%d, should be 0\n", square, p.board[square]);
      error = 1;
    }
  if (PopCnt(all_men) != p.total_all_pieces) {
    Print(128, "ERROR!  TotalAllPieces is wrong, correct=%d  bad=%d\n", PopCnt(all_men),
          p.total_all_pieces);
    error = 1;
  }

  // Keys.
  const PlyStatus& status = tree->status[ply];
  // En passant and castling state come from status[ply], not from the Position, so ply must be the
  // one that matches the current board or the full key will differ. The recount has no term for
  // the side to move, so the stored key must not contain one either.
  uint64_t hash_key = 0, pawn_hash_key = 0;
  for (int square = 0; square < 64; square++) {
    const int code = p.board[square];
    // Skipping invalid codes keeps the index into randoms in range.
    if (code == 0 || code < -king || code > king) continue;
    const int side = code > 0 ? white : black;
    const int type = code > 0 ? code : -code;
    hash_key ^= randoms[side][type][square];
    if (type == pawn) pawn_hash_key ^= randoms[side][pawn][square];
  }
  // Zero means no en passant square and adds nothing to the key.
  if (status.enpassant) hash_key ^= enpassant_random[status.enpassant & 63];
  for (int side : {white, black}) {
    // Negative castle values count as no rights. A term is added for each right that is missing:
    // full rights (3) add nothing, while 1 adds only castle_random[side][1].
    const int rights = status.castle[side] > 0 ? status.castle[side] : 0;
    if (!(rights & 1)) hash_key ^= castle_random[side][0];
    if (!(rights & 2)) hash_key ^= castle_random[side][1];
  }
  if (hash_key != p.hash_key) {
    Print(128, "ERROR!  hash_key is bad.\n");
    error = 1;
  }
  // Built from pawns alone, so moves of other pieces that capture no pawn must leave it unchanged.
  if (pawn_hash_key != p.pawn_hash_key) {
    Print(128, "ERROR!  pawn_hash_key is bad.\n");
    error = 1;
  }

  // The only normal way out; past this point the process ends.
  if (!error) return;
  Print(kPrintAll, "processor id: cpu-%d\n", tree->thread_id);
  Print(kPrintAll, "current move:\n");
  PrintMoveLine(move);
  DisplayChessBoard(stdout, p);
  Print(kPrintAll, "called from %s, ply=%d\n", caller ? caller : "", ply);
  Print(kPrintAll, "node=%" PRIu64 "\n", tree->nodes);
  Print(kPrintAll, "active path:\n");
  // The path starts at index 1, and the MAXPLY bound keeps a large ply from reading beyond the
  // move array.
  for (int i = 1; i <= ply && i < MAXPLY; i++) PrintMoveLine(tree->current_move[i]);
  BramikExit(1);
}
