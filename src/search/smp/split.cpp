// The split of a node and one participant's share of it.
//
// A thread that has searched the first move of a deep enough node hands the
// rest of the node to the idle threads and to itself: each participant gets
// a split block (a copy of the node's record), takes moves one at a time from
// the node's own move selection under the node's lock, searches them with
// the rules of the serial search and merges its best value back when its
// share is done (ThreadWait, smp/threads.cpp). A cutoff stops every other
// participant and every split below them.
#include "search/smp/split.h"

#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "console/print.h"
#include "search/hash_probe.h"
#include "search/search.h"
#include "search/smp/locks.h"

namespace {

// Times a thread found none of its own blocks free.
int warnings = 0;

int Limit() {
  const int limit = LoadRelaxed(shared->thread_limit);
  return limit < MAX_THREADS ? limit : MAX_THREADS;
}

// Threads without work, the splitting thread not counted.
int IdleThreads(int limit) {
  int idle = 0;
  for (int t = 0; t < limit; t++) idle += LoadRelaxed(shared->thread_work[t]) == nullptr;
  return idle;
}

SearchState* FirstFree(int first, int last) {
  SharedState& s = *shared;
  for (int i = first; i <= last; i++) {
    SearchState* block = s.blocks[i];
    // Blocks of threads that never ran do not exist.
    if (block && !block->in_use) return block;
  }
  return nullptr;
}

}  // namespace

int32_t blocks_in_use = 0;

void ResetSplitWarnings() { warnings = 0; }

SearchState* CopyToSMP(SearchState* parent, int tid) {
  SharedState& s = *shared;
  const int limit = Limit();
  SearchState* block =
      FirstFree(tid * BLOCKS_PER_THREAD + 1, tid * BLOCKS_PER_THREAD + BLOCKS_PER_THREAD);
  if (!block) {
    warnings++;
    if (warnings < 6)
      Print(128, "WARNING.  optimal SMP block cannot be allocated, thread %d\n", tid);
    block = FirstFree(1, limit * BLOCKS_PER_THREAD);
    if (!block) {
      if (warnings <= 5) Print(128, "ERROR.  no SMP block can be allocated\n");
      return nullptr;
    }
  }
  // The count kept under lock_threads equals the blocks marked in use among
  // blocks[1 .. limit x 64]; counting them here would touch every block.
  if (blocks_in_use > s.blocks_high_water) s.blocks_high_water = blocks_in_use;
  blocks_in_use++;

  const int ply = parent->split_ply;
  block->in_use = 1;
  StoreRelaxed(block->stop, 0);
  for (SearchState*& worker : block->workers) worker = nullptr;
  block->worker_count = 0;
  block->position = parent->position;
  block->pv[ply - 1] = parent->pv[ply - 1];
  block->pv[ply] = parent->pv[ply];
  block->next_status[ply] = parent->next_status[ply];
  block->save_hash_key[ply] = parent->save_hash_key[ply];
  block->save_pawn_hash_key[ply] = parent->save_pawn_hash_key[ply];
  for (int side = 0; side < 2; side++) {
    const int count = parent->repetition_count[side];
    block->repetition_count[side] = count;
    const int used = count < 0 ? 0 : count < 128 ? count : 128;
    std::memcpy(block->repetition_list[side], parent->repetition_list[side],
                used * sizeof(uint64_t));
  }
  block->hash_move[ply] = parent->hash_move[ply];
  std::memcpy(&block->status[1], &parent->status[1], ply * sizeof(PlyStatus));
  std::memcpy(&block->current_move[1], &parent->current_move[1], ply * sizeof(Move));
  std::memcpy(&block->move_phase[1], &parent->move_phase[1], ply);
  std::memcpy(&block->in_check[1], &parent->in_check[1], ply);
  std::memcpy(block->killers[1], parent->killers[1], sizeof(Move) * 2 * (MAXPLY - 1));
  // The pawn facts in use: the block's own copy may be left from an earlier
  // search, before the pawn table was emptied.
  block->pawn_entry = parent->pawn_entry;
  block->split_alpha = parent->split_alpha;
  block->split_beta = parent->split_beta;
  block->split_value = parent->split_value;
  block->split_side = parent->split_side;
  block->split_depth = parent->split_depth;
  block->split_ply = parent->split_ply;
  block->split_threat = parent->split_threat;
  std::memcpy(block->root_move_text, parent->root_move_text, sizeof block->root_move_text);
  std::memcpy(block->progress_text, parent->progress_text, sizeof block->progress_text);
  block->move_list_end[ply] = block->move_list;
  block->nodes = 0;
  block->fail_highs = block->first_move_fail_highs = 0;
  block->evaluations = block->tablebase_probes = block->tablebase_hits = 0;
  block->check_extensions = block->one_reply_extensions = block->mate_threat_extensions = 0;
  block->passed_pawn_extensions = block->reduction_candidates = block->reductions = 0;
  block->split_best = 0;
  return block;
}

int Thread(SearchState* tree) {
  SharedState& s = *shared;
  // A look without the lock first: the idle count the caller saw may already
  // be spoken for, and a refusal then costs no trip of lock_threads.
  if (!IdleThreads(Limit())) return 0;
  Lock(s.lock_threads);
  const int limit = Limit();
  if (!IdleThreads(limit) || LoadRelaxed(tree->stop)) {
    Unlock(s.lock_threads);
    return 0;
  }
  // The node's own lock keeps a stop from above (ThreadStop) from slipping
  // between the test of `stop` and the hand-out: it either comes first and
  // the split is not made, or it finds the new blocks in `workers`.
  Lock(tree->lock);
  if (LoadRelaxed(tree->stop)) {
    Unlock(tree->lock);
    Unlock(s.lock_threads);
    return 0;
  }
  s.split_count++;
  const int self = tree->thread_id;
  StoreRelaxed(s.thread_work[self], nullptr);
  StoreRelaxed(tree->worker_count, 0);
  // Every entry, not only those below the limit: a stale pointer left from
  // an earlier split would be stopped by ThreadStop.
  for (SearchState*& worker : tree->workers) worker = nullptr;
  const int group = LoadRelaxed(s.split_group);
  int handed = 0;
  for (int t = 0; t < limit && handed < group; t++) {
    if (LoadRelaxed(s.thread_work[t])) continue;
    SearchState* block = CopyToSMP(tree, t);
    if (!block) continue;
    tree->workers[t] = block;
    block->thread_id = t;
    block->parent = tree;
    handed++;
  }
  StoreRelaxed(tree->worker_count, handed);
  tree->split_best = tree->split_value;
  if (!handed) {
    StoreRelaxed(s.thread_work[self], tree);
    Unlock(tree->lock);
    Unlock(s.lock_threads);
    return 0;
  }
  // Release: a helper that sees its block sees it prepared, and starts on
  // it without taking lock_threads.
  for (int t = 0; t < limit; t++) {
    if (!tree->workers[t]) continue;
    StoreRelease(s.thread_work[t], tree->workers[t]);
    TakeIdle(t);
  }
  Unlock(tree->lock);
  Unlock(s.lock_threads);
  ThreadWait(self, tree);
  return 1;
}

int SearchSMP(SearchState* block, int alpha, int beta, int wtm, int depth, int ply, int threat) {
  SearchState* parent = block->parent;
  const Position& position = block->position;
  const int opponent = wtm ^ 1;
  const int in_check = block->in_check[ply];
  // The line of the best move so far: a later move's search may overwrite
  // pv[ply] (an exact table hit below it ends its line there) even when it
  // fails low, and the merge must get the line that goes with the value.
  Variation best_line;
  bool improved = false;
  for (;;) {
    Lock(parent->lock);
    // A stop is set under the lock of the stopping participant's parent,
    // which is this lock: once stopped, no further move is taken, so the
    // node's current move stays the one that refuted it.
    if (LoadRelaxed(block->stop)) {
      Unlock(parent->lock);
      break;
    }
    const int phase = in_check ? NextEvasion(parent, ply, wtm) : NextMove(parent, ply, wtm);
    block->move_phase[ply] = static_cast<uint8_t>(phase);
    block->current_move[ply] = parent->current_move[ply];
    Unlock(parent->lock);
    if (!phase) break;

    const Move move = block->current_move[ply];
    MakeMove(block, ply, move, wtm);
    if (depth >= 2 * kPly) HashPrefetch(block, opponent);
    if (!in_check && Attacked(block, position.king_square[wtm], opponent)) {
      block->nodes++;
      UnmakeMove(block, ply, move, wtm);
      continue;
    }
    const int v = SearchLaterMove(block, alpha, beta, wtm, depth, ply, threat, true);
    if (!SearchStopped(block) && v > alpha) {
      if (v >= beta) {
        UnmakeMove(block, ply, move, wtm);
        SharedState& s = *shared;
        Lock(s.lock_threads);
        s.split_aborts++;
        Lock(parent->lock);
        if (!LoadRelaxed(block->stop)) {
          const int limit = Limit();
          for (int t = 0; t < limit; t++) {
            SearchState* other = parent->workers[t];
            if (other && t != block->thread_id) ThreadStop(other);
          }
        }
        Unlock(parent->lock);
        Unlock(s.lock_threads);
        return v;
      }
      alpha = v;
      best_line = block->pv[ply];
      improved = true;
    }
    UnmakeMove(block, ply, move, wtm);
    if (SearchStopped(block)) break;
  }
  if (improved) block->pv[ply] = best_line;
  return alpha;
}
