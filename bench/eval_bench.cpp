// Evaluation speed: positions per second over a fixed set of positions
// (openings to pawnless endings), three ways:
//   cold  - the pawn hash table emptied before every call, so the pawn
//           structure is evaluated each time;
//   warm  - the structure found in the pawn hash table (the record's own
//           one-entry copy is invalidated before every call);
//   cached - consecutive calls on the same record, served by its own copy.
// Run from a Release build: ./eval_bench [seconds per figure]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "evaluate/evaluate.h"
#include "evaluate/weights.h"
#include "search/hash.h"
#include "support/engine_setup.h"
#include "support/symmetry_positions.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile int sink = 0;

template <typename Prepare>
double Measure(const std::vector<SearchState*>& trees, const std::vector<int>& sides,
               double seconds, Prepare prepare) {
  uint64_t count = 0;
  int total = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    for (int round = 0; round < 200; round++) {
      for (size_t i = 0; i < trees.size(); i++) {
        prepare(trees[i]);
        wtm = sides[i];
        total += Evaluate(trees[i], 1, sides[i], -99999, 99999);
      }
      count += trees.size();
    }
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < seconds);
  sink = total;
  return static_cast<double>(count) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  InitializeEngineOnce();
  std::vector<PawnHashEntry> table(32768);
  pawn_hash_table = table.data();
  pawn_hash_table_size = table.size();
  pawn_hash_mask = 32767;

  std::vector<SearchState*> trees;
  std::vector<int> sides;
  for (const auto& position : eval_test::kSymmetryPositions) {
    std::string fen = std::string(position.fen) + " - -";
    if (!SetupFen(fen.c_str())) {
      std::fprintf(stderr, "bad position %s\n", position.id);
      return 1;
    }
    SearchState* copy = engine_fixture_detail::AllocateZeroed<SearchState>();
    std::memcpy(static_cast<void*>(copy), shared->blocks[0], sizeof(SearchState));
    copy->status[1] = copy->status[0];
    trees.push_back(copy);
    sides.push_back(wtm);
  }

  auto empty_table = [&] {
    for (PawnHashEntry& e : table) ClearPawnHashEntry(e);
  };
  auto report = [&](const char* title, const std::vector<SearchState*>& set,
                    const std::vector<int>& to_move) {
    const double cold = Measure(set, to_move, seconds, [&](SearchState* t) {
      ClearPawnHashEntry(table[static_cast<uint32_t>(t->position.pawn_hash_key) & 32767]);
      t->pawn_entry.key = 0;
    });
    empty_table();
    const double warm =
        Measure(set, to_move, seconds, [](SearchState* t) { t->pawn_entry.key = 0; });
    const double cached = Measure(set, to_move, seconds, [](SearchState*) {});
    std::printf("%s (%zu positions)\n", title, set.size());
    std::printf("  cold   (pawn structure evaluated): %10.0f positions/s\n", cold);
    std::printf("  warm   (pawn hash table hit):      %10.0f positions/s\n", warm);
    std::printf("  cached (record's own pawn entry):  %10.0f positions/s\n", cached);
  };
  report("all positions", trees, sides);
  // The openings and middlegames at the head of the list, where every term runs.
  const size_t middlegames = 13;
  report("openings and middlegames",
         std::vector<SearchState*>(trees.begin(), trees.begin() + middlegames),
         std::vector<int>(sides.begin(), sides.begin() + middlegames));
  return sink == 12345 ? 1 : 0;
}
