// Staged move selection. Below the root the moves of a node come one at a
// time: the hash move, the captures that do not lose material (best first),
// the two killers, then the losing captures and every other move. A cutoff
// early on saves generating and sorting the rest. In check all evasions come
// in one list ordered by static exchange.
//
// A move from the transposition table may belong to another position that
// shares the key (or to an entry another thread was writing). Before it is
// played it must fit the board: the board test of ValidMove, plus the move
// geometry that test leaves out; in check it must be one of the generated
// evasions, since evasions are not tested for legality after being made.
#include <cstdio>

#include "board/attacks.h"
#include "board/board.h"
#include "console/print.h"
#include "search/search.h"

namespace {

inline Bitboard Bit(int square) { return Bitboard{1} << square; }

// The geometry of a move word: a knight or king step, a pawn move in its own
// direction with a promotion exactly on the last rank. Sliders' lines and the
// contents of the board are ValidMove's part.
bool MoveShapeFits(int wtm, Move move) {
  const int from = From(move), to = To(move), piece = Piece(move), promote = Promote(move);
  if (from == to) return false;
  switch (piece) {
    case pawn: {
      if ((Rank(to) == (wtm ? 7 : 0)) != (promote != 0)) return false;
      if (promote && (promote < knight || promote > queen)) return false;
      if (Captured(move)) return (pawn_attacks[wtm][from] & Bit(to)) != 0;
      const int step = wtm ? 8 : -8;
      if (to - from == step) return true;
      return to - from == 2 * step && Rank(from) == (wtm ? 1 : 6);
    }
    case knight:
      return !promote && (knight_attacks[from] & Bit(to));
    case king:
      if (promote) return false;
      if (king_attacks[from] & Bit(to)) return true;
      return from == (wtm ? 4 : 60) && (to == from + 2 || to == from - 2);
    case bishop:
    case rook:
    case queen:
      return !promote;
    default:
      return false;
  }
}

inline bool HashMoveFits(SearchState* tree, int ply, int wtm, Move move) {
  return MoveShapeFits(wtm, move) && ValidMove(tree, ply, wtm, move);
}

// Ordering key of a capture (or, with nothing captured, of moving there).
inline int CaptureKey(SearchState* tree, Move move, int wtm, bool* good) {
  const int mover = pc_values[Piece(move)], victim = pc_values[Captured(move)];
  if (mover < victim) {
    *good = true;
    return victim - mover;
  }
  const int key = Swap(tree, From(move), To(move), wtm);
  *good = key >= 0;
  return key;
}

// The last phase: the next move left in the ply's list from the cursor on
// (slots already handed out hold 0). NextMove empties the slot it hands out,
// since its list also holds moves handed out in earlier phases.
template <bool clear>
int NextListed(SearchState* tree, int ply, NextStatus& ns) {
  Move* const end = tree->move_list_end[ply];
  for (Move* m = ns.cursor; m < end; m++) {
    if (*m) {
      tree->current_move[ply] = *m;
      if constexpr (clear) *m = 0;
      ns.cursor = m + 1;
      return kPhaseRemaining;
    }
  }
  ns.cursor = end;
  return 0;
}

}  // namespace

int NextMove(SearchState* tree, int ply, int wtm) {
  NextStatus& ns = tree->next_status[ply];
  Move* const start = tree->move_list_end[ply - 1];
  switch (ns.phase) {
    case kPhaseHashMove: {
      ns.phase = kPhaseGenerateCaptures;
      const Move hash = tree->hash_move[ply];
      if (hash) {
        tree->current_move[ply] = hash;
        if (HashMoveFits(tree, ply, wtm, hash)) return kPhaseHashMove;
      }
    }
      [[fallthrough]];
    case kPhaseGenerateCaptures: {
      ns.phase = kPhaseGoodCaptures;
      Move* const end = GenerateCaptures(tree, ply, wtm, start);
      tree->move_list_end[ply] = end;
      const int count = static_cast<int>(end - start);
      int* const keys = tree->sort_keys;
      int remaining = 0;
      for (int i = 0; i < count; i++) {
        if (tree->hash_move[ply] && start[i] == tree->hash_move[ply]) {
          keys[i] = -999999;
          start[i] = 0;
          tree->hash_move[ply] = 0;
          continue;
        }
        bool good;
        keys[i] = CaptureKey(tree, start[i], wtm, &good);
        remaining += good;
      }
      SortByKey(start, keys, count);
      ns.remaining = remaining;
      ns.cursor = start;
    }
      [[fallthrough]];
    case kPhaseGoodCaptures:
      if (ns.remaining > 0) {
        const Move move = *ns.cursor;
        *ns.cursor++ = 0;
        if (--ns.remaining == 0) ns.phase = kPhaseKiller1;
        tree->current_move[ply] = move;
        return kPhaseGoodCaptures;
      }
      ns.phase = kPhaseKiller1;
      [[fallthrough]];
    case kPhaseKiller1: {
      const Move killer = tree->killers[ply][0];
      ns.phase = kPhaseKiller2;
      if (killer && killer != tree->hash_move[ply] && ValidMove(tree, ply, wtm, killer)) {
        tree->current_move[ply] = killer;
        return kPhaseKiller1;
      }
    }
      [[fallthrough]];
    case kPhaseKiller2: {
      const Move killer = tree->killers[ply][1];
      ns.phase = kPhaseGenerateRest;
      if (killer && killer != tree->hash_move[ply] && ValidMove(tree, ply, wtm, killer)) {
        tree->current_move[ply] = killer;
        return kPhaseKiller2;
      }
    }
      [[fallthrough]];
    case kPhaseGenerateRest:
      tree->move_list_end[ply] = GenerateNonCaptures(tree, ply, wtm, tree->move_list_end[ply]);
      ns.phase = kPhaseRemaining;
      ns.cursor = start;
      [[fallthrough]];
    case kPhaseRemaining:
      return NextListed<true>(tree, ply, ns);
    default:
      Print(kPrintAll, "oops!  next_status.phase is bad! [normal %d]\n", ns.phase);
      return 0;
  }
}

int NextEvasion(SearchState* tree, int ply, int wtm) {
  NextStatus& ns = tree->next_status[ply];
  Move* const start = tree->move_list_end[ply - 1];
  switch (ns.phase) {
    case kPhaseHashMove: {
      Move* const end = GenerateCheckEvasions(tree, ply, wtm, start);
      tree->move_list_end[ply] = end;
      const Move hash = tree->hash_move[ply];
      if (hash) {
        ns.phase = kPhaseSortEvasions;
        tree->current_move[ply] = hash;
        // Only a generated evasion is known to be legal here.
        for (Move* m = start; m < end; m++)
          if (*m == hash) return kPhaseHashMove;
      }
    }
      [[fallthrough]];
    case kPhaseSortEvasions: {
      ns.phase = kPhaseRemaining;
      const int count = static_cast<int>(tree->move_list_end[ply] - start);
      int* const keys = tree->sort_keys;
      for (int i = 0; i < count; i++) {
        if (tree->hash_move[ply] && start[i] == tree->hash_move[ply]) {
          keys[i] = -999999;
          start[i] = 0;
          continue;
        }
        bool good;
        keys[i] = CaptureKey(tree, start[i], wtm, &good);
      }
      SortByKey(start, keys, count);
      ns.cursor = start;
    }
      [[fallthrough]];
    case kPhaseRemaining:
      return NextListed<false>(tree, ply, ns);
    default:
      std::printf("oops!  next_status.phase is bad! [evasion %d]\n", ns.phase);
      return 0;
  }
}

void InitializeKillers() {
  SearchState* tree = shared->blocks[0];
  for (int ply = 0; ply < MAXPLY; ply++) tree->killers[ply][0] = tree->killers[ply][1] = 0;
  for (int side = 0; side < 2; side++)
    for (int i = 0; i < 128; i++) tree->repetition_list[side][i] = 0;
}
