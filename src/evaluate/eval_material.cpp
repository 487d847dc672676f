// Material balance, the "can this side still win" test, the mating drive of
// pawnless endings and the rules that pull a score toward the draw score.
#include "board/masks.h"
#include "evaluate/eval_internal.h"
#include "evaluate/evaluate.h"
#include "evaluate/weights.h"

using namespace eval;

namespace {

// Rewards for the defending king's square, rank 8 first as in a diagram.
constexpr int kMateDiagram[64] = {200, 180, 160, 140, 140, 160, 180, 200,  //
                                  180, 160, 140, 120, 120, 140, 160, 180,  //
                                  160, 140, 120, 100, 100, 120, 140, 160,  //
                                  140, 120, 100, 100, 100, 100, 120, 140,  //
                                  140, 120, 100, 100, 100, 100, 120, 140,  //
                                  160, 140, 120, 100, 100, 120, 140, 160,  //
                                  180, 160, 140, 120, 120, 140, 160, 180,  //
                                  200, 180, 160, 140, 140, 160, 180, 200};

// Bishop and knight: the defending king is driven to a corner of the
// bishop's colour.
constexpr int kBNDarkDiagram[64] = {30, 40, 50, 60, 70, 80, 90, 99,  //
                                    40, 30, 40, 50, 60, 70, 80, 90,  //
                                    50, 40, 30, 40, 50, 60, 70, 80,  //
                                    60, 50, 40, 30, 40, 50, 60, 70,  //
                                    70, 60, 50, 40, 30, 40, 50, 60,  //
                                    80, 70, 60, 50, 40, 30, 40, 50,  //
                                    90, 80, 70, 60, 50, 40, 30, 40,  //
                                    99, 90, 80, 70, 60, 50, 40, 30};

// Turns the printed diagrams into arrays indexed by square, where a1 is 0. The diagrams start at
// a8, so sq ^ 56 flips the rank: a1 reads entry 56, the bottom left number. A further ^ 7 mirrors
// the file, so the dark table peaks at 99 on a1 and h8 and the light one on h1 and a8. The mate
// values reach 200 and need int, while 99 fits int8_t.
struct SquareTables {
  int mate[64];
  int8_t b_n_mate_dark_squares[64];
  int8_t b_n_mate_light_squares[64];
  constexpr SquareTables() : mate{}, b_n_mate_dark_squares{}, b_n_mate_light_squares{} {
    for (int sq = 0; sq < 64; sq++) {
      mate[sq] = kMateDiagram[sq ^ 56];
      b_n_mate_dark_squares[sq] = static_cast<int8_t>(kBNDarkDiagram[sq ^ 56]);
      // The light table is the dark one mirrored left to right.
      b_n_mate_light_squares[sq] = static_cast<int8_t>(kBNDarkDiagram[(sq ^ 56) ^ 7]);
    }
  }
};
constexpr SquareTables kTables{};
constexpr const int* mate = kTables.mate;
constexpr const int8_t* b_n_mate_dark_squares = kTables.b_n_mate_dark_squares;
constexpr const int8_t* b_n_mate_light_squares = kTables.b_n_mate_light_squares;

// White's entry is always the one used, because the scores it is compared with here are from
// White's point of view.
int DrawScore() { return shared->draw_scores[white]; }

}  // namespace

// The result favours `side` whichever colour it is; the caller subtracts Black's. `pawns` counts
// both sides.
int EvaluateMaterialDynamic(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int pawns = p.total_pawns[white] + p.total_pawns[black];
  int score = 0;
  // A single knight breaks even at 8 pawns: 16 pawns give +16, none give -16. The second formula
  // is applied once for the whole group of knights, not per knight, and turns positive from 14
  // pawns on.
  if (p.total_knights[side] == 1)
    score += 2 * pawns - 16;
  else if (p.total_knights[side] >= 2)
    score += 2 * pawns - 27;
  if (p.total_bishops[side] >= 2) score += 13;
  // Added once however many queens there are; it grows with the minor pieces and pawns of both
  // sides.
  if (p.total_queens[side])
    score += p.total_knights[white] + p.total_knights[black] + p.total_bishops[white] +
             p.total_bishops[black] + pawns;
  // Rooks gain as pawns disappear: with 10 pawns left, two rooks earn (16 - 10) * 2 * 2 = 24.
  score += (16 - pawns) * 2 * p.total_rooks[side];
  return score;
}

// Gives 1 when White has the better of an uneven trade, -1 when Black has, 0 otherwise. A
// difference of exactly 2 in piece value, such as rook (5) against minor piece (3), is left out,
// while two minors against a rook (6 to 5) counts.
int BadTradeSign(SearchState* tree) {
  const Position& p = tree->position;
  const int minor = p.total_knights[white] + p.total_bishops[white] - p.total_knights[black] -
                    p.total_bishops[black];
  const int major = p.total_rooks[white] - p.total_rooks[black] +
                    2 * (p.total_queens[white] - p.total_queens[black]);
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];
  if ((minor || major) && std::abs(pieces_w - pieces_b) != 2) {
    if (pieces_w > pieces_b) return 1;
    if (pieces_w < pieces_b) return -1;
  }
  return 0;
}

int EvaluateMaterial(SearchState* tree) {
  const Position& p = tree->position;
  return p.material_evaluation + EvaluateMaterialDynamic(tree, white) -
         EvaluateMaterialDynamic(tree, black) + BadTradeSign(tree) * bad_trade;
}

// The "side to move" here is the game's (global wtm), not the evaluated
// position's: the king-race shortcut is meant for the root position.
int EvaluateWinningChances(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const int own_pieces = p.total_pieces[side], enemy_pieces = p.total_pieces[enemy];
  const Bitboard own_pawns = Pawns(p, side);
  const int enemy_king = p.king_square[enemy];

  // Without pawns, a lead of at most one minor piece wins only if the enemy king is off the
  // mask_not_edge squares and the side has more than 3 in pieces. Those exceptions go on to the
  // tests below.
  if (!p.total_pawns[side]) {
    if (own_pieces - enemy_pieces <= 3) {
      if ((mask_not_edge & set_mask[enemy_king]) || own_pieces <= 3) return 0;
    }
    if (own_pieces != 6) return 1;
    // Two minors against one: any knight on the stronger side means no win, and a bishop pair is
    // credited only against a knight.
    if (enemy_pieces == 3) {
      if (p.total_knights[side]) return 0;
      return p.total_knights[enemy] ? 1 : 0;
    }
    if (p.total_bishops[side]) return 1;
    // Only two knights get this far. They cannot force mate on a bare king, but an enemy pawn or
    // piece can supply the spare moves that avoid stalemate.
    return p.total_pawns[enemy] + enemy_pieces > 0 ? 1 : 0;
  }

  // With pawns. Steps that decide nothing fall through to the final tests.
  if (own_pieces == 0 && p.total_pawns[side] == 1 && enemy_pieces > 0) return 0;
  const Bitboard a_file = file_mask[0], h_file = file_mask[7];
  const bool both_rook_files = (own_pawns & a_file) && (own_pawns & h_file);
  // With no knight and at most 3 in pieces, the side has a bare king or one bishop beside its rook
  // pawns.
  const bool only_rook_pawns =
      !(own_pawns & not_rook_pawns) && own_pieces <= 3 && !p.total_knights[side];
  if (only_rook_pawns && !(own_pieces == 0 && both_rook_files)) {
    bool decided = false;
    if (p.total_bishops[side]) {
      // The bishop's own colour names the queening corner it controls.
      const int bishop_square = LSB(Bishops(p, side));
      // For White a dark bishop matches h8, for Black a1. A pawn on that file skips the corner
      // race below.
      const int corner_file =
          (dark_squares & set_mask[bishop_square]) ? dark_corner[side] : light_corner[side];
      if (own_pawns & file_mask[corner_file]) decided = true;
    }
    if (!decided && !both_rook_files) {
      const int file = (own_pawns & a_file) ? 0 : 7;
      const int queening = side ? Square(file, 7) : Square(file, 0);
      const int pawn_square = MostAdvanced(side, own_pawns & file_mask[file]);
      const int to_move = side == wtm;
      // The side to move is credited with one step. An enemy king two steps from the corner draws
      // at once if it is on move (2 - 1 = 1); otherwise it must be nearer than both the king and
      // the pawn.
      const int de = Distance(enemy_king, queening) - (to_move ? 0 : 1);
      if (de <= 1) return 0;
      const int ds = Distance(p.king_square[side], queening) - (to_move ? 1 : 0);
      const int dp = Distance(pawn_square, queening) - (to_move ? 1 : 0);
      if (de < ds && de < dp) return 0;
    }
  }

  if (p.total_pawns[enemy] || p.total_pawns[side] >= 2 || !(own_pieces == 5 && enemy_pieces == 5))
    return 1;
  // One pawn, rook against rook, the enemy without pawns.
  const int pawn_square = LSB(own_pawns);
  const int pawn_file = File(pawn_square), pawn_rank = Rank(pawn_square);
  const int enemy_rank = Rank(enemy_king);
  const bool enemy_ahead = side ? enemy_rank > pawn_rank : enemy_rank < pawn_rank;
  // The defending king in front of the pawn, on its file or a neighbouring one, holds the draw.
  if (std::abs(File(enemy_king) - pawn_file) <= 1 && enemy_ahead) return 0;
  const int own_king = p.king_square[side];
  if (std::abs(File(own_king) - pawn_file) > 1) return 0;
  const int own_rank = Rank(own_king);
  // The side's king must be level with its pawn or ahead of it: for a White pawn on d4, a king on
  // e4 passes and one on e3 does not.
  return (side ? own_rank >= pawn_rank : own_rank <= pawn_rank) ? 1 : 0;
}

// Rewards `side` for driving the enemy king outward. Bishop and knight against no pieces is
// recognised by 6 in pieces with exactly one bishop, and there only the corner table counts, not
// the distance between the kings.
int EvaluateMate(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const int enemy_king = p.king_square[enemy];
  if (p.total_pieces[enemy] == 0 && p.total_pieces[side] == 6 && p.total_bishops[side] == 1) {
    if (dark_squares & Bishops(p, side)) return b_n_mate_dark_squares[enemy_king];
    return b_n_mate_light_squares[enemy_king];
  }
  // The king distance term is zero at three steps and changes sign on either side of it.
  return (3 - Distance(p.king_square[side], enemy_king)) * king_king_tropism + mate[enemy_king];
}

// Scores are from White's view. In `can_win`, 1 means only White can win, 2 only Black, 0 neither;
// 3 leaves the score alone.
int EvaluateDraws(SearchState* tree, int ply, int can_win, int score) {
  const Position& p = tree->position;
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];
  const int draw = DrawScore();
  if (pieces_w <= 8 && pieces_b <= 8 && p.total_bishops[white] == 1 &&
      p.total_bishops[black] == 1 &&
      square_color(LSB(Bishops(p, white))) != square_color(LSB(Bishops(p, black)))) {
    const int pawns_w = p.total_pawns[white], pawns_b = p.total_pawns[black];
    // With bare opposite bishops the whole score is halved if pawns are few or nearly level. Other
    // equal piece totals halve only the part beyond material: material 200 and score 260 give 230.
    // Unequal totals change nothing.
    if (pieces_w == 3 && pieces_b == 3 &&
        ((pawns_w <= 3 && pawns_b <= 3) || std::abs(pawns_w - pawns_b) <= 1))
      score = score / 2;
    else if (pieces_w == pieces_b)
      score = p.material_evaluation + (score - p.material_evaluation) / 2;
  }
  switch (can_win) {
    case 0:
      score = draw;
      break;
    case 1:
      score = score > draw ? score : draw;
      break;
    case 2:
      score = score < draw ? score : draw;
      break;
    default:
      break;
  }
  // Fifty-move fade. Past 101 plies the rule has already drawn the game;
  // holding the factor at 0 keeps the fade from turning the sign over.
  int reversible = tree->status[ply].reversible;
  // The factor is 20/20 at 81 plies, 10/20 at 91 and 0 at 101, where just the draw score remains.
  if (reversible > 80) {
    if (reversible > 101) reversible = 101;
    score = (101 - reversible) * score / 20 + draw;
  }
  return score;
}

// Applies only to pawnless positions whose value equals the draw score of the side to move, not
// White's as in DrawScore.
int Drawn(SearchState* tree, int value) {
  const Position& p = tree->position;
  if (p.total_pawns[white] || p.total_pawns[black] || value != shared->draw_scores[wtm]) return 0;
  const int pieces_w = p.total_pieces[white], pieces_b = p.total_pieces[black];
  if (pieces_w <= 4 && pieces_b <= 4) return 2;
  // After this line at least one side has exactly 6 and neither has a rook's 5 or more than 6.
  if (pieces_w == 5 || pieces_w > 6 || pieces_b == 5 || pieces_b > 6) return 0;
  // A bishopless 6 is two knights; being ahead in material with them still gives 2. What remains
  // is 1 for 6 against 6, else 0.
  if ((pieces_w == 6 && !p.total_bishops[white] && p.material_evaluation > 0) ||
      (pieces_b == 6 && !p.total_bishops[black] && p.material_evaluation < 0))
    return 2;
  return pieces_w == pieces_b ? 1 : 0;
}
