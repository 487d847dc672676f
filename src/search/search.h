// The single-threaded search: iterative deepening over the root move list,
// principal-variation alpha-beta below it, quiescence at the leaves, staged
// move ordering with static exchange, draw tests, the clock, and pondering.
//
// Every tree function takes its SearchState first (named `tree`) so that a
// split block of the parallel search can run the same code. A search stops
// when shared->stop_all or the block's own `stop` is set: the function then
// returns 0 and every caller ignores that value.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/position.h"
#include "search/records.h"

// Piece values of the exchange evaluator and the quiescence screen.
extern const int pc_values[7];  // by piece type: 0 100 300 300 500 900 9900
extern const int p_vals[7];     // pawn units, the scale of total_pieces
extern const int p_values[13];  // by board code + 6: black king .. white king

// Iterative deepening: searches shared->blocks[0] with `wtm` to move and
// returns the score of the last completed iteration. The best line is left in
// pv[0] of blocks[0], the best move in root_move_list[0].
int Iterate(int wtm, int search_type, int root_list_done);

// A think search of the game position from empty hash tables and with no
// earlier line to continue, so that its work depends on the position alone
// (the benchmark, the test suites).
int IterateFromScratch();

// Root.
void RootMoveList(int wtm);
int SearchRoot(SearchState* tree, int alpha, int beta, int wtm, int depth);
int NextRootMove(SearchState* tree, SearchState* out_tree, int wtm);

// Interior nodes and leaves.
int Search(SearchState* tree, int alpha, int beta, int wtm, int depth, int ply, int do_null);
int SearchControl(SearchState* tree, int wtm, int ply, int depth, int threat);

// Searches current_move[ply], already made and legal, as a later move of its
// node: SearchControl's extension or reduction, futility, the zero window
// with a re-search of a reduced move that beats alpha, and the full window
// when the value lands inside it. `verify_futile` also re-searches a move
// shortened by the futility rule (the rule of a split's participants).
// Returns the value from the node's side; ignore it when the search stopped.
int SearchLaterMove(SearchState* tree, int alpha, int beta, int wtm, int depth, int ply, int threat,
                    bool verify_futile);

// Thread 0's countdown to its next input and time check. It lives on a cache
// line of its own: it changes at every node of thread 0, and the fields of
// SharedState around nodes_to_check are read by every thread at every node.
extern int32_t node_countdown;

// Thread 0's input and time check: runs Interrupt when a line waits, then
// TimeCheck; 1 (with stop_all set) when time is up.
int PollInputAndTime(SearchState* tree, int ply);
int Quiesce(SearchState* tree, int alpha, int beta, int wtm, int ply);
int Swap(SearchState* tree, int from, int to, int wtm);

// Insertion sort of a ply's list by key, highest first; equal keys keep
// their generation order (the lists are short, and the order is behaviour).
inline void SortByKey(Move* moves, int* keys, int count) {
  for (int i = 1; i < count; i++) {
    const int key = keys[i];
    const Move move = moves[i];
    int j = i - 1;
    for (; j >= 0 && keys[j] < key; j--) {
      keys[j + 1] = keys[j];
      moves[j + 1] = moves[j];
    }
    keys[j + 1] = key;
    moves[j + 1] = move;
  }
}

// Move ordering. The caller sets next_status[ply].phase = kPhaseHashMove
// first; each call hands out current_move[ply] and returns the phase it came
// from, or 0 when the node has no move left. The root hands out its list
// with kPhaseHashMove or, for moves that may be reduced, kPhaseRemaining.
enum MovePhase : int {
  kPhaseHashMove = 1,          // the transposition table's move
  kPhaseGenerateCaptures = 2,  // captures generated and sorted
  kPhaseGoodCaptures = 3,      // captures that do not lose material, best first
  kPhaseKiller1 = 4,           // the newest killer
  kPhaseKiller2 = 5,           // the older killer
  kPhaseGenerateRest = 6,      // the non-captures generated
  kPhaseSortEvasions = 7,      // in check: every evasion sorted by exchange
  kPhaseRemaining = 8,         // the losing captures and every other move
};
int NextMove(SearchState* tree, int ply, int wtm);
int NextEvasion(SearchState* tree, int ply, int wtm);
void InitializeKillers();

// Killer moves: two non-captures per ply, the newest first.
inline void Killer(SearchState* tree, int ply, Move move) {
  if (CaptureOrPromote(move)) return;
  if (move != tree->killers[ply][0]) {
    tree->killers[ply][1] = tree->killers[ply][0];
    tree->killers[ply][0] = move;
  }
}

// Inside the search one earlier occurrence of the position is a draw, and so
// is a reversible count of 100.
inline int RepetitionCheck(const SearchState* tree, int ply, int wtm) {
  const int reversible = tree->status[ply].reversible;
  if (reversible >= 100) return 1;
  const int n = tree->repetition_count[wtm];
  if (n == 0 || reversible == 0) return 0;
  int look = (reversible + 1) / 2;
  if (look > n) look = n;
  const uint64_t key = tree->position.hash_key;
  const uint64_t* list = tree->repetition_list[wtm];
  for (int i = n - 1; i >= n - look; i--)
    if (list[i] == key) return 1;
  return 0;
}

// The game's own claims: 2 fifty-move rule, 1 third occurrence, 0 none.
int RepetitionDraw(const SearchState* tree, int ply, int wtm);

// Clock.
void TimeSet(int search_type);
int TimeCheck(SearchState* tree, int busy);
void TimeAdjust(int time_used, int opponent);

// The largest clock or time-control value in centiseconds (about 15 days).
// The commands refuse more, and a clock that grows by increments and new
// controls is kept within it, so that the time allocation's products and
// sums cannot overflow.
constexpr int kMaxClock = INT32_MAX / 16;

// A clock plus an amount (negative to take time off), worked out in 64
// bits and kept within -kMaxClock..kMaxClock.
int ClockSum(int64_t clock, int64_t amount);

// Pondering on the opponent's time: 0 none took place, 1 the predicted move
// was played, 2 the search ended otherwise, 3 a line waits for the game loop.
int Ponder(int wtm);

// The stop test every level makes after a child search.
inline bool SearchStopped(SearchState* tree) {
  return std::atomic_ref<int32_t>(shared->stop_all).load(std::memory_order_relaxed) != 0 ||
         std::atomic_ref<uint8_t>(tree->stop).load(std::memory_order_relaxed) != 0;
}

// Elapsed centiseconds from a stamp to now, right across a clock wrap.
int ElapsedSince(int32_t stamp);
