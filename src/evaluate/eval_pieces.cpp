// Piece terms (opening structure, knights, bishops, rooks, queens),
// development, slider mobility and the king: shelter, tropism and placement.
//
// The knight, bishop, rook and queen terms gather each side's tropism (how
// close its pieces stand to the enemy king); the king term of the other side
// turns it into the king-safety penalty, so the pieces must be scored first.
#include <initializer_list>

#include "board/attacks.h"
#include "board/masks.h"
#include "evaluate/eval_internal.h"
#include "evaluate/evaluate.h"
#include "evaluate/weights.h"

using namespace eval;

namespace {

inline int Min(int a, int b) { return a < b ? a : b; }

// Shared by the four piece terms: with attack material, a piece at distance d
// from the enemy king adds its table entry to the side's tropism and a small
// bonus to the score.
inline int KingTropism(SearchState* tree, int side, const int* table, int d) {
  // Returning before the table read leaves tropism as it was, so a side without attack material
  // builds up no pressure here.
  if (!tree->attack_material[side]) return 0;
  tree->tropism[side] += table[d];
  return gen_trop_mid - gen_trop * d;
}

}  // namespace

// Terms for the side as a whole, not tied to one piece; the home-square penalties stop counting
// once the endgame flag is set.
int EvaluateAll(SearchState* tree, int side) {
  const Position& p = tree->position;
  const Bitboard all_men = AllMen(p);
  int score = 0;
  if (!tree->endgame) {
    // A quick test on both colours' pawns; the loop below finds out whether one of them is this
    // side's.
    if (tree->all_pawns & virgin_center_pawns) {
      const Bitboard own_pawns = Pawns(p, side);
      for (int home : {D2, E2}) {
        // sqflip turns a square named from White's side into the same square for `side`, so one
        // list serves both colours.
        const int sq = sqflip[side][home];
        // The blocker may be of either colour, since all_men holds both.
        if ((own_pawns & set_mask[sq]) && (all_men & set_mask[sq + direction[side]]))
          score -= blocked_center_pawn;
      }
    }
    const Bitboard knights = Knights(p, side), rooks = Rooks(p, side);
    // Knight and rook must both be at home: castling on this wing moves the rook and ends the
    // penalty even if the knight has not moved.
    if ((knights & set_mask[sqflip[side][B1]]) && (rooks & set_mask[sqflip[side][A1]]))
      score -= undeveloped_piece;
    if ((knights & set_mask[sqflip[side][G1]]) && (rooks & set_mask[sqflip[side][H1]]))
      score -= undeveloped_piece;
  }
  // Pawns of either colour count here, and the bonus is given once however many sliders there are.
  if ((tree->all_pawns & mask_fgh) && (tree->all_pawns & mask_abc) &&
      (Bishops(p, side) | Rooks(p, side)))
    score += slider_with_wing_pawns;
  return score;
}

// Compares the castling status at the root with that at `ply`, so what is charged is what the
// searched moves did to the rights.
int EvaluateDevelopment(SearchState* tree, int ply, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const Bitboard pawns = Pawns(p, side);
  int d = 0;
  if ((pawns & set_mask[sqflip[side][D4]]) && !(pawns & set_mask[sqflip[side][E4]]) &&
      (pawns & set_mask[sqflip[side][C2]]) &&
      ((Knights(p, side) | Bishops(p, side)) & set_mask[sqflip[side][C3]]))
    d = -development_thematic;
  const int root = tree->status[1].castle[side];
  if (root > 0) {
    const int now = tree->status[ply].castle[side];
    // Unchanged rights mean the king still has to castle. A negative status at `ply` matches no
    // case here and costs nothing.
    if (now == root) {
      d -= development_not_castled;
    } else {
      // An enemy queen triples the charge. Losing all rights costs k times the weight; keeping a
      // part of them costs half of that, rounded down.
      const int k = p.total_queens[enemy] ? 3 : 1;
      if (now == 0)
        d -= k * development_losing_castle;
      else if (now > 0)
        d -= (k * development_losing_castle) / 2;
    }
  }
  return d;
}

// Adds up square value, then a rim penalty or an outpost bonus, then king tropism, which applies
// in both cases.
int EvaluateKnights(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const int enemy_king = p.king_square[enemy];
  const Bitboard own_men = Occupied(p, side), own_pawns = Pawns(p, side);
  const Bitboard enemy_pawns = Pawns(p, enemy);
  int score = 0;
  for (Bitboard b = Knights(p, side); b; b &= b - 1) {
    const int sq = LSB(b);
    const int v = nval[sq];
    score += v;
    if (v < -29) {
      // On the rim: worse the fewer squares it has and the more the enemy
      // pawns and king sit on the wing it looks at.
      int k, w;
      if (File(sq) == 0) {
        k = (mask_efgh & set_mask[enemy_king]) ? 3 : 2;
        w = 1 + PopCnt(enemy_pawns & mask_abcd);
      } else {
        k = (mask_abcd & set_mask[enemy_king]) ? 3 : 2;
        w = 1 + PopCnt(enemy_pawns & mask_efgh);
      }
      // Squares held by enemy men count as available. Example on the a-file: one free square gives
      // m = 4, an enemy king on files e to h gives k = 3, two enemy pawns on a to d give w = 3, so
      // the score changes by 2 - 36 / 5 = -5.
      const int m = 5 - PopCnt(knight_attacks[sq] & ~own_men);
      score += 2 - (m * k * w) / 5;
    } else {
      const int o = outpost[side][sq];
      // The colour index is reversed on purpose: an enemy pawn standing on sq would attack just
      // those squares from which an own pawn defends it.
      if (o && !(enemy_pawns & mask_no_pattacks[enemy][sq]) &&
          (own_pawns & pawn_attacks[enemy][sq]))
        score += o;
    }
    score += KingTropism(tree, side, king_tropism_n, Distance(sq, enemy_king));
  }
  return score;
}

int EvaluateBishops(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const int enemy_king = p.king_square[enemy];
  const Bitboard enemy_pawns = Pawns(p, enemy);
  // Own bishops and queens are taken off the board, so a bishop's line runs on through them as a
  // battery.
  const Bitboard x_ray = AllMen(p) & ~(Bishops(p, side) | Queens(p, side));
  // Squares where a bishop is shut in by an enemy pawn, and that pawn's square.
  static constexpr int kTrapped[4][2] = {{A7, B6}, {B8, C7}, {H7, G6}, {G8, F7}};
  int score = 0;
  for (Bitboard b = Bishops(p, side); b; b &= b - 1) {
    const int sq = LSB(b);
    for (const auto& trap : kTrapped) {
      if (sq == sqflip[side][trap[0]] && (enemy_pawns & set_mask[sqflip[side][trap[1]]])) {
        score -= bishop_trapped;
        break;
      }
    }
    // KingTropism makes the same test, but checking here saves the attack lookup when its result
    // would go unused.
    if (tree->attack_material[side]) {
      // A line that touches any square beside the enemy king counts as distance 1, however far
      // away the bishop stands.
      const int d =
          (BishopAttacks(sq, x_ray) & king_attacks[enemy_king]) ? 1 : Distance(sq, enemy_king);
      score += KingTropism(tree, side, king_tropism_b, d);
    }
  }
  return score;
}

// Writes `lines` only when the side has attack material; otherwise the array stays uninitialised,
// so a caller must check that flag before reading it.
int EvaluateRooksWithLines(SearchState* tree, int side, Bitboard* lines) {
  const Position& p = tree->position;
  const PawnHashEntry& entry = tree->pawn_entry;
  const int enemy = side ^ 1;
  const int enemy_king = p.king_square[enemy];
  const Bitboard all_men = AllMen(p), own_rooks = Rooks(p, side);
  const Bitboard x_ray = all_men & ~(own_rooks | Queens(p, side));
  const int open = entry.open_files;
  const int open_count = pop_cnt_8bit[open];
  const int seventh = side ? 6 : 1, eighth = side ? 7 : 0;
  int score = 0, count = 0;
  for (Bitboard b = own_rooks; b; b &= b - 1) {
    const int sq = LSB(b);
    const int f = File(sq), r = Rank(sq);
    if (open & (1 << f)) {
      score += rook_open_file[open_count][f];
    } else {
      // Without an open file there is nothing to reach, so neither the lookup nor the penalty
      // applies.
      if (open_count > 0) {
        const Bitboard attacks = RookAttacks(sq, all_men);
        // Shifting the rook's rank down to the lowest byte makes bit f stand for file f, the
        // layout of `open`. On rank index 3 the shift is 24.
        const int rank_files = static_cast<int>((attacks & rank_mask[r]) >> (8 * r));
        if (!(rank_files & open)) score -= rook_reaches_open_file;
      }
      if (!(Pawns(p, side) & file_mask[f])) score += rook_half_open_file;
    }
    // Behind a passer of either colour.
    if ((entry.passed_files[white] & (1 << f)) && sq < MSB(Pawns(p, white) & file_mask[f]))
      score += rook_behind_passed_pawn;
    // Black pawns advance towards lower squares, so the lowest one on the file is the most
    // advanced and a rook behind it stands on a higher square.
    if ((entry.passed_files[black] & (1 << f)) && sq > LSB(Pawns(p, black) & file_mask[f]))
      score += rook_behind_passed_pawn;
    // The rank pays only if there is something to attack: enemy pawns on it, or the enemy king
    // confined to the rank beyond.
    if (r == seventh && (Rank(enemy_king) == eighth || (Pawns(p, enemy) & rank_mask[r]))) {
      score += rook_on_7th;
      // Tested from each rook in turn, so two rooks that see each other collect the bonus twice.
      if (RookAttacks(sq, all_men) & own_rooks & rank_mask[r]) score += rook_connected_7th_rank;
    }
    if (tree->attack_material[side]) {
      // Through the own rooks and queens; the mobility term gets the set
      // through `lines`.
      const Bitboard through = RookAttacks(sq, x_ray);
      // The count runs on past the limit while storing stops, which keeps an overfull board from
      // writing beyond the array.
      if (count < kMaxRooks) lines[count] = through;
      count++;
      const int d = (through & king_attacks[enemy_king]) ? 1 : Distance(sq, enemy_king);
      score += KingTropism(tree, side, king_tropism_r, d);
    }
  }
  return score;
}

// For callers that want only the score: the line sets are dropped, but tropism is still updated.
int EvaluateRooks(SearchState* tree, int side) {
  Bitboard lines[kMaxRooks];
  return EvaluateRooksWithLines(tree, side, lines);
}

int EvaluateQueens(SearchState* tree, int side) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const int enemy_king = p.king_square[enemy], own_king = p.king_square[side];
  const int seventh = side ? 6 : 1, eighth = side ? 7 : 0;
  int score = 0;
  for (Bitboard b = Queens(p, side); b; b &= b - 1) {
    const int sq = LSB(b);
    score += qval[sq];
    // The queen's attacks along the rank are looked up as a rook's, with real blockers, so a man
    // between queen and rook cancels the bonus.
    if (Rank(sq) == seventh &&
        ((Pawns(p, enemy) & rank_mask[seventh]) || Rank(enemy_king) == eighth) &&
        (RookAttacks(sq, AllMen(p)) & Rooks(p, side) & rank_mask[seventh]))
      score += queen_rook_on_7th_rank;
    if (p.total_pawns[side] > 4) {
      const int qf = File(sq), kf = File(enemy_king);
      // Queen and enemy king on opposite wings: a queen on the b-file (1) with the king on the
      // g-file (6) is offside.
      if ((qf <= 1 && kf >= 5) || (qf >= 6 && kf <= 2)) score -= queen_offside;
    }
    score += KingTropism(tree, side, king_tropism_q, Distance(sq, enemy_king));
    // A queen near its own king guards it whatever the enemy has.
    tree->tropism[enemy] -= friendly_queen[Distance(sq, own_king)];
  }
  return score;
}

// Sums weighted reachable squares and subtracts a baseline, so a cramped slider scores below zero.
// Non-null `lines` must hold one set per rook, lowest square first.
int EvaluateMobilityWithLines(SearchState* tree, int side, const Bitboard* lines) {
  const Position& p = tree->position;
  const int enemy = side ^ 1;
  const Bitboard all_men = AllMen(p), own_men = Occupied(p, side);
  const Bitboard own_queens = Queens(p, side), own_rooks = Rooks(p, side);

  // Bishops: the first two are remembered for the pair term, later ones
  // count on their own.
  int bishop_score = 0, bishop_count = 0, x = 0, y = 0;
  {
    const Bitboard occupancy = all_men & ~own_queens;
    const Bitboard targets = Rooks(p, enemy) | Queens(p, enemy) | Kings(p, enemy);
    // Own queens are not blockers, so their squares stay within reach, in step with the occupancy
    // above.
    const Bitboard blocked = own_men & ~own_queens;
    for (Bitboard b = Bishops(p, side); b; b &= b - 1) {
      const int sq = LSB(b);
      const Bitboard att = BishopAttacks(sq, occupancy);
      // The piece's own square is added, so one without any move still has a square to be weighed.
      const Bitboard reach = (att & ~blocked) | set_mask[sq];
      int v = attacks_enemy * PopCnt(att & targets) + supports_slider * PopCnt(att & own_queens);
      for (int i = 0; i < 4; i++) v += mobility_score_b[i] * PopCnt(reach & mobility_mask_b[i]);
      if (bishop_count == 0)
        x = v;
      else if (bishop_count == 1)
        y = v;
      else
        bishop_score += v - lower_b1;
      bishop_count++;
    }
    // A pair is also paid by the product, which favours two active bishops over one: 16 and 16
    // give 16, while 30 and 2 give only 60 / 16 = 3.
    if (bishop_count == 1)
      bishop_score += x - lower_b1;
    else if (bishop_count >= 2)
      bishop_score += x + y - lower_b2 + Min(max_pair_b, (x * y) / 16 + pair_b_min);
  }

  int rook_score = 0;
  {
    const Bitboard sliders = own_rooks | own_queens;
    // Must stay the same occupancy as x_ray in EvaluateRooksWithLines, or stored sets and fresh
    // lookups would give different scores.
    const Bitboard occupancy = all_men & ~sliders;
    const Bitboard targets = Queens(p, enemy) | Kings(p, enemy);
    const Bitboard blocked = own_men & ~sliders;
    // A board edited beyond the legal counts has more rooks than `lines` holds.
    if (PopCnt(own_rooks) > kMaxRooks) lines = nullptr;
    for (Bitboard b = own_rooks; b; b &= b - 1) {
      const int sq = LSB(b);
      // The pointer moves on once per rook, so this loop must visit the rooks in the order in
      // which the sets were stored.
      const Bitboard att = lines ? *lines++ : RookAttacks(sq, occupancy);
      const Bitboard reach = (att & ~blocked) | set_mask[sq];
      rook_score += attacks_enemy * PopCnt(att & targets) + supports_slider * PopCnt(att & sliders);
      for (int i = 0; i < 4; i++)
        rook_score += mobility_score_r[i] * PopCnt(reach & mobility_mask_r[i]);
      rook_score -= lower_r;
    }
  }
  // Only the rook part is scaled, in tenths and truncating toward zero: with a weight of 7, -15
  // becomes -105 / 10 = -10.
  return rook_score * lower_r_percent / 10 + bishop_score;
}

int EvaluateMobility(SearchState* tree, int side) {
  return EvaluateMobilityWithLines(tree, side, nullptr);
}

// Reads and rewrites the enemy's tropism, so the piece terms of both sides must have run since it
// was last zeroed.
int EvaluateKings(SearchState* tree, int ply, int side) {
  const Position& p = tree->position;
  const PawnHashEntry& entry = tree->pawn_entry;
  const int enemy = side ^ 1;
  const int king = p.king_square[side];
  const Bitboard all_pawns = tree->all_pawns;
  int score = 0;

  if (tree->endgame && all_pawns) {
    // Placement only, by where the pawns are.
    if (!(all_pawns & mask_efgh))
      score = kval_q[side][king];
    else if (!(all_pawns & mask_abcd))
      score = kval_k[side][king];
    else
      score = kval_n[side][king];
  } else {
    if (Rank(king) == (side ? 0 : 7)) {
      const int f = File(king);
      // 7 - f mirrors the kingside files onto the same indexes: a king on the g-file (6) uses
      // entry 1.
      if ((f <= 2 && (Rooks(p, side) & mask_qr_trapped[side][f])) ||
          (f >= 5 && (Rooks(p, side) & mask_kr_trapped[side][7 - f])))
        score = -rook_trapped;
    }
    if (tree->attack_material[enemy]) {
      if (shared->trojan_check && shared->root_side == side && File(king) >= 4 &&
          !(all_pawns & file_mask[7]) && Rooks(p, enemy) && Queens(p, enemy))
        score -= king_safety_mate_threat;

      int q;
      const int castle = tree->status[ply].castle[side];
      // With no castling rights left, the shelter is judged by the file the king really stands on.
      if (castle <= 0) {
        const int f = File(king);
        const int value = f <= 2   ? entry.shelter_queenside[side]
                          : f == 3 ? entry.shelter_dfile[side]
                          : f == 4 ? entry.shelter_efile[side]
                                   : entry.shelter_kingside[side];
        q = Min(value, 15);
      } else {
        // With rights left the king may still choose its shelter, but never
        // counts fewer than three defects.
        int v = entry.shelter_efile[side];
        // Bit 0 of the status opens the kingside and bit 1 the queenside; the smallest defect
        // count wins. A result of 1 is raised to 3, one of 20 cut to 15.
        if (castle & 1) v = Min(v, entry.shelter_kingside[side]);
        if (castle & 2) v = Min(v, entry.shelter_queenside[side]);
        q = v <= 2 ? 3 : Min(v, 15);
      }

      // This test must come first: from the far rank, king + direction[side] would index beyond
      // the board. Several pawns still add only 3.
      if (rank12[side] & set_mask[king]) {
        const int front = king + direction[side];
        if (Pawns(p, enemy) & (king_attacks[king] | king_attacks[front])) tree->tropism[enemy] += 3;
      }
      int t = tree->tropism[enemy];
      // Clamped after the pawn addition, as t indexes king_safety: -2 becomes 0 and 18 becomes 15.
      t = t < 0 ? 0 : t > 15 ? 15 : t;
      tree->tropism[enemy] = t;
      const int a = p.total_queens[enemy] ? dented_armor_q : dented_armor;
      score -= king_safety[q][t] + a * q;
    }
    // An endgame gets this far in this branch only when there are no pawns.
    if (!tree->endgame) return score;
  }

  // Pawn endings on one wing: the king heads for the weak enemy pawns.
  if (p.total_pieces[white] == 0 && p.total_pieces[black] == 0 &&
      (!(all_pawns & mask_abcd) || !(all_pawns & mask_efgh))) {
    const Bitboard enemy_pawns = Pawns(p, enemy);
    // 7 is the largest distance on the board and also stands when each enemy pawn is defended or
    // there is none.
    int d = 7;
    for (Bitboard b = enemy_pawns; b; b &= b - 1) {
      const int sq = LSB(b);
      if (enemy_pawns & pawn_attacks[side][sq]) continue;  // defended by a pawn
      d = Min(d, Distance(king, sq));
    }
    // Bit 0 marks White's protected passers and bit 1 Black's; if the enemy has one, the bonus is
    // withheld.
    if (!(entry.protected_passers & (enemy ? 1 : 2))) score += won_kp_ending[d];
  }
  return score;
}
