// Pawn structure, scored once per arrangement of pawns and kept in the pawn
// hash table that all threads share, and the passed-pawn terms that read the
// facts stored with it.
//
// The table is used without locks: a reader copies the whole entry into its
// own record first and trusts the copy only when its key equals the position's
// pawn key, so a slot that another thread is rewriting is at worst a miss.
#include "board/attacks.h"
#include "board/masks.h"
#include "evaluate/eval_internal.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_hash.h"
#include "evaluate/weights.h"

using namespace eval;

namespace {

inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
inline Bitboard FileBits(int file) { return file >= 0 && file < 8 ? file_mask[file] : 0; }

}  // namespace

int EvaluateKingsFile(SearchState* tree, int whichfile, int side) {
  const Position& p = tree->position;
  const Bitboard own = Pawns(p, side), opp = Pawns(p, side ^ 1);
  int defects = 0;
  for (int f = whichfile - 1; f <= whichfile + 1; f++) {
    const Bitboard own_f = own & file_mask[f], opp_f = opp & file_mask[f];
    if (!(own_f | opp_f)) {
      defects += open_file[f];
      continue;
    }
    if (!opp_f)
      defects += half_open_file[f] / 2;
    else  // the enemy pawn nearest to the side's first rank
      defects += pawn_defects[side][Rank(side ? LSB(opp_f) : MSB(opp_f))];
    if (!own_f)
      defects += half_open_file[f];
    else if (own_f & set_mask[Square(f, side ? 1 : 6)])
      defects += 0;
    else if (own_f & set_mask[Square(f, side ? 2 : 5)])
      defects += 1;
    else
      defects += 2;
  }
  return defects;
}

int EvaluatePawns(SearchState* tree, int side) {
  const Position& p = tree->position;
  PawnHashEntry& entry = tree->pawn_entry;
  const int enemy = side ^ 1;
  const Bitboard own = Pawns(p, side), opp = Pawns(p, enemy), all = own | opp;
  const int fwd = direction[side];
  const int seventh = side ? 6 : 1;  // rank index of the side's seventh rank
  const int hidden_rank = side ? 5 : 2;
  int score = 0;

  if (own) {
    // 1. The span: every square an own pawn can reach by single steps without
    // meeting a pawn or a square where it would be outnumbered.
    Bitboard span = 0;
    for (Bitboard b = own; b; b &= b - 1) {
      int s = LSB(b);
      entry.pawn_files[side] |= static_cast<uint8_t>(1 << File(s));
      for (;;) {
        if (Rank(s) == seventh) break;
        span |= set_mask[s];
        s += fwd;
        if (all & set_mask[s]) break;
        if (PopCnt(opp & pawn_attacks[side][s]) > PopCnt(own & pawn_attacks[enemy][s])) break;
      }
    }

    // 2. Each pawn, lowest square first.
    for (Bitboard b = own; b; b &= b - 1) {
      const int sq = LSB(b);
      const int f = File(sq);
      const uint8_t file_bit = static_cast<uint8_t>(1 << f);
      if (own & pawn_attacks[enemy][sq]) entry.protected_balance += side ? 1 : -1;
      entry.open_files &= static_cast<uint8_t>(~file_bit);
      score += pval[side][sq];

      if (!(own & mask_pawn_isolated[sq])) {
        entry.weak_count[side]++;
      } else {
        bool supported = false;
        const Bitboard ahead = span & (side ? plus8dir[sq] : minus8dir[sq]);
        for (Bitboard t = ahead; t; t &= t - 1) {
          const int d = PopCnt(own & pawn_attacks[enemy][LSB(t)]);
          const int a = PopCnt(opp & pawn_attacks[side][LSB(t)]);
          if (d > 0 && d >= a) {
            supported = true;
            break;
          }
        }
        if (!supported && !(pawn_attacks[enemy][sq] & span)) entry.weak_count[side]++;
        const int n = Min(PopCnt(own & file_mask[f]), 8);
        if (n != 1) score -= doubled_pawn_value[n];
        if (own & mask_pawn_duo[sq]) score += pawn_duo;
      }

      if (!(opp & mask_pawn_passed[side][sq])) {
        entry.passed_files[side] |= file_bit;
        if (own & mask_pawn_protected[side][sq]) entry.protected_passers |= side ? 1 : 2;
      } else {
        // Candidate, first test: a free file with a neighbour beside it.
        if (!(opp & file_mask[f]) && (own & mask_pawn_isolated[sq]) &&
            !(opp & pawn_attacks[side][sq])) {
          int s = sq, attackers = 1, defenders = 0;
          for (;;) {
            if (Rank(s) == seventh || (all & set_mask[s + fwd])) break;
            attackers = PopCnt(opp & pawn_attacks[side][s]);
            defenders = PopCnt(pawn_attacks[enemy][s] & span);
            if (attackers > 0) break;
            s += fwd;
          }
          if (attackers <= defenders && !(opp & mask_pawn_passed[side][s + fwd]))
            entry.candidate_files[side] |= file_bit;
        }
        // Candidate, second test: a majority on a wing.
        if (!(entry.candidate_files[side] & file_bit)) {
          const int step = f <= 3 ? 1 : -1;
          const Bitboard next = FileBits(f + step), second = FileBits(f + 2 * step),
                         third = FileBits(f + 3 * step);
          if ((own & next) && (own & second) && !(opp & (file_mask[f] | second | third)) &&
              PopCnt(opp & next) <= 2)
            entry.candidate_files[side] |= file_bit;
        }
      }

      // Hidden passed pawn: blocked on the sixth, with a neighbour behind
      // that can break through on a wing the enemy no longer guards.
      if (Rank(sq) == hidden_rank && (opp & set_mask[sq + fwd])) {
        const int right_behind = side ? sq - 7 : sq + 9;
        const int left_behind = side ? sq - 9 : sq + 7;
        if (f != 7 && (own & set_mask[right_behind]) && !(opp & mask_hidden_right[side][f]))
          entry.hidden_passed_files[side] |= file_bit;
        else if (f != 0 && (own & set_mask[left_behind]) && !(opp & mask_hidden_left[side][f]))
          entry.hidden_passed_files[side] |= file_bit;
      }
    }
  }

  // 3. Islands and weak pawns.
  score -= pawn_islands[islands[entry.pawn_files[side]]];
  score -= pawn_weak[Min(entry.weak_count[side], 8)];

  // 4. Shelter for the king on each group of files.
  entry.shelter_queenside[side] = static_cast<uint8_t>(EvaluateKingsFile(tree, 1, side));
  entry.shelter_dfile[side] = static_cast<uint8_t>(EvaluateKingsFile(tree, 3, side));
  entry.shelter_efile[side] = static_cast<uint8_t>(EvaluateKingsFile(tree, 4, side));
  entry.shelter_kingside[side] = static_cast<uint8_t>(EvaluateKingsFile(tree, 6, side));
  return score;
}

void EvaluatePawnStructure(SearchState* tree) {
  const uint64_t key = tree->position.pawn_hash_key;
  PawnHashEntry& entry = tree->pawn_entry;
  // Key 0 is both "no pawns" and "emptied entry", whose other fields may
  // still describe an old structure: such entries are never trusted.
  if (entry.key == key && key != 0) return;
  PawnHashEntry* slot =
      pawn_hash_table
          ? &pawn_hash_table[static_cast<uint32_t>(key) & static_cast<uint32_t>(pawn_hash_mask)]
          : nullptr;
  if (slot && key != 0 && PawnHashLoad(slot, key, &entry)) return;

  entry.key = key;
  entry.pawn_files[0] = entry.pawn_files[1] = 0;
  entry.weak_count[0] = entry.weak_count[1] = 0;
  entry.passed_files[0] = entry.passed_files[1] = 0;
  entry.hidden_passed_files[0] = entry.hidden_passed_files[1] = 0;
  entry.candidate_files[0] = entry.candidate_files[1] = 0;
  entry.protected_passers = 0;
  entry.outside_flags = 0;
  entry.open_files = 0xff;
  entry.protected_balance = 64;
  entry.score = EvaluatePawns(tree, white);
  entry.score -= EvaluatePawns(tree, black);

  // Outside passers and candidates count only when one side alone has them.
  const int a = is_outside[entry.passed_files[white]][entry.pawn_files[black]];
  const int b = is_outside[entry.passed_files[black]][entry.pawn_files[white]];
  if ((a != 0) != (b != 0)) {
    if (a == 1) entry.outside_flags |= 0x01;
    if (a >= 2) entry.outside_flags |= 0x02;
    if (b == 1) entry.outside_flags |= 0x04;
    if (b >= 2) entry.outside_flags |= 0x08;
  }
  const int ac = is_outside_c[entry.candidate_files[white]][entry.pawn_files[black]];
  const int bc = is_outside_c[entry.candidate_files[black]][entry.pawn_files[white]];
  if ((ac != 0) != (bc != 0)) {
    if (ac == 1) entry.outside_flags |= 0x10;
    if (ac >= 2) entry.outside_flags |= 0x20;
    if (bc == 1) entry.outside_flags |= 0x40;
    if (bc >= 2) entry.outside_flags |= 0x80;
  }
  if (slot && key != 0) PawnHashStore(slot, entry);
}

int EvaluatePassedPawns(SearchState* tree, int side) {
  const Position& p = tree->position;
  const PawnHashEntry& entry = tree->pawn_entry;
  const int enemy = side ^ 1;
  const Bitboard own = Pawns(p, side);
  const int passed = entry.passed_files[side];
  int score = 0;

  if (passed) {
    const int king = p.king_square[side];
    for (int files = passed; files; files &= files - 1) {
      const int f = lsb_8bit[files];
      const int sq = MostAdvanced(side, own & file_mask[f]);
      const int r = Rank(sq);
      score += passed_pawn_value[side][r];
      if (Occupied(p, enemy) & set_mask[sq + direction[side]])
        score -= blockading_passed_pawn_value[side][r];
      if (tree->endgame && FileDistance(king, sq) == 1 &&
          (side ? Rank(king) >= r : Rank(king) <= r))
        score += supported_passer[side][r];
    }
    if (entry.hidden_passed_files[side])
      score += pop_cnt_8bit[entry.hidden_passed_files[side]] * hidden_passed_pawn_value;
    for (int rem = passed, c; (c = connected_passed[rem]) != 0;) {
      rem &= ~(1 << (c - 1));
      const int first = MostAdvanced(side, own & file_mask[c - 1]);
      const int second = MostAdvanced(side, own & file_mask[c]);
      // The less advanced of the pair sets the rank.
      const int r = side ? Min(Rank(first), Rank(second)) : Max(Rank(first), Rank(second));
      score += connected_passed_pawn_value[side][r];
    }
  }

  // Outside passers and candidates. Against a protected passer a lone pawn
  // side cannot afford to chase the outside pawn, so the smaller bonuses
  // need the guard.
  const bool guard = !(entry.protected_passers & (enemy ? 1 : 2)) || p.total_pieces[side] > 0;
  const int flags = entry.outside_flags;
  const int passer2 = side ? 0x02 : 0x08, passer1 = side ? 0x01 : 0x04;
  const int candidate2 = side ? 0x20 : 0x80, candidate1 = side ? 0x10 : 0x40;
  if (flags & passer2)
    score += 2 * outside_passed;
  else if ((flags & passer1) && guard)
    score += outside_passed;
  if (flags & candidate2)
    score += outside_passed;
  else if ((flags & candidate1) && guard)
    score += outside_passed / 2;

  // Passers far apart are too much for a side without pieces.
  if (p.total_pieces[enemy] == 0 && file_spread[passed] > 0)
    score += (file_spread[passed] - 1) * split_passed;
  return score;
}

int EvaluatePassedPawnRaces(SearchState* tree, int wtm) {
  const Position& p = tree->position;
  int queen_distance[2] = {8, 8};
  int tempo[2] = {0, 0};
  for (int side = black; side <= white; side++) {
    const int enemy = side ^ 1;
    const Bitboard own = Pawns(p, side);
    const int king = p.king_square[side], enemy_king = p.king_square[enemy];

    // King and pawns against a bare king.
    if (own && !Pawns(p, enemy) && p.total_pieces[white] == 0 && p.total_pieces[black] == 0) {
      for (Bitboard b = own; b; b &= b - 1) {
        const int sq = LSB(b);
        const int ahead = side ? Rank(king) - Rank(sq) : Rank(sq) - Rank(king);
        if (ahead <= 0) continue;
        const int f = File(sq);
        if ((f == 0 && File(king) == 1) || (f == 7 && File(king) == 6)) {
          const int queening = Square(f, side ? 7 : 0);
          if (Distance(king, queening) < Distance(enemy_king, queening))
            return sign[side] * pawn_can_promote;
        } else {
          const int sixth = side ? 5 : 2;
          if (Distance(king, sq) < Distance(enemy_king, sq) && (ahead >= 2 || Rank(king) == sixth))
            return sign[side] * pawn_can_promote;
          if (ahead == 1) {
            const int ranks = RankDistance(king, enemy_king),
                      files = FileDistance(king, enemy_king);
            if (ranks <= 1 || wtm == side || (!(ranks & 1) && !(files & 1)))
              return sign[side] * pawn_can_promote;
          }
        }
      }
    }

    // Passers the enemy king cannot catch.
    const int passed = tree->pawn_entry.passed_files[side];
    if (p.total_pieces[enemy] == 0 && passed) {
      for (int files = passed; files; files &= files - 1) {
        const int f = lsb_8bit[files];
        const int sq = MostAdvanced(side, own & file_mask[f]);
        const bool caught_now = pawn_race[side][wtm][sq] & set_mask[enemy_king];
        const bool caught_later = pawn_race[side][wtm ^ 1][sq] & set_mask[enemy_king];
        if (!caught_now) {
          int d = side ? 7 - Rank(sq) : Rank(sq);
          const Bitboard in_front = side ? plus8dir[sq] : minus8dir[sq];
          if (in_front & set_mask[king]) d = (f == 0 || f == 7) ? 100 : d + 1;
          if (Rank(sq) == (side ? 1 : 6)) d -= 1;
          queen_distance[side] = Min(queen_distance[side], d);
        }
        tempo[enemy] = caught_now != caught_later;
      }
    }
  }

  const int qw = queen_distance[white], qb = queen_distance[black];
  if ((qw == 8 && qb == 8) || (tempo[black] && tempo[white])) return 0;
  if (qw < 8 && qb == 8) return pawn_can_promote + (5 - qw) * 10;
  if (qb < 8 && qw == 8) return -(pawn_can_promote + (5 - qb) * 10);
  if (qw < qb) return tempo[white] && !tempo[black] ? pawn_can_promote + (5 - qw) * 10 : 0;
  if (qb < qw) return tempo[black] && !tempo[white] ? -(pawn_can_promote + (5 - qb) * 10) : 0;
  return 0;
}
