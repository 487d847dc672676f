/*
 * Solves small chess endings backwards from mate and writes the results as one byte per index.
 * Build first recurses into the tables reached by captures and promotions, then keeps one packed
 * position per index and scans them level by level. A scan unpacks a position into the thread's
 * own search tree, makes its moves with the engine and reads each child's value from the table of
 * the resulting material, which may be the unfinished table itself. Threads share the value
 * arrays, and a scan joins its threads before the next one starts.
 */
#include "generator.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

#include "../../support/engine_setup.h"
#include "../support/table_walk.h"
#include "board/attacks.h"
#include "board/board.h"
#include "egtb/index/enumeration.h"
#include "egtb/index/tables.h"

namespace tbgen {

namespace {

using table_walk::Material;
using table_walk::Placement;

// Cannot clash with a packed position: eight squares of six bits and eight ep bits take 56 bits,
// so the top byte of a real code is zero.
constexpr uint64_t kNoRepresentative = ~0ull;
constexpr int kPly = 1;  // moves are made at ply 1, so the child's status is ply 2

// A representative position of an index: six bits per square, ep last.
uint64_t Pack(const Placement& p) {
  // Unused man slots are packed too, so they must also hold 0 to 63, and ep must fit in eight bits
  // or it would spill into the squares.
  uint64_t code = 0;
  for (int sq : {p.wk, p.bk, p.w[0], p.w[1], p.w[2], p.b[0], p.b[1], p.b[2]})
    code = code << 6 | static_cast<uint64_t>(sq);
  return code << 8 | p.ep;
}

Placement Unpack(uint64_t code, int white_to_move) {
  Placement p;
  p.white_to_move = white_to_move;
  p.ep = static_cast<unsigned>(code & 255);
  code >>= 8;
  // Reverse of the packing order, because the square packed last sits in the lowest six bits.
  int* squares[] = {&p.b[2], &p.b[1], &p.b[0], &p.w[2], &p.w[1], &p.w[0], &p.bk, &p.wk};
  for (int* sq : squares) *sq = static_cast<int>(code & 63), code >>= 6;
  return p;
}

// Material signature: ten counts (White's pawns to queens, then Black's), two
// bits each.
int Signature(const int counts[2][6]) {
  // Each count is a base-4 digit, so a count above 3 would carry into its neighbour. A lone White
  // queen is followed by Black's five digits and gives 4^5 = 1024. The largest result is 2^20 - 1,
  // the last slot of by_signature.
  int s = 0;
  for (int side : {1, 0})
    for (int type = pawn; type <= queen; type++) s = s * 4 + counts[side][type];
  return s;
}

// Updates the board, the bitboards, the slider sets and the material totals together, since they
// must agree. It only adds, so the position has to be cleared first and the square has to be
// empty.
void PutMan(Position& p, int side, int type, int sq) {
  p.board[sq] = static_cast<int8_t>(pieces[side][type]);
  Boards(p, side, type) |= 1ull << sq;
  Boards(p, side, occupied) |= 1ull << sq;
  if (type == king) p.king_square[side] = sq;
  if (type == rook || type == queen) p.rooks_queens |= 1ull << sq;
  if (type == bishop || type == queen) p.bishops_queens |= 1ull << sq;
  static const int units[7] = {0, 0, 3, 3, 5, 9, 0};
  p.total_pieces[side] = static_cast<int8_t>(p.total_pieces[side] + units[type]);
  if (type == pawn) p.total_pawns[side]++;
  if (type == knight) p.total_knights[side]++;
  if (type == bishop) p.total_bishops[side]++;
  if (type == rook) p.total_rooks[side]++;
  if (type == queen) p.total_queens[side]++;
  p.total_all_pieces++;
}

void SetUp(SearchState* tree, const Material& m, const Placement& pl) {
  Position& p = tree->position;
  std::memset(static_cast<void*>(&p), 0, sizeof p);
  PutMan(p, white, king, pl.wk);
  PutMan(p, black, king, pl.bk);
  for (size_t i = 0; i < m.white.size(); i++) PutMan(p, white, m.white[i], pl.w[i]);
  for (size_t i = 0; i < m.black.size(); i++) PutMan(p, black, m.black[i], pl.b[i]);
  // A fresh status drops the en passant square left by the previous position in this tree; zero
  // means there is none.
  tree->status[kPly] = PlyStatus{};
  if (pl.ep != kNoEnPassant) tree->status[kPly].enpassant = static_cast<uint8_t>(pl.ep);
  tree->repetition_count[0] = tree->repetition_count[1] = 0;
}

// A man list of one side as the probe builds it: each type's squares from the
// highest down.
void ListOf(const Position& p, int side, PieceSquareList& list, int counts[6]) {
  list.fill(0);
  for (int type = pawn; type <= queen; type++) {
    counts[type] = 0;
    Bitboard men = Boards(p, side, type);
    // Stops at three men of a type, the most a two-bit count can hold. With men on squares 12 and
    // 28, 28 takes the first slot and 12 the second.
    while (men && counts[type] < 3) {
      const int sq = 63 - std::countl_zero(men);
      list[PieceSlot(type, counts[type]++)] = static_cast<unsigned>(sq);
      men &= ~(1ull << sq);
    }
  }
  list[kKingSlot] = static_cast<unsigned>(p.king_square[side]);
}

// The table that covers a signature. Id 0 means none; inverted means the table holds the same men
// with the colours swapped.
struct Lookup {
  int16_t id = 0;
  bool inverted = false;
};

}  // namespace

struct Generator::Impl {
  int threads;
  std::map<int, std::unique_ptr<Table>> tables;
  std::vector<const Table*> order;
  std::vector<Lookup> by_signature = std::vector<Lookup>(1 << 20);
  std::vector<SearchState*> trees;

  explicit Impl(int n) : threads(n < 1 ? 1 : n) {
    InitializeEngineOnce();
    VInitEnumerations();
    for (int id = 1; id < kIndexTableCount; id++) {
      const Material m = table_walk::MaterialOf(kIndexTables[id].name);
      int counts[2][6] = {};
      for (int t : m.white) counts[1][t]++;
      for (int t : m.black) counts[0][t]++;
      // The direct entry is always written, while the swapped one just fills a gap. Where both
      // sides have equal men the two signatures coincide, and the lookup stays not inverted.
      by_signature[Signature(counts)] = {static_cast<int16_t>(id), false};
      std::swap(counts[0], counts[1]);
      Lookup& swapped = by_signature[Signature(counts)];
      if (swapped.id == 0) swapped = {static_cast<int16_t>(id), true};
    }
    for (int t = 0; t < threads; t++)
      trees.push_back(engine_fixture_detail::AllocateZeroed<SearchState>());
  }

  ~Impl() {
    // The alignment given here has to equal the one used for the allocation.
    for (SearchState* t : trees) ::operator delete(t, std::align_val_t(128));
  }

  // Value of the position after a move, from the view of its side to move
  // (`wtm`); the table being built is read as it stands.
  int8_t ChildValue(const SearchState* tree, int wtm) {
    const Position& p = tree->position;
    PieceSquareList lists[2];
    int counts[2][6];
    ListOf(p, white, lists[1], counts[1]);
    ListOf(p, black, lists[0], counts[0]);
    const Lookup look = by_signature[Signature(counts)];
    if (look.id == 0) return kDraw;  // bare kings
    // at() throws for a missing table, so Build has to finish the dependencies and enter its own
    // table before it scans.
    const Table& table = *tables.at(look.id);
    // An inverted table is read with colours exchanged. If the table gives White the queen but
    // here Black has it and White is to move, side 1 is read and the two lists change places.
    const int side = (wtm == white) != look.inverted ? 0 : 1;
    const PieceSquareList& first = look.inverted ? lists[0] : lists[1];
    const PieceSquareList& second = look.inverted ? lists[1] : lists[0];
    const unsigned ep =
        tree->status[kPly + 1].enpassant ? tree->status[kPly + 1].enpassant : kNoEnPassant;
    const uint64_t index =
        kIndexTables[look.id].index_function[side](first, second, ep, look.inverted ? 1 : 0);
    // Other threads may be storing into this table. Relaxed order is enough: a win scan looks for
    // losses and stores wins, a loss scan does the reverse, so seeing the old or the new value
    // gives the same answer.
    return std::atomic_ref<const int8_t>(table.values[side][index]).load(std::memory_order_relaxed);
  }

  // Calls f(child value) for every legal move; returns the number of moves
  // or -1 when f asked to stop.
  template <typename F>
  int ForEachMove(SearchState* tree, int wtm, F&& f) {
    Move list[256];
    Move* end = GenerateCaptures(tree, kPly, wtm, list);
    end = GenerateNonCaptures(tree, kPly, wtm, end);
    int legal = 0;
    for (Move* m = list; m < end; m++) {
      MakeMove(tree, kPly, *m, wtm);
      bool stop = false;
      // Legality is tested after the move: one that leaves the mover's own king attacked is
      // neither counted nor passed to f.
      if (!Attacked(tree, tree->position.king_square[wtm], wtm ^ 1)) {
        legal++;
        stop = !f(ChildValue(tree, wtm ^ 1));
      }
      // Taken back before the early return as well, so the tree holds the caller's position again.
      UnmakeMove(tree, kPly, *m, wtm);
      if (stop) return -1;
    }
    return legal;
  }

  // Runs f(tree, side, index) over every index of both sides, in parallel.
  template <typename F>
  void ParallelScan(const Table& table, F&& f) {
    constexpr uint64_t kChunk = 4096;
    const uint64_t sizes[2] = {table.values[0].size(), table.values[1].size()};
    // Chunks of side 0 are numbered first, then those of side 1. With sizes 5000 and 3000, chunks
    // 0 and 1 cover side 0 (the second ends at 5000) and chunk 2 covers side 1.
    const uint64_t chunks0 = (sizes[0] + kChunk - 1) / kChunk;
    const uint64_t chunks = chunks0 + (sizes[1] + kChunk - 1) / kChunk;
    std::atomic<uint64_t> next{0};
    auto work = [&](SearchState* tree) {
      for (uint64_t c; (c = next++) < chunks;) {
        const int side = c < chunks0 ? 0 : 1;
        const uint64_t first = (side == 0 ? c : c - chunks0) * kChunk;
        const uint64_t last = std::min(first + kChunk, sizes[side]);
        for (uint64_t i = first; i < last; i++) f(tree, side, i);
      }
    };
    // The calling thread works too, on trees[0], so no two threads share a tree.
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; t++) pool.emplace_back(work, trees[static_cast<size_t>(t)]);
    work(trees[0]);
    for (auto& t : pool) t.join();
  }

  const Table* Build(int id) {
    if (auto it = tables.find(id); it != tables.end()) return it->second.get();
    const IndexTable& desc = kIndexTables[id];
    const Material m = table_walk::MaterialOf(desc.name);
    BuildDependencies(m);
    // Started after the dependencies are built, so the time covers this table alone.
    const auto start = std::chrono::steady_clock::now();
    auto table = std::make_unique<Table>();
    Table& t = *table;
    t.id = id;
    t.name = desc.name;
    t.symmetric = !m.pawns() && m.white == m.black;
    // Entered before it is solved, because moves that keep the material lead back into this table
    // and ChildValue looks it up here.
    tables[id] = std::move(table);

    // Representatives: the first position met for every index.
    std::vector<uint64_t> reps[2];
    for (int side = 0; side < 2; side++) {
      t.values[side].assign(desc.entry_count[side], kUnused);
      reps[side].assign(desc.entry_count[side], kNoRepresentative);
      table_walk::ForEachPosition(m, side == 0, table_walk::NormalKingSquares(m),
                                  [&](const Placement& p) {
                                    PieceSquareList w, b;
                                    table_walk::ToLists(m, p, w, b);
                                    const uint64_t i = desc.index_function[side](w, b, p.ep, 0);
                                    // One position can stand for all that share its index. An
                                    // index without any keeps kUnused and is skipped by the scans.
                                    if (reps[side][i] == kNoRepresentative) reps[side][i] = Pack(p);
                                  });
    }
    // The deepest result of the tables reached by captures and promotions:
    // until the levels pass it, a level without changes does not end the work.
    int deepest = 0;
    // Counts all other tables built so far, even those this one cannot reach; that can only add
    // idle levels.
    for (const auto& [other_id, other] : tables)
      if (other_id != id)
        for (int side = 0; side < 2; side++)
          deepest = std::max({deepest, other->longest_win[side], other->longest_loss[side]});

    auto value = [&](int side, uint64_t i) -> int8_t& { return t.values[side][i]; };
    auto store = [&](int side, uint64_t i, int8_t v) {
      std::atomic_ref<int8_t>(value(side, i)).store(v, std::memory_order_relaxed);
    };
    std::atomic<uint64_t> changes{0};
    // Level 0: mates and stalemates.
    ParallelScan(t, [&](SearchState* tree, int side, uint64_t i) {
      if (reps[side][i] == kNoRepresentative) return;
      const Placement p = Unpack(reps[side][i], side == 0);
      SetUp(tree, m, p);
      const int wtm = side == 0 ? white : black;
      // The callback stops at the first legal move, which returns -1, so 0 means there is no legal
      // move at all.
      if (ForEachMove(tree, wtm, [](int8_t) { return false; }) == 0) {
        store(side, i, Attacked(tree, tree->position.king_square[wtm], wtm ^ 1) ? kMated : kDraw);
        changes++;
      }
    });
    for (int level = 1;; level++) {
      const uint64_t before = changes;
      // Wins in `level`: a move to a position lost after level - 1 moves.
      ParallelScan(t, [&](SearchState* tree, int side, uint64_t i) {
        if (reps[side][i] == kNoRepresentative || value(side, i) != kUnused) return;
        SetUp(tree, m, Unpack(reps[side][i], side == 0));
        bool win = false;
        ForEachMove(tree, side == 0 ? white : black, [&](int8_t v) {
          // At level 3 a child of -124 is lost after 2 moves, so this position is stored as
          // WinIn(3) = 124. An unknown child is no loss and the search goes on.
          win = IsLoss(v) && LossMoves(v) <= level - 1;
          return !win;
        });
        if (win) store(side, i, WinIn(level)), changes++;
      });
      // Losses after `level` moves: every move leads to a win in at most level.
      ParallelScan(t, [&](SearchState* tree, int side, uint64_t i) {
        if (reps[side][i] == kNoRepresentative ||
            std::atomic_ref<int8_t>(value(side, i)).load(std::memory_order_relaxed) != kUnused)
          return;
        SetUp(tree, m, Unpack(reps[side][i], side == 0));
        // A child that is unknown, drawn, lost or won too late stops the walk with -1 and leaves
        // the position open. If all pass, one of them is won in exactly this level, or an earlier
        // level would have settled the position.
        const int moves = ForEachMove(tree, side == 0 ? white : black,
                                      [&](int8_t v) { return IsWin(v) && WinMoves(v) <= level; });
        if (moves > 0) store(side, i, LossIn(level)), changes++;
      });
      // A child lost after `deepest` moves in another table first makes a win at level deepest +
      // 1, so with deepest = 10 a quiet level may end the loop from level 12 on.
      if (changes == before && level > deepest + 1) break;
    }
    // What is left is drawn.
    for (int side = 0; side < 2; side++)
      for (uint64_t i = 0; i < t.values[side].size(); i++) {
        int8_t& v = t.values[side][i];
        // Indexes without a position stay kUnused, which is neither a win nor a loss and so does
        // not affect the longest results.
        if (reps[side][i] != kNoRepresentative && v == kUnused) v = kDraw;
        if (IsWin(v)) t.longest_win[side] = std::max(t.longest_win[side], WinMoves(v));
        if (IsLoss(v)) t.longest_loss[side] = std::max(t.longest_loss[side], LossMoves(v));
      }
    t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Appended last, so a table follows the ones it depends on.
    order.push_back(&t);
    return &t;
  }

  // Every table a capture or a promotion leads to.
  void BuildDependencies(const Material& m) {
    auto build = [&](std::vector<int> w, std::vector<int> b) {
      int counts[2][6] = {};
      for (int t : w) counts[1][t]++;
      for (int t : b) counts[0][t]++;
      const Lookup look = by_signature[Signature(counts)];
      // Id 0 is bare kings, which need no table. The recursion ends because each step removes a
      // man or turns a pawn into a piece.
      if (look.id) Build(look.id);
    };
    for (int side = 0; side < 2; side++) {
      const std::vector<int>& men = side ? m.black : m.white;
      for (size_t i = 0; i < men.size(); i++) {
        std::vector<int> fewer = men;
        fewer.erase(fewer.begin() + static_cast<long>(i));
        if (side)
          build(m.white, fewer);
        else
          build(fewer, m.black);
        if (men[i] != pawn) continue;
        // A capture that also promotes needs no case of its own: building the promoted material
        // builds its captures in turn.
        for (int promote = knight; promote <= queen; promote++) {
          std::vector<int> promoted = men;
          promoted[i] = promote;
          if (side)
            build(m.white, promoted);
          else
            build(promoted, m.black);
        }
      }
    }
  }
};

Generator::Generator(int threads) : impl_(std::make_unique<Impl>(threads)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Generator::~Generator() = default;

const Table* Generator::Build(const std::string& name) {
  const int id = FindIndexTable(name.c_str());
  return id ? impl_->Build(id) : nullptr;
}

std::vector<const Table*> Generator::Built() const { return impl_->order; }

bool WriteTable(const Table& table, const std::string& directory, std::string* error) {
  // A symmetric table gets just the White-to-move file.
  for (int side = 0; side < (table.symmetric ? 1 : 2); side++) {
    const std::string path = directory + "/" + table.name + (side ? ".nbb" : ".nbw");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
      *error = "cannot create " + path;
      return false;
    }
    const std::vector<int8_t>& v = table.values[side];
    const bool ok = std::fwrite(v.data(), 1, v.size(), f) == v.size();
    // fclose comes first in the test so the file is closed even after a short write; it can also
    // report buffered data that failed to reach the disk.
    if (std::fclose(f) != 0 || !ok) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace tbgen
