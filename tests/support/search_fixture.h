// Fixture for the search tests: the engine fixture plus the hash tables and
// the evaluation tables, quiet output and search settings reset before every
// test, and small helpers to run a search and to read its result.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/notation.h"
#include "console/input.h"
#include "console/session.h"
#include "evaluate/weights.h"
#include "platform/clock.h"
#include "search/hash.h"
#include "search/hash_probe.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "support/engine_fixture.h"

inline void InitializeSearchTablesOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  InitializeEngineOnce();
  if (!trans_ref) {
    AllocateHashTables();
    hash_mask = static_cast<int>((uint64_t{1} << log_hash) - 1);
    pawn_hash_mask = static_cast<int>((uint64_t{1} << log_pawn_hash) - 1);
  }
  InitializeEvaluation();
}

// Puts every setting a search reads back to its start-up value.
inline void ResetSearchSettings() {
  SharedState& s = *shared;
  const int saved_nps = s.nps;
  SearchState* blocks0 = s.blocks[0];
  SearchState* blocks[MAX_THREADS * BLOCKS_PER_THREAD + 1];
  std::memcpy(blocks, s.blocks, sizeof blocks);
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  std::memcpy(s.blocks, blocks, sizeof blocks);
  s.blocks[0] = blocks0;
  InitializeSharedData();
  s.nps = saved_nps ? saved_nps : 1000000;
  s.display_options = 0;
  s.time_fixed = 100000;  // depth-limited searches: the clock never stops them
  s.time_target = s.time_hard_limit = 100000;
  s.search_start = s.start_time = s.elapsed_start = static_cast<int32_t>(ReadClock());
  search_depth = search_nodes = search_move = 0;
  early_exit = 99;
  abs_draw_score = 1;
  last_pv = Variation{};
  last_value = last_mate_score = 0;
  last_opponent_move = 0;
  annotate_mode = analyze_mode = 0;
  number_of_solutions = solution_type = 0;
  ponder = 1;
  ponder_move = 0;
  kibitz = channel = post = mode = 0;
  channel_title[0] = 0;
  usage_level = 0;
}

class SearchFixture : public EngineFixture {
 protected:
  void SetUp() override {
    InitializeSearchTablesOnce();
    EngineFixture::SetUp();
    ResetSearchSettings();
    InitializeHashTables();
    tree = shared->blocks[0];
  }

  // Sets up `fen` as the game position (status of ply 1 = ply 0, as the game
  // loop leaves it).
  void SetPosition(const char* fen) {
    ASSERT_TRUE(SetupFen(fen)) << fen;
    tree = shared->blocks[0];
    tree->status[1] = tree->status[0];
    tree->move_list_end[0] = tree->move_list;
  }

  // A search limited to `plies` iterations; returns its score.
  int SearchTo(int plies) {
    search_depth = plies;
    return Iterate(wtm, think, 0);
  }

  Move BestMove() const { return tree->pv[0].path[1]; }
  std::string MoveText(Move move, int ply = 1, int side = -1) {
    return OutputMove(tree, move, ply, side < 0 ? wtm : side);
  }
  // The move that `text` names for the side to move at the root.
  Move Parse(const char* text) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", text);
    return InputMove(tree, buffer, 0, wtm, 1, 0);
  }
};

// Captures what the code under test writes to standard output.
class StdoutCapture {
 public:
  StdoutCapture() { ::testing::internal::CaptureStdout(); }
  std::string Take() {
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
  }
};
