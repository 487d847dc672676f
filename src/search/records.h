// The records the whole search works on: the per-thread SearchState (which is
// also a split block of the parallel search), the principal variation, the
// root move entry and the one process-wide SharedState behind `shared`.
//
// Fields that several threads touch (stop flags, locks, thread counters) stay
// plain integers so the records can be cleared and copied as bytes; the code
// that races on them goes through std::atomic_ref.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "evaluate/material_entry.h"
#include "evaluate/pawn_entry.h"

// A side mated at ply p scores p - MATE, its opponent MATE - p.
constexpr int MATE = 32768;

// Any score beyond kMateBound in magnitude is a mate: no evaluation comes
// near it, and a mate at any ply the search reaches lands beyond it. The
// transposition table keeps such scores relative to the storing node, so the
// same mate is right at whatever ply it is found again.
constexpr int kMateBound = 32468;

// Depth counts quarter plies, so that extensions and reductions can be
// fractions of a ply; one ply of depth is kPly.
constexpr int kPly = 4;

// Kinds of search asked of Iterate.
enum SearchType : int { think = 1, puzzle = 2, annotate = 4 };

constexpr int MAXPLY = 65;

struct Variation {
  Move path[MAXPLY];
  uint8_t path_kind;  // 0 search, 1 hash table (" <HT>"), 2 endgame table (" <EGTB>")
  uint8_t pathl;      // ply of the last move in path
  uint8_t path_iteration;
};

struct RootMove {
  uint64_t nodes;
  Move move;
  uint32_t status;  // the kRoot* bits below
};

// Bits of RootMove::status. The fail counts widen the root window step by
// step (SetRootAlpha, SetRootBeta); costly and late steer the time use and
// the reduction of the root's later moves.
constexpr uint32_t kRootFailedLow = 1;       // failed low once; 2 and 4 twice and three times
constexpr uint32_t kRootFailedLowAny = 7;    // failed low at all
constexpr uint32_t kRootFailedHigh = 8;      // failed high once; 16 and 32 twice and three times
constexpr uint32_t kRootFailedHighAny = 56;  // failed high at all
constexpr uint32_t kRootCostly = 64;         // many nodes in the last iteration
constexpr uint32_t kRootLate = 128;          // may be reduced
constexpr uint32_t kRootSearched = 256;      // searched in the current pass over the list

struct NextStatus {
  int32_t phase;
  int32_t remaining;
  Move* cursor;
};

struct alignas(128) SearchState {
  Position position;
  uint64_t save_hash_key[MAXPLY + 2];
  uint64_t repetition_list[2][128];
  uint64_t all_pawns;
  uint64_t nodes;
  uint64_t save_pawn_hash_key[MAXPLY + 2];
  PawnHashEntry pawn_entry;
  PlyStatus status[MAXPLY + 2];
  NextStatus next_status[MAXPLY];
  Variation pv[MAXPLY];
  int32_t repetition_count[2];
  Move current_move[MAXPLY];
  Move hash_move[MAXPLY];
  Move* move_list_end[MAXPLY];
  int32_t reduced_to_quiesce;
  int32_t one_reply;
  int32_t fail_highs;
  int32_t first_move_fail_highs;
  int32_t evaluations;
  int32_t tablebase_probes;
  int32_t tablebase_hits;
  int32_t check_extensions;
  int32_t one_reply_extensions;
  int32_t mate_threat_extensions;
  int32_t passed_pawn_extensions;
  int32_t reduction_candidates;
  int32_t reductions;
  Move killers[MAXPLY][2];
  Move move_list[5120];
  int32_t sort_keys[256];
  uint8_t in_check[MAXPLY];
  uint8_t move_phase[MAXPLY];
  int32_t split_best;
  int32_t tropism[2];
  int32_t endgame;
  int32_t attack_material[2];
  int32_t root_move_index;
  int32_t lock;
  int32_t thread_id;
  uint8_t stop;
  char root_move_text[16];
  char progress_text[16];
  SearchState* workers[8];
  SearchState* parent;  // all bits set when the block is free
  int32_t worker_count;
  int32_t split_alpha, split_beta, split_value, split_side, split_depth, split_ply, split_threat;
  int32_t in_use;
  // The evaluation's cache of material facts, by piece and pawn counts. An
  // all-zero entry matches no position, so a zeroed block needs no set-up,
  // and a copied block need not carry it.
  alignas(64) MaterialEntry material_cache[kMaterialCacheSize];
};

// Room a ply's list may need in move_list: more than any position has moves.
// A ply whose list could not get that much room is not searched further.
constexpr int kPlyRoom = 256;
inline bool PlyListFits(const SearchState* tree, const Move* start) {
  return start + kPlyRoom <= tree->move_list + sizeof(tree->move_list) / sizeof(Move);
}

constexpr int MAX_THREADS = 8;
// The unit of memory traffic between processors.
constexpr int kCacheLine = 64;
constexpr int BLOCKS_PER_THREAD = 64;

struct SharedState {
  int32_t stop_by_time;
  int32_t stop_all;
  int32_t depth_iteration;
  int32_t window_alpha, window_beta;
  int32_t root_score;
  int32_t root_side;
  int32_t previous_root_score;
  RootMove root_move_list[256];
  int32_t root_move_count;
  int32_t easy_move;
  int32_t time_target;
  int32_t time_hard_limit;
  int32_t time_fixed;
  int32_t progress_due;
  int32_t threads_quit;
  int32_t opponent_start_time, opponent_end_time;
  int32_t start_time, end_time;
  int32_t search_start;
  int32_t time_now;
  int32_t elapsed_start;
  int32_t elapsed;
  SearchState* blocks[MAX_THREADS * BLOCKS_PER_THREAD + 1];
  int32_t engine_side;
  int32_t nps_average;
  int32_t nodes_per_check;
  int32_t nps;
  int32_t nodes_to_check;
  int32_t table_age;
  int32_t thinking;
  int32_t pondering;
  int32_t puzzling;
  int32_t book_searching;
  int32_t trojan_check;
  int32_t opponent_is_computer;
  int32_t display_options;
  int32_t thread_limit;
  int32_t split_min_percent;
  int32_t split_group;
  int32_t split_at_root;
  int32_t noise_nodes;
  int32_t clock_moves;
  int32_t clock_time;
  int32_t clock_left;
  int32_t clock_left_opponent;
  int32_t clock_moves_left;
  int32_t clock_secondary_moves;
  int32_t clock_secondary_time;
  int32_t clock_increment;
  int32_t clock_sudden_death;
  int32_t clock_operator_time;
  int32_t clock_safety_margin;
  int32_t draw_scores[2];
  char kibitz_text[512];
  int32_t best_move_depth;
  int32_t move_number;
  int32_t above_noise;
  int32_t moves_out_of_book;
  int32_t timebook_factor, timebook_span;
  int32_t smp_nice;

  // The fields the threads write while a search runs, each group on cache
  // lines of its own: every searching thread reads the fields above (and
  // idle_threads) at nearly every node, and a write that shared their line
  // would take it from all of them at once.
  alignas(kCacheLine) SearchState* thread_work[MAX_THREADS];  // polled by each idle thread
  alignas(kCacheLine) int32_t lock_threads;
  int32_t split_count;  // this group is written under lock_threads
  int32_t split_aborts;
  int32_t blocks_high_water;
  int32_t threads_started;
  int32_t threads_ready;
  alignas(kCacheLine) int32_t idle_threads;
  alignas(kCacheLine) int32_t lock_output;
  int32_t lock_root;
};

// The one process-wide record, and the game's side to move.
extern SharedState* shared;
extern int wtm;

// Globals of the search (defaults in records.cpp).
extern int incheck_depth;
extern int onerep_depth;
extern int mate_depth;
extern int null_min, null_max;
extern int reduce_min_depth, reduce_value;
extern int abs_draw_score;
extern int swindle_mode;
extern int search_depth, search_nodes, search_move;
extern int early_exit;
extern int usage_level;
extern int trace_level;
extern int book_move;
extern Variation last_pv;
extern int EGTB_use, EGTB_draw, EGTB_search;

void InitializeSharedData();
void InitializeSMP();
int SetRootAlpha(unsigned status, int alpha);
int SetRootBeta(unsigned status, int beta);
