// Engine set-up for tests and benchmarks, without GoogleTest: allocates
// `shared` and its main record shared->blocks[0] once per process (zeroed,
// 128-byte aligned), builds the constant tables once in the engine's start-up
// order, and sets positions on blocks[0]. Unit tests use it through
// engine_fixture.h.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/masks.h"
#include "board/random.h"
#include "board/setboard.h"
#include "search/records.h"

namespace engine_fixture_detail {

template <typename T>
T* AllocateZeroed() {
  void* memory = ::operator new(sizeof(T), std::align_val_t(128));
  std::memset(memory, 0, sizeof(T));
  return static_cast<T*>(memory);
}

}  // namespace engine_fixture_detail

// Allocates shared and blocks[0] and runs the table builders, once per process.
// The order of the builders is the engine's: the randoms depend on it.
inline void InitializeEngineOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!shared) shared = engine_fixture_detail::AllocateZeroed<SharedState>();
  if (!shared->blocks[0]) shared->blocks[0] = engine_fixture_detail::AllocateZeroed<SearchState>();
  InitializeSharedData();
  InitializeZeroMasks();
  InitializeMagic();
  InitializeMasks();
  InitializeRandomHash();
  InitializeAttackBoards();
  InitializePawnMasks();
  InitializePieceMasks();
}

// Clears blocks[0] and sets the normal start position, White to move, both
// castling values 3.
inline void SetStartPosition() {
  InitializeEngineOnce();
  SearchState* tree = shared->blocks[0];
  std::memset(static_cast<void*>(tree), 0, sizeof(SearchState));
  static const int back_rank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
  for (int file = 0; file < 8; file++) {
    tree->position.board[file] = static_cast<int8_t>(back_rank[file]);
    tree->position.board[8 + file] = pawn;
    tree->position.board[48 + file] = -pawn;
    tree->position.board[56 + file] = static_cast<int8_t>(-back_rank[file]);
  }
  tree->status[0].castle[white] = 3;
  tree->status[0].castle[black] = 3;
  tree->status[0].enpassant = 0;
  tree->status[0].reversible = 0;
  SetChessBitBoards(&tree->status[0]);
  wtm = 1;
}

// The placement field of a FEN for a board of 64 letters by square (a1
// first; 0 an empty square).
inline std::string FenPlacement(const char* board) {
  std::string fen;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const char c = board[rank * 8 + file];
      if (!c) {
        empty++;
        continue;
      }
      if (empty) fen += static_cast<char>('0' + empty);
      empty = 0;
      fen += c;
    }
    if (empty) fen += static_cast<char>('0' + empty);
    if (rank) fen += '/';
  }
  return fen;
}

// Test-only FEN reader for blocks[0]: piece placement, side to move, castling
// and en passant (later fields ignored). Like the engine's own set-up, an en
// passant square is kept only when a pawn of the side to move can take on it.
// Clears blocks[0] first; sets the global wtm; returns false on a malformed
// placement or side field (the position is then undefined).
inline bool SetupFen(const char* fen) {
  InitializeEngineOnce();
  SearchState* tree = shared->blocks[0];
  std::memset(static_cast<void*>(tree), 0, sizeof(SearchState));
  std::vector<std::string> words;
  std::string word;
  for (const char* c = fen; *c; c++) {
    if (*c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) words.push_back(word);
  if (words.size() < 2) return false;

  int8_t* board = tree->position.board;
  int rank = 7, file = 0;
  for (char c : words[0]) {
    if (c == '/') {
      if (file != 8 || rank == 0) return false;
      rank--;
      file = 0;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
      if (file > 8) return false;
    } else {
      const char* kinds = "pnbrqk";
      const char* found = std::strchr(kinds, c | 0x20);
      if (!found || file > 7) return false;
      const int type = static_cast<int>(found - kinds) + 1;
      board[rank * 8 + file] = static_cast<int8_t>(c >= 'a' ? -type : type);
      file++;
    }
  }
  if (rank != 0 || file != 8) return false;

  int side;
  if (words[1] == "w")
    side = 1;
  else if (words[1] == "b")
    side = 0;
  else
    return false;

  PlyStatus& status = tree->status[0];
  status.castle[white] = status.castle[black] = 0;
  if (words.size() > 2)
    for (char c : words[2]) {
      if (c == 'K') status.castle[white] |= 1;
      if (c == 'Q') status.castle[white] |= 2;
      if (c == 'k') status.castle[black] |= 1;
      if (c == 'q') status.castle[black] |= 2;
    }
  status.enpassant = 0;
  if (words.size() > 3 && words[3].size() == 2 && words[3][0] >= 'a' && words[3][0] <= 'h' &&
      (words[3][1] == '3' || words[3][1] == '6')) {
    const int ep = (words[3][0] - 'a') + 8 * (words[3][1] - '1');
    const int ep_file = ep & 7;
    // The pawn that can capture stands beside the pawn that just advanced.
    const int behind = side ? ep - 8 : ep + 8;
    const int own = side ? pawn : -pawn;
    bool can_take = false;
    if (ep_file > 0 && board[behind - 1] == own) can_take = true;
    if (ep_file < 7 && board[behind + 1] == own) can_take = true;
    if (can_take) status.enpassant = static_cast<uint8_t>(ep);
  }
  status.reversible = 0;
  SetChessBitBoards(&status);
  wtm = side;
  return true;
}

// Sets up blocks[0] from a board string through the engine's own SetBoard
// ("board side castling enpassant", FEN-like), clearing blocks[0] first.
// Returns SetBoard's answer: 1 accepted as given, 0 refused and replaced.
inline int LoadBoard(const char* text) {
  InitializeEngineOnce();
  SearchState* tree = shared->blocks[0];
  std::memset(static_cast<void*>(tree), 0, sizeof(SearchState));
  return SetBoardFromText(&tree->status[0], text, 0);
}
