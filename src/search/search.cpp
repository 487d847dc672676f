// Alpha-beta below the root: principal-variation search with the
// transposition table, endgame-table probes, null move, internal iterative
// deepening, check / mate-threat / single-reply extensions, late-move
// reductions and futility pruning near the leaves.
#include "search/search.h"

#include "board/attacks.h"
#include "board/board.h"
#include "board/masks.h"
#include "board/material.h"
#include "board/random.h"
#include "console/input.h"
#include "egtb/probe.h"
#include "evaluate/pawn_hash.h"
#include "search/hash_probe.h"
#include "search/interrupt.h"
#include "search/smp/locks.h"
#include "search/smp/split.h"
#include "search/variation.h"

namespace {

// The periodic poll of thread 0: input, then the clock.
inline bool PollAndTime(SearchState* tree, int ply) {
  if (--node_countdown > 0) return false;
  node_countdown = shared->nodes_per_check;
  return PollInputAndTime(tree, ply) != 0;
}

// Score of a table result as seen at this ply.
inline int TableValue(const SearchState* tree, int wtm, int v, int ply) {
  if (v > kMateBound) return v + 1 - ply;
  if (v < -kMateBound) return v + ply;
  if (v != 0) return v;
  int value = shared->draw_scores[wtm];
  const int material = tree->position.material_evaluation;
  if ((material > 0 && wtm) || (material < 0 && !wtm))
    value += 1;
  else if ((material > 0 && !wtm) || (material < 0 && wtm))
    value -= 1;
  return value;
}

// SearchControl's body, compiled into SearchLaterMove, which asks it about
// every move after the first of a node: for most moves the call cost a good
// part of what the body does.
[[gnu::always_inline]] inline int Control(SearchState* tree, int wtm, int ply, int depth,
                                          int threat) {
  const Position& position = tree->position;
  const int opponent = wtm ^ 1;
  int ext = 0;
  if (threat) {
    ext = mate_depth;
    tree->mate_threat_extensions++;
  }
  if (Attacked(tree, position.king_square[opponent], wtm)) {
    ext += incheck_depth;
    tree->check_extensions++;
    tree->in_check[ply + 1] = 1;
  } else {
    tree->in_check[ply + 1] = 0;
  }
  tree->one_reply = 0;
  if (tree->in_check[ply] && tree->move_list_end[ply] - tree->move_list_end[ply - 1] == 1) {
    ext += onerep_depth;
    tree->one_reply_extensions++;
    tree->one_reply = 1;
  }
  if (ext == 0) {
    if (tree->move_phase[ply] != kPhaseRemaining) return 0;
    tree->reduction_candidates++;
    const Move move = tree->current_move[ply];
    if (reduce_min_depth <= depth - reduce_value - kPly && !tree->in_check[ply] &&
        !CaptureOrPromote(move) &&
        (Piece(move) != pawn || (mask_pawn_passed[wtm][To(move)] & Pawns(position, opponent)))) {
      tree->reductions++;
      return -reduce_value;
    }
    return 0;
  }
  const int e = ext < kPly ? ext : kPly;  // at most one ply a move
  const int iteration = shared->depth_iteration;
  if (ply <= 2 * iteration || tree->one_reply) return e;
  if (ply <= 4 * iteration) return (4 * iteration - ply) * e / (2 * iteration);
  return 0;
}

// SearchLaterMove's body, compiled into Search's move loop, which hands it
// every move after the first (the parallel search calls SearchLaterMove).
[[gnu::always_inline]] inline int LaterMove(SearchState* tree, int alpha, int beta, int wtm,
                                            int depth, int ply, int threat, bool verify_futile) {
  const Position& position = tree->position;
  const int opponent = wtm ^ 1;
  const int ext = Control(tree, wtm, ply, depth, threat);
  tree->reduced_to_quiesce = 0;
  int e = ext - kPly;
  // Futility: far below alpha near the leaves, a quiet move goes straight to
  // the quiescence search (or one ply shallower a little further up).
  if (!tree->in_check[ply] && !tree->in_check[ply + 1] && alpha >= -32267 && alpha <= 32267 &&
      ply > 4) {
    const int material = wtm ? position.material_evaluation : -position.material_evaluation;
    if (depth <= 11) {
      if (material + (bishop_value + 1) / 2 <= alpha) tree->reduced_to_quiesce = 1;
    } else if (depth <= 19) {
      if (material + (queen_value + 1) / 2 <= alpha) e -= kPly;
    }
  }
  // A reduced move that beats alpha is searched again one ply shallower than
  // normal, still on the zero window. The serial search does so only after
  // SearchControl's reduction; a participant of a split also after the
  // futility rule's.
  const bool reduced = verify_futile ? e < -kPly : ext < 0;
  int v;
  if (depth + e < kPly || tree->reduced_to_quiesce) {
    v = -Quiesce(tree, -alpha - 1, -alpha, opponent, ply + 1);
    if (verify_futile && v > alpha && reduced && depth - kPly >= kPly && !SearchStopped(tree))
      v = -Search(tree, -alpha - 1, -alpha, opponent, depth - kPly, ply + 1, 1);
  } else {
    v = -Search(tree, -alpha - 1, -alpha, opponent, depth + e, ply + 1, 1);
    if (v > alpha && reduced && !SearchStopped(tree))
      v = -Search(tree, -alpha - 1, -alpha, opponent, depth - kPly, ply + 1, 1);
  }
  if (v > alpha && v < beta && !SearchStopped(tree)) {
    const int d = depth + (e > -kPly ? e : -kPly);
    v = d < kPly ? -Quiesce(tree, -beta, -alpha, opponent, ply + 1)
                 : -Search(tree, -beta, -alpha, opponent, d, ply + 1, 1);
  }
  return v;
}

}  // namespace

alignas(64) int32_t node_countdown = 0;

int PollInputAndTime(SearchState* tree, int ply) {
  if (CheckInput()) Interrupt(ply);
  if (TimeCheck(tree, 0)) {
    shared->stop_by_time++;
    StoreRelaxed(shared->stop_all, 1);
    return 1;
  }
  return 0;
}

int Search(SearchState* tree, int alpha, int beta, int wtm, int depth, int ply, int do_null) {
  // Step 1: count the node; thread 0 polls input and the clock now and then.
  // Beyond the last ply of the records the line simply ends.
  tree->nodes++;
  if (tree->thread_id == 0 && PollAndTime(tree, ply)) return 0;
  if (ply > 63) return beta;
  Position& position = tree->position;
  const int opponent = wtm ^ 1;

  // The null move's position (the side to move passed, no en passant square)
  // is probed soon after this node's own probe: its bucket starts loading now.
  if (do_null && depth >= null_min + kPly)
    HashPrefetchKey(HashKeyOf(tree, opponent) ^ enpassant_random[tree->status[ply].enpassant & 63]);

  // Step 2: draws by repetition and by the fifty-move rule.
  if (RepetitionCheck(tree, ply, wtm)) {
    const int value = shared->draw_scores[wtm];
    if (value < beta) EndLine(tree, ply, kLineSearch);
    return value;
  }

  // Step 3: the transposition table: a cutoff or an exact score ends the
  // node; an entry may also say that the null move would be useless.
  int threat = 0;
  switch (HashProbe(tree, ply, depth, wtm, &alpha, beta, &threat)) {
    case kHashLowerCut:
      return beta;
    case kHashUpperCut:
      return alpha;
    case kHashExact:
      if (alpha < beta) EndLine(tree, ply, kLineHashTable);
      return alpha;
    case kHashExactTable:
      if (alpha < beta) EndLine(tree, ply, kLineEndgameTable);
      return alpha;
    case kHashAvoidNull:
      do_null = 0;
      break;
    default:
      break;
  }

  // The first move searched is usually the table's: its child's bucket
  // starts loading while the null move is searched.
  if (tree->hash_move[ply] && depth >= 2 * kPly)
    HashPrefetchKey(ChildKeyGuess(tree, ply, wtm, tree->hash_move[ply]));

  // Step 4: endgame tables, within the iteration's depth of the root and
  // only right after a capture (or near the root), where a position first
  // comes into a table; no castling rights, which the tables do not know.
  if (ply <= shared->depth_iteration && position.total_all_pieces <= EGTB_use &&
      !tree->status[ply].castle[0] && !tree->status[ply].castle[1] &&
      (CaptureOrPromote(tree->current_move[ply - 1]) || ply < 3)) {
    tree->tablebase_probes++;
    int v;
    if (EGTBProbe(tree, ply, wtm, &v)) {
      tree->tablebase_hits++;
      const int value = TableValue(tree, wtm, v, ply);
      if (value < beta) EndLine(tree, ply, kLineEndgameTable);
      tree->pv[ply].pathl = 0;
      HashStore(tree, ply, kTableDepth, wtm, kHashExactType, value, threat);
      return value;
    }
  }

  // Step 5: this ply's move list starts where the parent's ends.
  tree->in_check[ply + 1] = 0;
  Move* const list_start = tree->move_list_end[ply - 1];
  tree->move_list_end[ply] = list_start;
  // A line so long that its lists could overrun the move array ends here.
  if (!PlyListFits(tree, list_start)) return Quiesce(tree, alpha, beta, wtm, ply);
  const int in_check = tree->in_check[ply];

  // Step 6: null move. Not in check, and not without pieces, where passing
  // is unsound (zugzwang); a deeper search with many pieces reduces more.
  // A null move that gets mated marks a mate threat for the extensions.
  const int pieces = position.total_pieces[wtm];
  if (do_null && !in_check && pieces && (pieces > 9 || depth <= 27)) {
    const int reduction = pieces > 9 && depth > 24 ? null_max : null_min;
    tree->current_move[ply] = 0;
    tree->move_phase[ply] = 0;
    PlyStatus& next = tree->status[ply + 1];
    next = tree->status[ply];
    next.reversible = 0;
    const uint64_t saved_key = position.hash_key;
    if (next.enpassant) {
      position.hash_key ^= enpassant_random[next.enpassant];
      next.enpassant = 0;
    }
    int value;
    if (depth - reduction < kPly)
      value = -Quiesce(tree, -beta, 1 - beta, opponent, ply + 1);
    else
      value = -Search(tree, -beta, 1 - beta, opponent, depth - reduction, ply + 1, 0);
    position.hash_key = saved_key;
    if (SearchStopped(tree)) return 0;
    if (value >= beta) {
      HashStore(tree, ply, depth, wtm, kHashLower, value, threat);
      return value;
    }
    if (value == ply - 32766) threat = 1;
  }

  tree->next_status[ply].phase = kPhaseHashMove;

  // Step 7: internal iterative deepening finds a move to try first on the
  // root window when the table has none.
  if (do_null && !tree->hash_move[ply] && depth >= 3 * kPly) {
    const bool root_window = (ply & 1)
                                 ? alpha == shared->window_alpha && beta == shared->window_beta
                                 : alpha == -shared->window_beta && beta == -shared->window_alpha;
    if (root_window) {
      tree->current_move[ply] = 0;
      int v = Search(tree, alpha, beta, wtm, depth - 2 * kPly, ply, 1);
      if (SearchStopped(tree)) return 0;
      if (v <= alpha) {
        v = Search(tree, -MATE, beta, wtm, depth - 2 * kPly, ply, 1);
        if (SearchStopped(tree)) return 0;
      }
      if (v >= beta)
        tree->hash_move[ply] = tree->current_move[ply];
      else if (tree->pv[ply - 1].pathl >= ply)
        tree->hash_move[ply] = tree->pv[ply - 1].path[ply];
      tree->move_list_end[ply] = list_start;
      tree->next_status[ply].phase = kPhaseHashMove;
    }
  }

  // Step 8: the moves in the staged order. A move that leaves the own king
  // in check is skipped (evasions are legal by construction). The first
  // move gets the full window; the later ones a zero window first.
  const int entry_alpha = alpha;
  int searched = 0;
  for (;;) {
    const int phase = in_check ? NextEvasion(tree, ply, wtm) : NextMove(tree, ply, wtm);
    tree->move_phase[ply] = static_cast<uint8_t>(phase);
    if (!phase) break;
    const Move move = tree->current_move[ply];
    MakeMove(tree, ply, move, wtm);
    // The child probes the table, or near the leaves evaluates at once:
    // start loading its bucket, or its pawn entry when pawns changed.
    if (depth >= 2 * kPly)
      HashPrefetch(tree, opponent);
    else if (position.pawn_hash_key != tree->save_pawn_hash_key[ply])
      PawnHashPrefetch(position.pawn_hash_key);
    if (!in_check && Attacked(tree, position.king_square[wtm], opponent)) {
      tree->nodes++;
      UnmakeMove(tree, ply, move, wtm);
      continue;
    }
    int v;
    if (searched == 0) {
      const int ext = SearchControl(tree, wtm, ply, depth, threat);
      tree->reduced_to_quiesce = 0;
      const int e = ext - kPly;
      if (depth + e < kPly) {
        v = -Quiesce(tree, -beta, -alpha, opponent, ply + 1);
      } else {
        v = -Search(tree, -beta, -alpha, opponent, depth + e, ply + 1, 1);
        if (v > alpha && ext < 0 && !SearchStopped(tree))
          v = -Search(tree, -beta, -alpha, opponent, depth - kPly, ply + 1, 1);
      }
    } else {
      v = LaterMove(tree, alpha, beta, wtm, depth, ply, threat, false);
    }
    if (SearchStopped(tree)) {
      UnmakeMove(tree, ply, move, wtm);
      return 0;
    }
    if (v > alpha) {
      if (v >= beta) {
        Killer(tree, ply, move);
        UnmakeMove(tree, ply, move, wtm);
        HashStore(tree, ply, depth, wtm, kHashLower, v, threat);
        tree->fail_highs++;
        if (searched == 0) tree->first_move_fail_highs++;
        return v;
      }
      alpha = v;
    }
    searched++;
    UnmakeMove(tree, ply, move, wtm);

    // Step 9: offer the rest of this node to idle threads, when enough of
    // the iteration's depth is left here. The depth test comes first: it
    // reads no counter that other threads change.
    if (depth >= (depth + kPly * ply) * LoadRelaxed(shared->split_min_percent) / 100 &&
        LoadRelaxed(shared->idle_threads)) {
      tree->split_alpha = tree->split_value = alpha;
      tree->split_beta = beta;
      tree->split_side = wtm;
      tree->split_depth = depth;
      tree->split_ply = ply;
      tree->split_threat = threat;
      if (Thread(tree)) {
        if (SearchStopped(tree)) return 0;
        if (tree->thread_id == 0 && CheckInput()) Interrupt(ply);
        const int best = tree->split_best;
        if (best <= alpha) continue;
        if (best >= beta) {
          Killer(tree, ply, tree->current_move[ply]);
          HashStore(tree, ply, depth, wtm, kHashLower, best, threat);
          tree->fail_highs++;
          return best;
        }
        alpha = best;
        break;
      }
    }
  }

  // Step 10: no legal move is mate or stalemate; otherwise store the
  // result and back the best line up.
  if (searched == 0) {
    const int value =
        Attacked(tree, position.king_square[wtm], opponent) ? ply - MATE : shared->draw_scores[wtm];
    if (value >= alpha && value < beta) EndLine(tree, ply, kLineSearch);
    return value;
  }
  if (alpha == entry_alpha) {
    HashStore(tree, ply, depth, wtm, kHashUpper, alpha, threat);
  } else {
    BackUp(tree, ply);
    Killer(tree, ply, tree->pv[ply].path[ply]);
    HashStore(tree, ply, depth, wtm, kHashExactType, alpha, threat);
  }
  return alpha;
}

int SearchLaterMove(SearchState* tree, int alpha, int beta, int wtm, int depth, int ply, int threat,
                    bool verify_futile) {
  return LaterMove(tree, alpha, beta, wtm, depth, ply, threat, verify_futile);
}

int SearchControl(SearchState* tree, int wtm, int ply, int depth, int threat) {
  return Control(tree, wtm, ply, depth, threat);
}
