// Iterative deepening: one call is one search of the game position. It lets
// the book answer first, builds the root move list and the time target, then
// deepens iteration by iteration with an aspiration window around the last
// score, widening it step by step on a fail high or low.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/material.h"
#include "board/notation.h"
#include "book/book.h"  // up: the root asks the book first
#include "console/format.h"
#include "console/print.h"
#include "console/session.h"
#include "egtb/probe.h"
#include "evaluate/evaluate.h"
#include "platform/clock.h"
#include "search/hash.h"
#include "search/hash_probe.h"
#include "search/output.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"
#include "search/smp/split.h"
#include "search/variation.h"

namespace {

constexpr int kMaxIterations = 60;

// Half the width of the window an iteration starts with around the last
// score: most iterations end inside it, and a narrow window searches less.
constexpr int kAspiration = 40;

int32_t Now() { return static_cast<int32_t>(ReadClock()); }

int ClockSince(int32_t later, int32_t earlier) {
  return ClockDiff(static_cast<uint32_t>(later), static_cast<uint32_t>(earlier));
}

// A root with en passant possibilities the tables cannot see is not "safe"
// for ending the search on a table answer.
bool EnPassantSafe(const SearchState* tree) {
  const Position& p = tree->position;
  const Bitboard white_pawns = Pawns(p, white), black_pawns = Pawns(p, black);
  if (!white_pawns || !black_pawns) return true;
  const int w = MSB(white_pawns), b = MSB(black_pawns);
  const int files = File(w) > File(b) ? File(w) - File(b) : File(b) - File(w);
  if (files != 1) return true;
  if ((Rank(w) == 1 && Rank(b) > 2) || (Rank(b) == 6 && Rank(w) <= 4)) return false;
  return tree->status[1].enpassant == 0;
}

// Puts the previous best line into the table so that it is searched first.
void InstallLine(SearchState* tree, int wtm) {
  const int length = tree->pv[0].pathl;
  if (!length) return;
  int side = wtm, made = 0;
  for (int ply = 1; ply <= length && ply < MAXPLY; ply++) {
    tree->pv[ply] = tree->pv[ply - 1];
    const Move move = tree->pv[ply].path[ply];
    if (!VerifyMove(tree, ply, side, move)) {
      Print(kPrintAll, "ERROR, not installing bogus move at ply=%d\n", ply);
      Print(kPrintAll, "not installing from=%d  to=%d  piece=%d\n", From(move), To(move),
            Piece(move));
      break;
    }
    HashStorePV(tree, ply, side);
    MakeMove(tree, ply, move, side);
    made = ply;
    side ^= 1;
  }
  for (int ply = made; ply >= 1; ply--) {
    side ^= 1;
    UnmakeMove(tree, ply, tree->pv[ply].path[ply], side);
  }
}

int NodesPerCheck(const SearchState* tree) {
  const SharedState& s = *shared;
  const int n = s.nps / (s.thread_limit > 1 ? s.thread_limit : 1);
  int64_t interval;
  if (!analyze_mode) {
    interval = n > 50000 ? n : 50000;
    if (s.time_target <= 50)
      interval /= 100;
    else if (s.time_target <= 100)
      interval /= 20;
    else if (s.time_target <= 300)
      interval /= 10;
  } else {
    interval = n < 50000 ? n : 50000;
  }
  if (search_nodes)
    interval = static_cast<int64_t>(search_nodes) - static_cast<int64_t>(tree->nodes);
  if (interval > 3000000) interval = 3000000;
  return interval > 0 ? static_cast<int>(interval) : 1;
}

// The mark of a fail high or low: "+1", "+3", "+M" for the first, second and
// third, from White's view.
const char* FailMark(int count, bool white_up) {
  static const char* const up[3] = {"+1", "+3", "+M"};
  static const char* const down[3] = {"-1", "-3", "-M"};
  return white_up ? up[count - 1] : down[count - 1];
}

int FailCount(unsigned status, unsigned first_bit) {
  if (status & (first_bit << 2)) return 3;
  if (status & (first_bit << 1)) return 2;
  return 1;
}

unsigned NextFailBit(unsigned status, unsigned first_bit) {
  if (!(status & first_bit)) return first_bit;
  if (!(status & (first_bit << 1))) return first_bit << 1;
  return first_bit << 2;
}

void PrintStatistics(SearchState* tree) {
  SharedState& s = *shared;
  const int time = ClockSince(s.time_now, s.search_start);
  Print(8, "              time=%s  mat=%d", DisplayTimeKibitz(static_cast<unsigned>(time)),
        tree->position.material_evaluation / pawn_value);
  Print(8, "  n=%" PRIu64, tree->nodes);
  Print(8, "  fh=%u%%",
        static_cast<unsigned>(tree->first_move_fail_highs * 100 / tree->fail_highs));
  Print(8, "  nps=%s\n", DisplayKM(static_cast<unsigned>(s.nps)));
  Print(16, "              ext-> check=%s ",
        DisplayKM(static_cast<unsigned>(tree->check_extensions)));
  Print(16, "1rep=%s ", DisplayKM(static_cast<unsigned>(tree->one_reply_extensions)));
  Print(16, "mate=%s ", DisplayKM(static_cast<unsigned>(tree->mate_threat_extensions)));
  Print(16, "pp=%s ", DisplayKM(static_cast<unsigned>(tree->passed_pawn_extensions)));
  Print(16, "reduce=%s", DisplayKM(static_cast<unsigned>(tree->reduction_candidates)));
  Print(16, "/%s\n", DisplayKM(static_cast<unsigned>(tree->reductions)));
  Print(16, "              predicted=%d  evals=%s  50move=%d", predicted,
        DisplayKM(static_cast<unsigned>(tree->evaluations)), tree->status[0].reversible);
  Print(16, "  EGTBprobes=%s", DisplayKM(static_cast<unsigned>(tree->tablebase_probes)));
  Print(16, "  hits=%s\n", DisplayKM(static_cast<unsigned>(tree->tablebase_hits)));
  Print(16, "              SMP->  splits=%d  aborts=%d  data=%d/%d  ", s.split_count,
        s.split_aborts, s.blocks_high_water, 512);
  Print(16, "elap=%s\n", DisplayTimeKibitz(static_cast<unsigned>(s.elapsed)));
}

// The end of every search that got past the root checks: the workers end
// when smp_nice asks for it and nothing will be pondered.
int FinishSearch() {
  SharedState& s = *shared;
  if (s.smp_nice && !ponder) EndSearchThreads();
  s.end_time = Now();
  search_move = 0;
  return s.previous_root_score;
}

void ClearCounters(SearchState* tree) {
  tree->evaluations = tree->tablebase_probes = tree->tablebase_hits = 0;
  tree->check_extensions = tree->one_reply_extensions = tree->mate_threat_extensions = 0;
  tree->passed_pawn_extensions = tree->reduction_candidates = tree->reductions = 0;
}

// The state every search starts from, before the book is asked.
void StartSearch(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  tree->current_move[0] = 0;
  if (s.nps_average == 0) s.nps_average = s.thread_limit * 150000;
  s.draw_scores[wtm] = abs_draw_score;
  s.draw_scores[wtm ^ 1] = -abs_draw_score;
  s.stop_by_time = 0;
  StoreRelaxed(s.stop_all, 0);
  book_move = 0;
  s.start_time = s.search_start = s.elapsed_start = Now();
  s.root_side = wtm;
  // Every search and quiescence call below ply 2 takes its moves from here.
  tree->move_list_end[0] = tree->move_list;
  tree->move_list_end[1] = tree->move_list;
  PreEvaluate(tree);
  tree->nodes = 0;
  s.best_move_depth = 0;
  tree->fail_highs = tree->first_move_fail_highs = 0;
  s.split_count = s.split_aborts = s.blocks_high_water = 0;
}

// The root move list, the tables' use, the table age and the counters.
void PrepareRoot(SearchState* tree, int wtm, int root_list_done) {
  SharedState& s = *shared;
  if (!root_list_done) RootMoveList(wtm);
  EGTB_use = EGTB_draw && !s.puzzling && swindle_mode ? 0 : EGTBlimit;
  if (EGTBlimit && !EGTB_use) Print(128, "Drawn at root, trying for swindle.\n");
  s.progress_due = 1500;
  s.table_age = s.table_age % 7 + 1;
  s.start_time = s.search_start = s.elapsed_start = Now();
  s.nodes_to_check = node_countdown = s.nodes_per_check;
  ClearCounters(tree);
  s.root_side = wtm;
}

// A root without moves is mate or stalemate; nothing is searched.
int NoRootMoves(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  s.end_time = Now();
  tree->pv[0].pathl = tree->pv[0].path_iteration = 0;
  s.root_score =
      Attacked(tree, tree->position.king_square[wtm], wtm ^ 1) ? -32767 : s.draw_scores[wtm];
  Print(6, "              depth   time  score   variation\n");
  Print(6, "                                    (no moves)\n");
  tree->nodes = 1;
  if (!s.puzzling) s.previous_root_score = s.root_score;
  return s.root_score;
}

// The time target, the first iteration and its window: the open window at
// first, else a narrow one around the last search's score, continuing from
// the iteration after the stored line's.
void OpenIterations(SearchState* tree, int search_type) {
  SharedState& s = *shared;
  TimeSet(search_type);
  s.depth_iteration = last_pv.path_iteration > 1 ? last_pv.path_iteration + 1 : 1;
  // A line from the deepest iteration still leaves one iteration to run.
  if (s.depth_iteration > kMaxIterations) s.depth_iteration = kMaxIterations;
  Print(6, "              depth   time  score   variation (%d)\n", s.depth_iteration);
  s.stop_by_time = 0;
  StoreRelaxed(s.stop_all, 0);
  s.start_time = s.search_start = s.elapsed_start = Now();
  tree->pv[0] = last_pv;
  if (s.depth_iteration < 2) {
    s.window_alpha = s.root_score = -32769;
    s.window_beta = 32769;
  } else {
    s.window_alpha = s.root_score = last_value - kAspiration;
    s.window_beta = last_value + kAspiration;
  }
  StartSearchThreads();
  s.above_noise = 0;
  if (search_nodes) s.nodes_per_check = search_nodes;
}

// Before each iteration: the last best line goes into the table, and the
// input check interval follows the measured speed.
void StartIteration(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  InstallLine(tree, wtm);
  if (trace_level) {
    std::printf("==================================\n");
    std::printf("=      search iteration %2d       =\n", s.depth_iteration);
    std::printf("==================================\n");
  }
  if (tree->nodes) s.nodes_per_check = NodesPerCheck(tree);
}

// A fail high or low of the first root move: counts it in the move's status
// and widens the window by the count (SetRootAlpha, SetRootBeta).
void Rewiden(RootMove& first, uint32_t first_fail_bit) {
  SharedState& s = *shared;
  first.status |= NextFailBit(first.status, first_fail_bit);
  s.window_alpha = SetRootAlpha(first.status, s.window_alpha);
  s.window_beta = SetRootBeta(first.status, s.window_beta);
  s.root_score = s.window_alpha;
  first.status &= ~kRootSearched;
  first.nodes = 0;
}

// "+1", "+3" or "+M" with the move that failed high ("!!"), and its kibitz.
void ReportFailHigh(SearchState* tree, int wtm, int v) {
  SharedState& s = *shared;
  const int count = FailCount(s.root_move_list[0].status, kRootFailedHigh);
  Print(2, "               %2i   %s     %2s   ", s.depth_iteration,
        DisplayTime(static_cast<unsigned>(ClockSince(s.time_now, s.search_start))),
        FailMark(count, wtm));
  if (s.display_options & 64) {
    Print(2, "%d. ", s.move_number);
    if (!wtm) Print(2, "... ");
  }
  const char* text = OutputMove(tree, tree->pv[1].path[1], 1, wtm);
  Print(2, "%s!!\n", text);
  char kibitz_line[sizeof s.kibitz_text];
  int n = 0;
  kibitz_line[0] = 0;
  if (s.display_options & 64) {
    n += std::snprintf(kibitz_line + n, sizeof kibitz_line - n, " %d.", s.move_number);
    if (!wtm) n += std::snprintf(kibitz_line + n, sizeof kibitz_line - n, " ...");
  }
  std::snprintf(kibitz_line + n, sizeof kibitz_line - n, " %s!!", text);
  std::memcpy(s.kibitz_text, kibitz_line, sizeof kibitz_line);
  Kibitz(6, wtm, s.depth_iteration, ClockSince(s.time_now, s.search_start), v, tree->nodes,
         tree->tablebase_hits, s.kibitz_text);
}

// "-1", "-3" or "-M" with the move that failed low.
void ReportFailLow(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  const RootMove& first = s.root_move_list[0];
  const int count = FailCount(first.status, kRootFailedLow);
  Print(4, "               %2i   %s     %2s   ", s.depth_iteration,
        DisplayTime(static_cast<unsigned>(ClockSince(Now(), s.search_start))),
        FailMark(count, !wtm));
  if (s.display_options & 64) {
    Print(4, "%d. ", s.move_number);
    if (!wtm) Print(4, "... ");
  }
  Print(4, "%s\n", OutputMove(tree, first.move, 1, wtm));
}

// One iteration: the root search, again with a wider window after each fail
// high, and after a fail low of a move that has not failed high. Returns the
// last root search's value (meaningless when the search was stopped).
int SearchIteration(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  for (;;) {
    StoreRelaxed(s.thread_work[0], tree);
    // The first move not yet searched in this pass is never reduced.
    for (int i = 0; i < s.root_move_count; i++) {
      if (!(s.root_move_list[i].status & kRootSearched)) {
        s.root_move_list[i].status &= ~kRootLate;
        break;
      }
    }
    const int v =
        SearchRoot(tree, s.window_alpha, s.window_beta, wtm, kPly * s.depth_iteration + 2);
    s.above_noise = tree->nodes > static_cast<uint64_t>(s.noise_nodes);
    if (s.stop_by_time || s.stop_all) return v;
    // An iteration that runs late gets a quarter of the target more.
    const int elapsed = ClockSince(Now(), s.search_start);
    const int t = s.time_target;
    if (5 * t / 8 < elapsed && elapsed < t) s.time_target = elapsed + t / 4;
    RootMove& first = s.root_move_list[0];
    if (v >= s.window_beta) {
      Rewiden(first, kRootFailedHigh);
      if (s.above_noise) ReportFailHigh(tree, wtm, v);
      continue;
    }
    if (v <= s.window_alpha && !(first.status & kRootFailedHighAny)) {
      Rewiden(first, kRootFailedLow);
      s.easy_move = 0;
      if (s.above_noise && !s.stop_by_time && !s.stop_all) ReportFailLow(tree, wtm);
      continue;
    }
    return v;
  }
}

// The root list for the next iteration: the best move stays first, the
// others follow by the nodes they took; the costly and late marks are set
// afresh from those counts, and the counts cleared.
void ReorderRootList(SearchState* tree, int wtm) {
  SharedState& s = *shared;
  const int count = s.root_move_count;
  if (count >= 3) {
    for (bool exchanged = true; exchanged;) {
      exchanged = false;
      for (int i = 1; i < count - 1; i++) {
        if (s.root_move_list[i].nodes < s.root_move_list[i + 1].nodes) {
          std::swap(s.root_move_list[i], s.root_move_list[i + 1]);
          exchanged = true;
        }
      }
    }
  }
  unsigned before[256];
  for (int i = 0; i < count; i++) {
    before[i] = s.root_move_list[i].status;
    s.root_move_list[i].status &= kRootLate;
  }
  const uint64_t best_nodes = s.root_move_list[0].nodes;
  if (best_nodes > 1000) {
    for (int i = 0; i < count; i++) {
      if (i < 16 && s.root_move_list[i].nodes > best_nodes / 3)
        s.root_move_list[i].status |= kRootCostly;
      if (i > count / 4) s.root_move_list[i].status |= kRootLate;
    }
  }
  if (s.display_options & 256) {
    uint64_t total = 0;
    Print(128, "       move       nodes      hi/low   reduce\n");
    for (int i = 0; i < count; i++) {
      const RootMove& r = s.root_move_list[i];
      Print(128, " %10s  %10" PRIu64 "       %d   %d     %d\n", OutputMove(tree, r.move, 1, wtm),
            r.nodes, (before[i] & kRootFailedHighAny) ? 1 : 0,
            (before[i] & kRootFailedLowAny) ? 1 : 0, (r.status & kRootLate) ? 1 : 0);
      total += r.nodes;
    }
    Print(256, "      total  %10" PRIu64 "\n", total);
  }
  for (int i = 0; i < count; i++) s.root_move_list[i].nodes = 0;
}

// After an iteration: the score it settled, the test-suite count of
// iterations in a row with a right answer (*correct), the root list, the
// speed, the principal variation and the window of the next iteration.
void EndIteration(SearchState* tree, int wtm, int v, int* correct) {
  SharedState& s = *shared;
  if (s.window_alpha < s.root_score && s.root_score < s.window_beta)
    s.previous_root_score = s.root_score;
  bool listed = false;
  for (int i = 0; i < number_of_solutions && i < kMaxSolutions; i++)
    if (solutions[i] == tree->pv[0].path[1]) listed = true;
  const bool right = solution_type ? !listed : listed;
  *correct = right ? *correct + 1 : 0;
  s.time_now = Now();
  ReorderRootList(tree, wtm);
  const int elapsed = ClockSince(s.time_now, s.search_start);
  s.nps = elapsed > 10 ? static_cast<int32_t>(tree->nodes * 100 / static_cast<uint64_t>(elapsed))
                       : 1000000;
  const bool stopped = s.stop_by_time || s.stop_all;
  if (!stopped &&
      (s.above_noise || *correct >= early_exit || v > kMateBound ||
       tree->pv[0].path_kind == kLineEndgameTable) &&
      v != -32767)
    DisplayPV(tree, 5, wtm, ClockSince(s.time_now, s.search_start), v, tree->pv[0]);
  s.window_alpha = s.root_score = v - kAspiration;
  s.window_beta = v + kAspiration;
}

// Whether the search ends after this iteration: a mate found fast enough and
// better than the last one, the depth, node or time limit, the test suite's
// early exit, a stop, or a root the tables answer.
bool LastIteration(SearchState* tree, int wtm, int v, int correct, bool ep_safe) {
  SharedState& s = *shared;
  if (s.depth_iteration > 3 && v > kMateBound && v >= 32767 - s.depth_iteration &&
      v > last_mate_score)
    return true;
  if (search_depth && s.depth_iteration >= search_depth) return true;
  if (s.stop_by_time || s.stop_all) return true;
  if (s.thinking && ClockSince(Now(), s.search_start) >= s.time_target) return true;
  if (correct >= early_exit) return true;
  int table_value;
  if (s.depth_iteration > 3 && ep_safe && tree->position.total_all_pieces <= EGTBlimit &&
      EGTB_use && !EGTB_search && EGTBProbe(tree, 1, wtm, &table_value))
    return true;
  return search_nodes && tree->nodes >= static_cast<uint64_t>(search_nodes);
}

// The speed of the whole search, its running average and the statistics.
void CloseIterations(SearchState* tree) {
  SharedState& s = *shared;
  s.time_now = Now();
  s.elapsed = ClockSince(s.time_now, s.elapsed_start);
  if (s.elapsed > 10)
    s.nps = static_cast<int32_t>(tree->nodes * 100 / static_cast<uint64_t>(s.elapsed));
  if (tree->tablebase_probes == 0)
    s.nps_average = s.nps_average == 0 ? s.nps : (9 * s.nps_average + s.nps) / 10;
  if (tree->evaluations == 0) tree->evaluations = 1;
  if ((!s.stop_all || s.stop_by_time) && !s.puzzling) {
    tree->fail_highs++;
    tree->first_move_fail_highs++;
    PrintStatistics(tree);
  }
}

}  // namespace

int Iterate(int wtm, int search_type, int root_list_done) {
  SearchState* tree = shared->blocks[0];
  SharedState& s = *shared;
  StartSearch(tree, wtm);
  const bool ep_safe = EnPassantSafe(tree);

  if (!s.book_searching && Book(tree, wtm, root_list_done)) {
    s.previous_root_score = s.root_score = 0;
    book_move = 1;
    tree->pv[0] = tree->pv[1];
    if (analyze_mode) Kibitz(4, wtm, 0, 0, 0, 0, 0, s.kibitz_text);
    return FinishSearch();
  }
  if (s.stop_all) return FinishSearch();

  PrepareRoot(tree, wtm, root_list_done);
  if (s.root_move_count == 0) return NoRootMoves(tree, wtm);

  OpenIterations(tree, search_type);
  int correct = 0;
  for (;;) {
    StartIteration(tree, wtm);
    const int v = SearchIteration(tree, wtm);
    EndIteration(tree, wtm, v, &correct);
    if (LastIteration(tree, wtm, v, correct, ep_safe)) break;
    if (++s.depth_iteration > kMaxIterations) break;
  }
  CloseIterations(tree);
  return FinishSearch();
}

int IterateFromScratch() {
  SearchState* tree = shared->blocks[0];
  InitializeHashTables();
  last_pv.path_iteration = 0;
  shared->thinking = 1;
  tree->status[1] = tree->status[0];
  const int value = Iterate(wtm, think, 0);
  shared->thinking = 0;
  return value;
}
