// A retrograde table generator for tests: builds the tables of up to five men
// through the engine's own move generator and the index functions, so that
// the published longest mates check both. Not part of the engine.
//
// Tables are built by levels: level 0 finds the mates and stalemates, level n
// the wins in n (a move to a position lost after n - 1 moves) and then the
// losses after n moves (every move leads to a win in at most n). Positions
// left at the end are draws. Captures and promotions read the earlier tables,
// which are built first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbgen {

// One-byte entries as the table files hold them.
constexpr int8_t kDraw = 0;
constexpr int8_t kUnused = 127;  // no position has this index (also: not yet known)
constexpr int8_t kMated = -126;  // lost after 0 moves
inline int8_t WinIn(int moves) { return static_cast<int8_t>(127 - moves); }
inline int8_t LossIn(int moves) { return static_cast<int8_t>(moves - 126); }
inline bool IsWin(int8_t v) { return v >= 1 && v <= 126; }
inline bool IsLoss(int8_t v) { return v >= -126 && v <= -1; }
inline int WinMoves(int8_t v) { return 127 - v; }
inline int LossMoves(int8_t v) { return v + 126; }

struct Table {
  int id = 0;
  std::string name;
  bool symmetric = false;         // one file serves both sides to move
  std::vector<int8_t> values[2];  // White to move, Black to move
  int longest_win[2] = {0, 0};    // moves to mate of the longest win per side
  int longest_loss[2] = {0, 0};
  double seconds = 0;
};

class Generator {
 public:
  explicit Generator(int threads);
  ~Generator();
  // Builds the table and, first, every table it needs; returns nullptr for a
  // name that is no table of up to five men.
  const Table* Build(const std::string& name);
  // The tables built so far, in the order they were built.
  std::vector<const Table*> Built() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes the table's files (name.nbw, and name.nbb unless symmetric) into
// `directory`; false with a message in *error on failure.
bool WriteTable(const Table& table, const std::string& directory, std::string* error);

}  // namespace tbgen
