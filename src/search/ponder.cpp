// Pondering: on the opponent's time, guess the opponent's move, make it and
// search the position after it. A right guess turns this search into the
// engine's own (the commands read during the search report it through
// input_status); a wrong one costs nothing.
#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/notation.h"
#include "console/input.h"
#include "console/print.h"
#include "console/session.h"
#include "search/hash_probe.h"
#include "search/search.h"
#include "search/search_globals.h"

namespace {

void ReportIllegal(int source, Move move) {
  Print(kPrintAll, "ERROR.  ponder_move is illegal (%d).\n", source);
  Print(kPrintAll, "ERROR.  PV pathl=%d\n", last_pv.pathl);
  Print(kPrintAll, "ERROR.  move=%d  %x\n", move, static_cast<unsigned>(move));
}

void ClearKillers(SearchState* tree) {
  for (int ply = 0; ply < MAXPLY; ply++) tree->killers[ply][0] = tree->killers[ply][1] = 0;
}

}  // namespace

int Ponder(int wtm) {
  SearchState* tree = shared->blocks[0];
  SharedState& s = *shared;
  if (!ponder || force || over) return 0;
  if (CheckInput()) return 0;
  std::snprintf(hint, sizeof hint, "none");

  // The move is made at ply 0, so it must be legal there; the table's move in
  // particular may belong to another position with the same key.
  if (ponder_move && !VerifyMove(tree, 0, wtm, ponder_move)) {
    ReportIllegal(1, ponder_move);
    ponder_move = 0;
  }
  if (!ponder_move) {
    int alpha = -999999, threat = 0;
    HashProbe(tree, 0, 0, wtm, &alpha, 999999, &threat);
    const Move move = tree->hash_move[0];
    if (move) {
      if (VerifyMove(tree, 0, wtm, move))
        ponder_move = move;
      else
        ReportIllegal(2, move);
    }
  }
  if (!ponder_move) {
    TimeSet(puzzle);
    if (s.time_target <= 19) return 0;
    s.puzzling = 1;
    tree->status[1] = tree->status[0];
    Print(128, "              puzzling over a move to ponder.\n");
    last_pv.pathl = last_pv.path_iteration = 0;
    ClearKillers(tree);
    Iterate(wtm, puzzle, 0);
    ClearKillers(tree);
    s.puzzling = 0;
    const Variation& line = tree->pv[0];
    if (!line.pathl) return 0;
    ponder_move = line.path[1];
    for (int i = 1; i < line.pathl; i++) last_pv.path[i] = line.path[i + 1];
    last_pv.pathl = static_cast<uint8_t>(line.pathl - 1);
    last_pv.path_iteration = 0;
    if (!VerifyMove(tree, 0, wtm, ponder_move)) {
      ponder_move = 0;
      Print(kPrintAll, "ERROR.  ponder_move is illegal (3).\n");
      Print(kPrintAll, "ERROR.  PV pathl=%d\n", last_pv.pathl);
      return 0;
    }
  }

  const char* text = OutputMove(tree, ponder_move, 0, wtm);
  Print(128, "%s(%d): %s [pondering]\n", wtm ? "White" : "Black", s.move_number, text);
  std::snprintf(hint, sizeof hint, "%s", text);
  if (post) std::printf("Hint: %s\n", hint);

  Move* end = GenerateCaptures(tree, 0, wtm, ponder_moves);
  end = GenerateNonCaptures(tree, 0, wtm, end);
  num_ponder_moves = static_cast<int>(end - ponder_moves);
  for (Move* m = ponder_moves; m < end; m++) {
    const Move move = *m;
    MakeMove(tree, 0, move, wtm);
    const bool illegal = Attacked(tree, tree->position.king_square[wtm], wtm ^ 1);
    UnmakeMove(tree, 0, move, wtm);
    if (illegal) *m = 0;
  }

  MakeMove(tree, 0, ponder_move, wtm);
  const Move saved_opponent_move = last_opponent_move;
  last_opponent_move = ponder_move;
  if (kibitz & 15) std::snprintf(s.kibitz_text, sizeof s.kibitz_text, "n/a");
  s.thinking = 0;
  s.pondering = 1;
  const int saved_move_number = s.move_number;
  if (!wtm) s.move_number++;
  ponder_value = Iterate(wtm ^ 1, think, 0);
  s.move_number = saved_move_number;
  s.pondering = s.thinking = 0;
  last_opponent_move = saved_opponent_move;
  UnmakeMove(tree, 0, ponder_move, wtm);
  if (input_status == 1) return 1;
  if (input_status == 2) return 3;
  return 2;
}
