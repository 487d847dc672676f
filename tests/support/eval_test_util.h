// Shared set-up of the evaluation tests: a position from FEN on blocks[0]
// with the root status copied to ply 1 (as the search and "score" see it), a
// pawn hash table of the default size for the duration of a test, and a
// snapshot of every weight that a test may change.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "evaluate/evaluate.h"
#include "evaluate/weights.h"
#include "search/hash.h"
#include "support/engine_fixture.h"

namespace eval_test {

// Every weight reachable through eval_packet, restored (with the derived
// tables) when the snapshot goes out of scope.
class WeightSnapshot {
 public:
  WeightSnapshot() {
    for (const EvalTerm& term : eval_packet) {
      if (!term.value) continue;
      const int n = term.size == 0 ? 1 : (term.size < 0 ? -term.size : term.size);
      saved_.push_back({term.value, std::vector<int>(term.value, term.value + n)});
    }
  }
  ~WeightSnapshot() {
    for (const auto& [where, values] : saved_)
      std::memcpy(where, values.data(), values.size() * sizeof(int));
    InitializeEvaluation();
  }
  WeightSnapshot(const WeightSnapshot&) = delete;
  WeightSnapshot& operator=(const WeightSnapshot&) = delete;

 private:
  std::vector<std::pair<int*, std::vector<int>>> saved_;
};

// A pawn hash table of the default size, swapped in for one test.
class PawnTableScope {
 public:
  PawnTableScope() : saved_table_(pawn_hash_table), saved_mask_(pawn_hash_mask) {
    pawn_hash_table = Table().data();
    pawn_hash_mask = 32767;
    Clear();
  }
  // Forgets every stored structure (after a test changes a pawn weight).
  static void Clear() {
    std::memset(static_cast<void*>(Table().data()), 0, Table().size() * sizeof(PawnHashEntry));
  }
  ~PawnTableScope() {
    pawn_hash_table = saved_table_;
    pawn_hash_mask = saved_mask_;
  }

 private:
  static std::vector<PawnHashEntry>& Table() {
    static std::vector<PawnHashEntry> table(32768);
    return table;
  }
  PawnHashEntry* saved_table_;
  int saved_mask_;
};

class EvalTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    shared->draw_scores[0] = shared->draw_scores[1] = 0;
    shared->trojan_check = 0;
  }

  // Sets up the position and copies the root status to ply 1.
  void Load(const char* fen) {
    ASSERT_TRUE(SetupFen(fen)) << fen;
    tree = shared->blocks[0];
    tree->status[1] = tree->status[0];
  }

  // The score for the side to move, open window, ply 1.
  int Score() { return Evaluate(tree, 1, wtm, -99999, 99999); }
  int Score(const char* fen) {
    Load(fen);
    return Score();
  }

  PawnTableScope pawn_table_;
};

}  // namespace eval_test
