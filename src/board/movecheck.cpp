// Two tests of a single move against a position. ValidMove is the cheap test
// the search applies to moves not generated here (hash move, killers): it only
// asks whether the board still allows the move. VerifyMove is the full
// legality test for moves from outside the search: it generates and compares.
#include "board/attacks.h"
#include "board/board.h"

namespace {

const int epdir[2] = {8, -8};
const int csq[2] = {58, 2};
const int dsq[2] = {59, 3};
const int esq[2] = {60, 4};
const int fsq[2] = {61, 5};
const int gsq[2] = {62, 6};

bool AttackedBy(SearchState* tree, int square, int side) {
  return (AttacksTo(tree, square) & Occupied(tree->position, side)) != 0;
}

}  // namespace

int ValidMove(SearchState* tree, int ply, int wtm, Move move) {
  const Position& p = tree->position;
  const int from = From(move), to = To(move), piece = Piece(move);
  const int captured = Captured(move);
  if (piece == 0) return 0;
  if (p.board[from] != (wtm ? piece : -piece)) return 0;
  const Bitboard all = AllMen(p);
  const int enemy = wtm ^ 1;

  switch (piece) {
    case pawn: {
      const int step = from > to ? from - to : to - from;
      if (step == 8) return p.board[to] == 0 ? 1 : 0;
      if (step == 16) return p.board[to] == 0 && p.board[(to + epdir[wtm]) & 63] == 0 ? 1 : 0;
      if (captured == 0) return 0;
      if (to + epdir[wtm] >= 0 && to + epdir[wtm] < 64 && p.board[to] == 0 &&
          p.board[to + epdir[wtm]] == (wtm ? -pawn : pawn) && to == tree->status[ply].enpassant)
        return 1;
      break;
    }
    case bishop:
    case rook:
    case queen: {
      if (obstructed[from][to] & all) return 0;
      // Also refuse a line the piece cannot move along (a bishop along a
      // file), which a stale table move could otherwise carry in.
      const int d = directions[from][to] < 0 ? -directions[from][to] : directions[from][to];
      const bool diagonal = d == 7 || d == 9;
      if ((piece == bishop && !diagonal) || (piece == rook && diagonal)) return 0;
      break;
    }
    case king:
      if (from - to == 2 || to - from == 2) {
        const int castle = tree->status[ply].castle[wtm];
        if (castle <= 0) return 0;
        if (to == csq[wtm]) {
          if (!(castle & 2) || (OOO[wtm] & all)) return 0;
          if (AttackedBy(tree, csq[wtm], enemy) || AttackedBy(tree, dsq[wtm], enemy) ||
              AttackedBy(tree, esq[wtm], enemy))
            return 0;
          return 1;
        }
        if (to == gsq[wtm]) {
          if (!(castle & 1) || (OO[wtm] & all)) return 0;
          if (AttackedBy(tree, esq[wtm], enemy) || AttackedBy(tree, fsq[wtm], enemy) ||
              AttackedBy(tree, gsq[wtm], enemy))
            return 0;
          return 1;
        }
        return 0;
      }
      break;
    default:
      break;
  }

  // The man on `to` must be the one the move says it captures (an own man
  // never matches), and a king is never captured.
  const int code = p.board[to];
  const int enemy_type = wtm ? (code < 0 ? -code : 0) : (code > 0 ? code : 0);
  if (code != 0 && enemy_type == 0) return 0;
  if (enemy_type != captured) return 0;
  if (captured == king) return 0;
  return 1;
}

int VerifyMove(SearchState* tree, int ply, int wtm, Move move) {
  if (move == 0) return 0;
  tree->status[65] = tree->status[ply];
  Move list[512];  // more than any position's pseudo-legal moves
  Move* end = GenerateCaptures(tree, 65, wtm, list);
  end = GenerateNonCaptures(tree, 65, wtm, end);
  for (Move* m = list; m < end; m++) {
    MakeMove(tree, 65, *m, wtm);
    const bool legal = !Attacked(tree, tree->position.king_square[wtm], wtm ^ 1);
    UnmakeMove(tree, 65, *m, wtm);
    if (legal && *m == move) return 1;
  }
  return 0;
}
