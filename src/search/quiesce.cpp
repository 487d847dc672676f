// The quiescence search and the static exchange evaluator.
//
// Quiesce stands pat on the static score and then tries only captures (and
// the queen promotions the capture generator includes) that do not lose
// material by static exchange, best first. Moves are not tested for legality:
// a king capture at the next ply refutes an illegal one.
#include <algorithm>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/masks.h"
#include "board/random.h"
#include "evaluate/evaluate.h"
#include "evaluate/pawn_hash.h"
#include "search/search.h"
#include "search/variation.h"

const int pc_values[7] = {0, 100, 300, 300, 500, 900, 9900};
const int p_vals[7] = {0, 1, 3, 3, 5, 9, 99};
const int p_values[13] = {10000, 900, 500, 300, 300, 100, 0, 100, 300, 300, 500, 900, 9900};

namespace {

// The pawn key after a capture that moves or takes a pawn.
inline uint64_t PawnKeyAfter(const Position& p, int wtm, Move move) {
  const int from = From(move), to = To(move);
  uint64_t key = p.pawn_hash_key;
  if (Piece(move) == pawn) {
    key ^= randoms[wtm][pawn][from];
    if (!Promote(move)) key ^= randoms[wtm][pawn][to];
  }
  if (Captured(move) == pawn) {
    // En passant takes the pawn beside `from`, behind the empty `to`.
    const int victim = p.board[to] ? to : to + epsq[wtm];
    key ^= randoms[wtm ^ 1][pawn][victim];
  }
  return key;
}

}  // namespace

int Quiesce(SearchState* tree, int alpha, int beta, int wtm, int ply) {
  // Step 1: count the node (thread 0's poll counts it down too).
  if (ply > 63) return beta;
  tree->nodes++;
  if (tree->thread_id == 0) node_countdown--;
  Move* const start = tree->move_list_end[ply - 1];
  tree->move_list_end[ply] = start;

  // Step 2: stand pat. The side to move need not capture: the static score
  // is a lower bound, and at or above beta it refutes the move that led here.
  const int e = Evaluate(tree, ply, wtm, alpha, beta);
  int best = alpha;
  if (e > alpha) {
    if (e >= beta) return e;
    best = e;
    Variation& pv = tree->pv[ply];
    pv.pathl = static_cast<uint8_t>(ply - 1);
    pv.path_kind = 0;
    pv.path_iteration = static_cast<uint8_t>(shared->depth_iteration);
  }
  // A list that could overrun the move array ends the line on the static score.
  if (!PlyListFits(tree, start)) return best;

  // Step 3: the captures worth trying: those that win material outright or
  // take the last piece, and the rest when the exchange does not lose.
  // Capturing the king means the move that led here was illegal.
  Move* const end = GenerateCaptures(tree, ply, wtm, start);
  const Position& p = tree->position;
  const int opponent_pieces = p.total_pieces[wtm ^ 1];
  int* const keys = tree->sort_keys;
  int kept = 0;
  for (Move* m = start; m < end; m++) {
    const Move move = *m;
    const int victim = Captured(move);
    if (victim == king) return beta;  // the move that led here was illegal
    const int mover_value = pc_values[Piece(move)], victim_value = pc_values[victim];
    int key;
    if (mover_value < victim_value || p_vals[victim] == opponent_pieces) {
      key = victim_value;
    } else {
      key = Swap(tree, From(move), To(move), wtm);
      if (key < 0) continue;
    }
    // The child's evaluation reads a new pawn structure: start loading it.
    if (Piece(move) == pawn || victim == pawn) PawnHashPrefetch(PawnKeyAfter(p, wtm, move));
    start[kept] = move;
    keys[kept] = key;
    kept++;
  }
  tree->move_list_end[ply] = start + kept;

  if (kept == 0) {
    if (e > alpha) BackUp(tree, ply);
    return e;
  }
  // Step 4: best first, each searched on the window that stands.
  SortByKey(start, keys, kept);

  for (int i = 0; i < kept; i++) {
    const Move move = start[i];
    tree->current_move[ply] = move;
    MakeMove(tree, ply, move, wtm);
    const int v = -Quiesce(tree, -beta, -best, wtm ^ 1, ply + 1);
    UnmakeMove(tree, ply, move, wtm);
    if (v > best) {
      best = v;
      if (v >= beta) return v;
    }
    if (std::atomic_ref<uint8_t>(tree->stop).load(std::memory_order_relaxed)) return 0;
  }
  if (best != alpha) BackUp(tree, ply);
  return best;
}

int Swap(SearchState* tree, int from, int to, int wtm) {
  const Position& p = tree->position;
  int gains[34];
  int n = 1;
  gains[0] = p_values[p.board[to] + 6];
  int type = p.board[from] < 0 ? -p.board[from] : p.board[from];
  int on_square = pc_values[type];

  // The attackers of `to` once the mover has left `from`, with the sliders
  // behind it. A knight never stands on a line through `to`, a bishop only on
  // a diagonal, a rook or a pawn push only on a rank or file, so looking the
  // sliders up without the mover adds exactly the x-rays it uncovers. A king
  // uncovers none: its lines are looked up with it still on the board.
  Bitboard occupied = AllMen(p) ^ (Bitboard{1} << from);
  const Bitboard lines = type == king ? AllMen(p) : occupied;
  Bitboard attacks =
      (pawn_attacks[black][to] & Pawns(p, white)) | (pawn_attacks[white][to] & Pawns(p, black)) |
      (knight_attacks[to] & (Knights(p, white) | Knights(p, black))) |
      (king_attacks[to] & (Kings(p, white) | Kings(p, black))) |
      (BishopAttacks(to, lines) & p.bishops_queens) | (RookAttacks(to, lines) & p.rooks_queens);
  attacks &= occupied;

  int side = wtm ^ 1;
  while (attacks && n < 33) {
    Bitboard mine = attacks & Occupied(p, side);
    if (!mine) break;
    int square = 64;
    for (type = pawn; type <= king; type++) {
      const Bitboard these = mine & Boards(p, side, type);
      if (these) {
        square = LSB(these);
        break;
      }
    }
    if (square == 64) break;
    occupied ^= Bitboard{1} << square;
    if (type != knight && type != king) {
      if (type & 1) attacks |= BishopAttacks(to, occupied) & p.bishops_queens;
      if (type == rook || type == queen) attacks |= RookAttacks(to, occupied) & p.rooks_queens;
    }
    gains[n] = on_square - gains[n - 1];
    on_square = pc_values[type];
    n++;
    attacks &= occupied;
    side ^= 1;
  }
  for (int k = n - 1; k > 0; k--) gains[k - 1] = -std::max(-gains[k - 1], gains[k]);
  return gains[0];
}
