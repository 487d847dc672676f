// The root: the move list built once per search (quiescence-scored, the last
// best move first, illegal and table-losing moves removed), one pass over it
// per call of SearchRoot, and the progress line while the pass runs.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/attacks.h"
#include "board/board.h"
#include "board/notation.h"
#include "console/format.h"
#include "console/print.h"
#include "egtb/probe.h"
#include "platform/clock.h"
#include "search/output.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

namespace {

// Search scores stay within about 32768 of zero, so the bands never meet: illegal moves at
// -4000000 sink to the tail and are trimmed below -2999999, while the last best move, even at
// -32000, keeps 1968000 and leads.
constexpr int kIllegal = -4000000;
constexpr int kLastBestBonus = 2000000;

bool NoCastling(const SearchState* tree) {
  return !tree->status[1].castle[0] && !tree->status[1].castle[1];
}

}  // namespace

// Works on blocks[0] with the root position on its board. Moves are scored, sorted and trimmed in
// local arrays, and root_move_list is filled only at the end.
void RootMoveList(int wtm) {
  SearchState* tree = shared->blocks[0];
  SharedState& s = *shared;
  const int opponent = wtm ^ 1;
  EGTB_draw = 0;
  s.easy_move = 0;
  // Plies 1 and 2 take their moves from the start of the move array.
  tree->move_list_end[0] = tree->move_list;
  tree->move_list_end[1] = tree->move_list;

  int tb_root = 0;
  int v;
  if (EGTBlimit && tree->position.total_all_pieces <= EGTBlimit && NoCastling(tree) &&
      EGTBProbe(tree, 1, wtm, &v)) {
    const int material = tree->position.material_evaluation;
    // A table draw while the side to move is ahead in material: moves that give up the draw are
    // dropped below. Material is counted from White's side, hence the two cases.
    if (swindle_mode && v == s.draw_scores[wtm] &&
        ((wtm && material > 0) || (!wtm && material < 0)))
      EGTB_draw = 1;
    // Nonzero only for a won root, and then below -32469, so 0 can stand for no table win.
    if (v > kMateBound) tb_root = -v - 1;
  }

  Move moves[256];
  int keys[256];
  Move* end = GenerateCaptures(tree, 1, wtm, moves);
  end = GenerateNonCaptures(tree, 1, wtm, end);
  const int generated = static_cast<int>(end - moves);
  s.root_move_count = generated;

  for (int i = 0; i < generated; i++) {
    const Move move = moves[i];
    tree->current_move[1] = move;
    MakeMove(tree, 1, move, wtm);
    // Counted after the move is made, so a capture that brings the position down to the table size
    // is probed too.
    const bool in_tables = tree->position.total_all_pieces <= EGTBlimit && NoCastling(tree);
    if (Attacked(tree, tree->position.king_square[wtm], opponent)) {
      keys[i] = kIllegal;
    } else if (EGTB_draw && in_tables && EGTBProbe(tree, 2, opponent, &v) &&
               v != s.draw_scores[opponent]) {
      keys[i] = kIllegal;  // it gives up the draw
    } else if (tb_root && in_tables && EGTBProbe(tree, 2, opponent, &v) &&
               ((tb_root < s.draw_scores[opponent] && v > tb_root) ||
                (tb_root > s.draw_scores[opponent] && v < tb_root))) {
      keys[i] = kIllegal;  // slower than the table's fastest win
    } else {
      int key = -Quiesce(tree, -32768, 32768, opponent, 2);
      if (move == last_pv.path[1]) key += kLastBestBonus;
      if (Promote(move) && Promote(move) != queen) key -= 50;
      keys[i] = key;
    }
    UnmakeMove(tree, 1, move, wtm);
  }

  // Highest key first; equal keys keep generation order.
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (int i = 0; i < generated - 1; i++) {
      if (keys[i] < keys[i + 1]) {
        std::swap(keys[i], keys[i + 1]);
        std::swap(moves[i], moves[i + 1]);
        exchanged = true;
      }
    }
  }
  while (s.root_move_count > 0 && keys[s.root_move_count - 1] < -2999999) s.root_move_count--;

  if (s.root_move_count > 0) {
    // Only the first key can carry the bonus; it comes off so that the lead is judged on true
    // scores: 2000035 becomes 35.
    if (keys[0] > 1000000) keys[0] -= kLastBestBonus;
    const int second = generated > 1 ? keys[1] : kIllegal;
    const Move best = moves[0];
    const bool recapture = Captured(best) && To(best) == To(last_opponent_move) &&
                           Captured(best) == Piece(last_opponent_move);
    // Easy means a lead above 200 and either a recapture or a score of at most 99: keys 350 and
    // 100 qualify only as a recapture.
    if (second + 200 < keys[0] && (recapture || keys[0] <= 99)) s.easy_move = 1;
  }

  if (s.display_options & 512) {
    Print(512, "%d moves at root\n", s.root_move_count);
    Print(512, "        move   score\n");
    for (int i = 0; i < s.root_move_count; i++) {
      tree->current_move[1] = moves[i];
      Print(512, "%12s", OutputMove(tree, moves[i], 1, wtm));
      Print(512, "%8d\n", keys[i]);
    }
  }

  // Which table outcomes should keep a won table root searching is open; with
  // none the search ends at a won table root once the tables answer it.
  EGTB_search = 0;

  // Status 128 is kRootLate, which NextRootMove reports as kPhaseRemaining; the first entry has no
  // bits set and comes back as kPhaseHashMove.
  for (int i = 0; i < s.root_move_count; i++) s.root_move_list[i] = {0, moves[i], 128};
  if (s.root_move_count) s.root_move_list[0].status = 0;
}

// Makes one pass over the list, raising alpha as moves beat it. Returns the final alpha when the
// moves run out, the first score at or above beta, or 0, which is no score, when stopped.
int SearchRoot(SearchState* tree, int alpha, int beta, int wtm, int depth) {
  SharedState& s = *shared;
  const int opponent = wtm ^ 1;
  tree->in_check[1] =
      static_cast<uint8_t>(Attacked(tree, tree->position.king_square[wtm], opponent));
  const int d = depth - kPly;
  bool first = true;
  for (;;) {
    const int phase = NextRootMove(tree, tree, wtm);
    tree->move_phase[1] = static_cast<uint8_t>(phase);
    if (!phase) {
      if (s.stop_by_time || s.stop_all) return 0;
      if (first) {
        // No move was searched: -32767 is 1 - MATE, mated at ply 1; out of check the draw score
        // applies.
        const int value = tree->in_check[1] ? -32767 : s.draw_scores[wtm];
        if (alpha <= value && value < beta) {
          // No move was made: show the empty line without touching the board.
          for (Variation* pv : {&tree->pv[0], &tree->pv[1]}) {
            pv->pathl = 0;
            pv->path_kind = 0;
            pv->path_iteration = static_cast<uint8_t>(s.depth_iteration);
          }
          tree->current_move[1] = 0;
          Output(tree, value, beta);
        }
        return value;
      }
      Killer(tree, 1, tree->pv[1].path[1]);
      return alpha;
    }
    const Move move = tree->current_move[1];
    MakeMove(tree, 1, move, wtm);
    const int ext = SearchControl(tree, wtm, 1, depth, 0);
    const uint64_t nodes_before = tree->nodes;
    // The search of the move at ply 2, quiescence when too shallow.
    auto child = [&](int lower, int upper, int child_depth) {
      return child_depth < kPly ? -Quiesce(tree, -upper, -lower, opponent, 2)
                                : -Search(tree, -upper, -lower, opponent, child_depth, 2, 1);
    };
    int v;
    if (first) {
      v = child(alpha, beta, d + ext);
    } else {
      // With alpha 30 and beta 80 an unreduced later move is tried on 30 to 31; 45 is searched
      // again on 30 to 80, while 85 is already a fail high and needs no more.
      v = child(alpha, alpha + 1, d + ext);
      // A reduced move that beats alpha is tried again at full depth; the
      // re-search with the whole window keeps the reduction.
      if (v > alpha && ext < 0 && !SearchStopped(tree)) v = child(alpha, alpha + 1, d);
      if (!SearchStopped(tree) && v > alpha && v < beta) v = child(alpha, beta, d + ext);
    }
    first = false;
    if (!SearchStopped(tree)) {
      // Must come before Output, which may move this entry to the front and leave root_move_index
      // naming another one.
      s.root_move_list[tree->root_move_index].nodes = tree->nodes - nodes_before;
      if (v > alpha) {
        Output(tree, v, beta);
        s.root_score = alpha;
        if (v >= beta) {
          Killer(tree, 1, move);
          UnmakeMove(tree, 1, move, wtm);
          return v;
        }
        alpha = v;
        s.root_score = v;
      }
    }
    UnmakeMove(tree, 1, move, wtm);
    if (s.stop_all) return 0;
  }
}

// Picks the first entry not yet marked, after the checks that end the pass, and returns 0 when
// there is none. The choice reaches SearchRoot through current_move[1] and root_move_index.
int NextRootMove(SearchState* tree, SearchState* out_tree, int wtm) {
  SharedState& s = *shared;
  // Added, so a later 0 from TimeCheck cannot clear a stop already raised.
  s.stop_by_time += TimeCheck(tree, 1);
  if (s.stop_by_time) return 0;
  // With one root move there is nothing to choose, so the search stops beyond iteration 4, except
  // while annotating, pondering or with book_searching set.
  if (!annotate_mode && !s.pondering && !s.book_searching && s.root_move_count == 1 &&
      s.depth_iteration > 4) {
    StoreRelaxed(s.stop_all, 1);
    return 0;
  }
  if (s.root_move_count == 0) return 0;

  RootMove* list = s.root_move_list;
  int searched = 0;
  for (int i = 0; i < s.root_move_count; i++)
    if (list[i].status & kRootSearched) searched++;
  // When the first move alone has been searched, did not rise above the window's floor and has no
  // fail high on record, the others are not tried: returning 0 makes SearchRoot hand back alpha.
  if (searched == 1 && (list[0].status & kRootSearched) && s.root_score == s.window_alpha &&
      !(list[0].status & kRootFailedHighAny))
    return 0;

  int index = -1;
  for (int i = 0; i < s.root_move_count; i++) {
    if (list[i].status & kRootSearched) continue;
    if (search_move && list[i].move != search_move) {
      list[i].status |= kRootSearched;
      continue;
    }
    index = i;
    break;
  }
  if (index < 0) return 0;
  tree->root_move_index = index;
  tree->current_move[1] = list[index].move;
  // Marked before its search, and the mark travels with the entry when Output reorders the list,
  // so no move is picked twice in a pass.
  list[index].status |= kRootSearched;

  if (tree->nodes > static_cast<uint64_t>(s.noise_nodes) && (s.display_options & 32)) {
    Lock(shared->lock_output);
    std::snprintf(out_tree->progress_text, sizeof out_tree->progress_text, "%d/%d", index + 1,
                  s.root_move_count);
    s.time_now = static_cast<int32_t>(ReadClock());
    const int elapsed =
        ClockDiff(static_cast<uint32_t>(s.time_now), static_cast<uint32_t>(s.search_start));
    std::printf("               %2i   %s%7s%c  ", s.depth_iteration,
                DisplayTime(static_cast<unsigned>(elapsed)), out_tree->progress_text,
                s.pondering ? '?' : '*');
    if ((s.display_options & 32) && (s.display_options & 64)) {
      std::printf("%d. ", s.move_number);
      if (wtm != 1) std::printf("... ");
    }
    std::snprintf(out_tree->root_move_text, sizeof out_tree->root_move_text, "%-8s",
                  OutputMove(tree, list[index].move, 1, wtm));
    // Hundredths of a second again; an elapsed time of 0 counts as 1 to keep the divisor nonzero.
    s.nps =
        static_cast<int32_t>(tree->nodes * 100 / static_cast<uint64_t>(elapsed > 1 ? elapsed : 1));
    std::printf("%s", out_tree->root_move_text);
    std::printf("(%snps)             \r", DisplayKM(static_cast<unsigned>(s.nps)));
    std::fflush(stdout);
    Unlock(shared->lock_output);
  }
  return (list[index].status & kRootLate) ? kPhaseRemaining : kPhaseHashMove;
}
