/*
 * Defines the search's process-wide settings and fills in the shared record's defaults. Both
 * initializers write through `shared`, which starts null, so it must point at a record before
 * either runs.
 */
#include "search/records.h"

SharedState* shared = nullptr;
int wtm = 1;

int incheck_depth = 4;
int onerep_depth = 3;
int mate_depth = 3;
int null_min = 12, null_max = 16;
int reduce_min_depth = 4, reduce_value = 4;
int abs_draw_score = 1;
int swindle_mode = 1;
int search_depth = 0, search_nodes = 0, search_move = 0;
int early_exit = 99;
int usage_level = 0;
int trace_level = 0;
int book_move = 0;
Variation last_pv;
int EGTB_use = 0, EGTB_draw = 0, EGTB_search = 0;

void InitializeSharedData() {
  SharedState& s = *shared;
  s.time_target = 100;
  s.nodes_per_check = 1000000;
  s.nps = 1000000;
  s.table_age = 0;
  s.display_options = 0xcff;
  s.thread_limit = 0;
  s.split_min_percent = 40;
  s.split_group = 4;
  s.split_at_root = 1;
  s.noise_nodes = 200000;
  s.clock_moves = 60;
  s.clock_time = 180000;
  s.clock_left = 180000;
  s.clock_left_opponent = 180000;
  s.clock_moves_left = 60;
  s.clock_secondary_moves = 30;
  s.clock_secondary_time = 90000;
  s.draw_scores[0] = s.draw_scores[1] = 0;
  s.move_number = 1;
  s.smp_nice = 1;
  s.idle_threads = s.threads_started = s.threads_ready = 0;
}

void InitializeSMP() {
  shared->lock_threads = 0;
  shared->lock_output = 0;
  shared->lock_root = 0;
  if (shared->blocks[0]) shared->blocks[0]->lock = 0;
}

// The highest fail count wins, so the bits may add up: with alpha 50, status 1 gives -50, status 3
// gives -150 and status 7 gives -32769, one below -MATE.
int SetRootAlpha(unsigned status, int alpha) {
  if (status & (kRootFailedLow << 2)) return -32769;
  if (status & (kRootFailedLow << 1)) return alpha - 200;
  if (status & kRootFailedLow) return alpha - 100;
  return alpha;
}

// The mirror image on bits 8, 16 and 32: with beta 50 they give 150, 250 and 32769.
int SetRootBeta(unsigned status, int beta) {
  if (status & (kRootFailedHigh << 2)) return 32769;
  if (status & (kRootFailedHigh << 1)) return beta + 200;
  if (status & kRootFailedHigh) return beta + 100;
  return beta;
}
