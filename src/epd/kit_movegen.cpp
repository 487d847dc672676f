// The kit's move machinery: pseudo-legal generation in a fixed order,
// execution and retraction over the two stacks, the cleaned legal list with
// SAN disambiguation bits, mate and stalemate marks, and path counting.
#include <initializer_list>

#include "epd/kit_board.h"

namespace {

constexpr const char* kTreeLimit = "EPDGeneratePL: move tree size safety limit exceeded";
constexpr const char* kHistoryLimit = "EPDExecute: played move history overflow";
constexpr const char* kMoveMissing = "EPDExecuteUpdate: can't find move";
constexpr const char* kDepthLimit = "EPDEnumerate: depth out of range";

constexpr int16_t a1 = 0, c1 = 2, d1 = 3, e1 = 4, f1 = 5, g1 = 6, h1 = 7;
constexpr int16_t a8 = 56, c8 = 58, d8 = 59, e8 = 60, f8 = 61, g8 = 62, h8 = 63;

// Set while the list being built has run out of tree: the remaining moves of
// this generation are dropped and the caller sees the limit fault.
bool tree_full = false;

void Append(int16_t from, int16_t to, int16_t scmv) {
  // Checked on every append: one list may hold more moves than the margin
  // left at its start assumed.
  if (treeptr - treebaseptr >= kEPDTreeMoves) {
    // Reported once per generation; EPDGeneratePL resets tree_full.
    if (!tree_full) EPDLimitFault(kTreeLimit);
    tree_full = true;
    return;
  }
  EPDMove* m = treeptr++;
  m->flags = 0;
  m->from = from;
  m->to = to;
  m->frcp = EPDboard[from];
  m->tocp = scmv == scmv_epc ? cp_v0 : EPDboard[to];
  m->scmv = scmv;
  tse.count++;
}

// Gives the fixed order knight, bishop, rook, queen.
void AppendPromotions(int16_t from, int16_t to) {
  for (int16_t scmv = scmv_ppn; scmv <= scmv_ppq; scmv++) Append(from, to, scmv);
}

// The pawn must not stand on its last rank, since the square ahead is read without a bounds check.
void GeneratePawn(int16_t sq, int16_t c) {
  const int16_t rank = sq >> 3, file = sq & 7;
  const int16_t ahead = c == c_w ? 8 : -8;
  const int16_t last = c == c_w ? 7 : 0;
  const int16_t start = c == c_w ? 1 : 6;
  const int16_t to = sq + ahead;
  if (EPDboard[to] == cp_v0) {
    if ((to >> 3) == last) {
      AppendPromotions(sq, to);
    } else {
      Append(sq, to, scmv_reg);
      // Nested under the single step because a double step needs both squares vacant.
      if (rank == start && EPDboard[to + ahead] == cp_v0) Append(sq, to + ahead, scmv_reg);
    }
  }
  const int16_t enemy = inv_cv[c];
  // For both colours the lower step leads towards the a-file and the higher towards the h-file,
  // which lists captures in ascending target order.
  const int16_t lower = c == c_w ? 7 : -9, higher = c == c_w ? 9 : -7;
  for (int16_t step : {lower, higher}) {
    // Without this edge test a capture would wrap round the board: a white pawn on a4 (24) plus 7
    // gives 31, which is h4.
    if (step == lower ? file == 0 : file == 7) continue;
    const int16_t target = sq + step;
    if (cv_c_cpv[EPDboard[target]] != enemy) continue;
    if ((target >> 3) == last)
      AppendPromotions(sq, target);
    else
      Append(sq, target, scmv_reg);
  }
  // A white pawn on d5 (35) with epsq 44 (e6) matches the higher step, 35 + 9. The file tests
  // prevent the same wrap as above.
  if (ese.epsq != -1 && rank == (c == c_w ? 4 : 3)) {
    if (file != 0 && ese.epsq == sq + lower) Append(sq, sq + lower, scmv_epc);
    if (file != 7 && ese.epsq == sq + higher) Append(sq, sq + higher, scmv_epc);
  }
}

// Directions 8-15 make this a knight, 0-7 a king. The frame test must come before the board is
// read, as the target may lie off the board.
void GenerateLeaper(int16_t sq, int16_t c, int first, int last) {
  const int x = EPDFrameIndex(sq);
  for (int d = first; d <= last; d++) {
    if (xb[x + xdvv[d]] != cp_v0) continue;
    const int16_t to = sq + dvv[d];
    if (cv_c_cpv[EPDboard[to]] != c) Append(sq, to, scmv_reg);
  }
}

// The framed index and the real square advance together: the first tells when the edge is reached,
// the second what stands there. The first man met ends the line, and is captured if hostile.
void GenerateSlider(int16_t sq, int16_t c, int first, int last) {
  const int x = EPDFrameIndex(sq);
  const int16_t enemy = inv_cv[c];
  for (int d = first; d <= last; d++) {
    int xs = x + xdvv[d];
    int16_t to = sq + dvv[d];
    while (xb[xs] == cp_v0) {
      const int16_t cp = EPDboard[to];
      if (cp == cp_v0) {
        Append(sq, to, scmv_reg);
      } else {
        if (cv_c_cpv[cp] == enemy) Append(sq, to, scmv_reg);
        break;
      }
      xs += xdvv[d];
      to += dvv[d];
    }
  }
}

// Meant for the squares the king crosses or lands on, which must be both empty and unattacked.
bool VacantSafe(int16_t sq, int16_t enemy) {
  return EPDboard[sq] == cp_v0 && !EPDAttack(enemy, sq);
}

void GenerateCastling(int16_t c) {
  const int16_t enemy = inv_cv[c];
  if (c == c_w) {
    if ((ese.cast & cf_wk) && !EPDAttack(enemy, e1) && VacantSafe(f1, enemy) &&
        VacantSafe(g1, enemy))
      Append(e1, g1, scmv_cks);
    // On the queen's side b1, like b8 for Black, only has to be vacant: the rook passes over it
    // but the king doesn't.
    if ((ese.cast & cf_wq) && !EPDAttack(enemy, e1) && VacantSafe(d1, enemy) &&
        VacantSafe(c1, enemy) && EPDboard[1] == cp_v0)
      Append(e1, c1, scmv_cqs);
  } else {
    if ((ese.cast & cf_bk) && !EPDAttack(enemy, e8) && VacantSafe(f8, enemy) &&
        VacantSafe(g8, enemy))
      Append(e8, g8, scmv_cks);
    if ((ese.cast & cf_bq) && !EPDAttack(enemy, e8) && VacantSafe(d8, enemy) &&
        VacantSafe(c8, enemy) && EPDboard[57] == cp_v0)
      Append(e8, c8, scmv_cqs);
  }
}

// Restoring ese brings back side, castling, en passant, clocks and king squares in one copy, so
// only the board is undone by hand. The move is read through the restored frame's cursor, which
// must therefore have been set before EPDExecute saved the frame. Needs ply > 0.
void Retract() {
  ply--;
  ese = *--eseptr;
  tse = *--tseptr;
  const EPDMove* m = tse.cursor;
  // ese is already the one from before the move, so actc is the mover.
  const bool white_moved = ese.actc == c_w;
  switch (m->scmv) {
    case scmv_epc:
      EPDboard[m->to] = cp_v0;
      EPDboard[m->from] = m->frcp;
      // The captured pawn isn't in tocp, which is vacant for en passant; its colour and square
      // follow from the mover.
      if (white_moved)
        EPDboard[m->to - 8] = cp_bp;
      else
        EPDboard[m->to + 8] = cp_wp;
      break;
    case scmv_cks:
      if (white_moved) {
        EPDboard[g1] = cp_v0, EPDboard[e1] = cp_wk, EPDboard[f1] = cp_v0, EPDboard[h1] = cp_wr;
      } else {
        EPDboard[g8] = cp_v0, EPDboard[e8] = cp_bk, EPDboard[f8] = cp_v0, EPDboard[h8] = cp_br;
      }
      break;
    case scmv_cqs:
      if (white_moved) {
        EPDboard[c1] = cp_v0, EPDboard[e1] = cp_wk, EPDboard[d1] = cp_v0, EPDboard[a1] = cp_wr;
      } else {
        EPDboard[c8] = cp_v0, EPDboard[e8] = cp_bk, EPDboard[d8] = cp_v0, EPDboard[a8] = cp_br;
      }
      break;
    // Covers promotions too: frcp is the pawn, so putting it back undoes the promotion.
    default:
      EPDboard[m->to] = m->tocp;
      EPDboard[m->from] = m->frcp;
      break;
  }
}

// Executes m, a move of the current list, as its cursor (retraction reads the
// move back from there); false when the stacks are full.
bool Try(EPDMove* m) {
  tse.cursor = m;
  return EPDExecute(m);
}

// Flags are left out, so a caller's move matches whether or not it carries check or SAN marks.
bool SameMove(const EPDMove* a, const EPDMove* b) {
  return a->from == b->from && a->to == b->to && a->frcp == b->frcp && a->tocp == b->tocp &&
         a->scmv == b->scmv;
}

// Searches the current list only, so that list must have been generated for the position on the
// board.
EPDMove* FindMove(const EPDMove* m) {
  for (int16_t i = 0; i < tse.count; i++)
    if (SameMove(&tse.base[i], m)) return &tse.base[i];
  return nullptr;
}

// Counts over pseudo-legal lists and learns legality from executing each move, which avoids
// building a cleaned list at each ply. Deeper lists lie behind this one in the tree, so m stays
// valid through the recursion. A limit fault turns the count into 0.
uint64_t Enumerate(int16_t depth) {
  if (depth == 0) return 1;
  EPDGeneratePL();
  if (EPDLimitFaultText()) return 0;
  uint64_t total = 0;
  const int16_t count = tse.count;
  for (int16_t i = 0; i < count; i++) {
    EPDMove* m = &tse.base[i];
    // A refused move was not played, so there is nothing to retract.
    if (!Try(m)) return 0;
    if (!(m->flags & mf_ill)) total += Enumerate(depth - 1);
    // Comes before the fault test so that the board is unwound ply by ply even when the count is
    // given up.
    Retract();
    if (EPDLimitFaultText()) return 0;
  }
  return total;
}

}  // namespace

void EPDAllocateStacks() {
  treebaseptr = static_cast<EPDMove*>(EPDMemoryGrab(sizeof(EPDMove) * kEPDTreeMoves));
  tsebaseptr = static_cast<EPDTreeFrame*>(EPDMemoryGrab(sizeof(EPDTreeFrame) * kEPDPlyLimit));
  esebaseptr = static_cast<EPDEnvironment*>(EPDMemoryGrab(sizeof(EPDEnvironment) * kEPDPlyLimit));
  treeptr = treebaseptr;
  tseptr = tsebaseptr;
  eseptr = esebaseptr;
  ply = 0;
  // An empty list, so that a count or search made before the first generation finds no moves.
  tse = EPDTreeFrame{0, treebaseptr, treebaseptr};
}

void EPDReleaseStacks() {
  EPDMemoryFree(esebaseptr);
  EPDMemoryFree(tsebaseptr);
  EPDMemoryFree(treebaseptr);
  esebaseptr = eseptr = nullptr;
  tsebaseptr = tseptr = nullptr;
  treebaseptr = treeptr = nullptr;
  ply = 0;
}

// Builds the list for the current ply, replacing any it had. Lists lie back to back: with 20 moves
// at ply 0, the list at ply 1 starts at entry 20. The parent's count must therefore be final
// before a move is executed from it.
void EPDGeneratePL() {
  EPDMove* start = ply == 0 ? treebaseptr : (tseptr - 1)->base + (tseptr - 1)->count;
  tse.base = tse.cursor = treeptr = start;
  tse.count = 0;
  tree_full = false;
  // A list starting beyond entry 16128 (16384 - 256) isn't begun at all: the count stays 0 and the
  // fault is raised.
  if (start - treebaseptr > kEPDTreeMoves - kEPDListMargin) {
    EPDLimitFault(kTreeLimit);
    return;
  }
  const int16_t c = ese.actc;
  for (int16_t sq = 0; sq < kEPDSquares; sq++) {
    const int16_t cp = EPDboard[sq];
    // Vacant squares have a colour of their own, c_v, and are skipped here as well.
    if (cv_c_cpv[cp] != c) continue;
    switch (cv_p_cpv[cp]) {
      case p_p:
        GeneratePawn(sq, c);
        break;
      case p_n:
        GenerateLeaper(sq, c, 8, 15);
        break;
      case p_b:
        GenerateSlider(sq, c, 4, 7);
        break;
      case p_r:
        GenerateSlider(sq, c, 0, 3);
        break;
      case p_q:
        GenerateSlider(sq, c, 0, 7);
        break;
      case p_k:
        GenerateLeaper(sq, c, 0, 7);
        GenerateCastling(c);
        break;
      default:
        break;
    }
  }
}

// Plays m and sets its check and illegal flags in place; an illegal move is still played, and the
// caller has to retract it. tse.cursor must already point to m, which Try sees to. Afterwards tse
// still shows the old list until EPDGeneratePL runs for the new ply.
bool EPDExecute(EPDMove* m) {
  if (ply >= kEPDPlyLimit - 1) {
    EPDLimitFault(kHistoryLimit);
    return false;
  }
  *eseptr++ = ese;
  *tseptr++ = tse;
  m->flags |= mf_exec;

  const int16_t mover = ese.actc;
  switch (m->scmv) {
    case scmv_reg:
      EPDboard[m->from] = cp_v0;
      EPDboard[m->to] = m->frcp;
      break;
    case scmv_epc:
      EPDboard[m->from] = cp_v0;
      EPDboard[m->to] = m->frcp;
      EPDboard[mover == c_w ? m->to - 8 : m->to + 8] = cp_v0;
      break;
    case scmv_cks:
      if (mover == c_w) {
        EPDboard[e1] = cp_v0, EPDboard[g1] = cp_wk, EPDboard[h1] = cp_v0, EPDboard[f1] = cp_wr;
      } else {
        EPDboard[e8] = cp_v0, EPDboard[g8] = cp_bk, EPDboard[h8] = cp_v0, EPDboard[f8] = cp_br;
      }
      break;
    case scmv_cqs:
      if (mover == c_w) {
        EPDboard[e1] = cp_v0, EPDboard[c1] = cp_wk, EPDboard[a1] = cp_v0, EPDboard[d1] = cp_wr;
      } else {
        EPDboard[e8] = cp_v0, EPDboard[c8] = cp_bk, EPDboard[a8] = cp_v0, EPDboard[d8] = cp_br;
      }
      break;
    default:
      EPDboard[m->from] = cp_v0;
      // Example: scmv 7 gives p_q (4), which becomes code 4 for White and 10 for Black.
      EPDboard[m->to] = cv_cp_c_pv[mover][cv_p_scmvv[m->scmv]];
      break;
  }

  ese.actc = inv_cv[mover];
  // The target squares count as well as the origins, since a rook captured at home ends that
  // right. Rh1xh8 clears both cf_wk and cf_bk.
  if (m->from == e1 || m->from == h1 || m->to == h1) ese.cast &= ~cf_wk;
  if (m->from == e1 || m->from == a1 || m->to == a1) ese.cast &= ~cf_wq;
  if (m->from == e8 || m->from == h8 || m->to == h8) ese.cast &= ~cf_bk;
  if (m->from == e8 || m->from == a8 || m->to == a8) ese.cast &= ~cf_bq;

  const int16_t piece = cv_p_cpv[m->frcp];
  ese.epsq = -1;
  // Set after every double step, whether or not an enemy pawn can capture: e2-e4 (12 to 28) gives
  // 20, e3.
  if (piece == p_p && m->to - m->from == 16 && (m->from >> 3) == 1) ese.epsq = m->from + 8;
  if (piece == p_p && m->from - m->to == 16 && (m->from >> 3) == 6) ese.epsq = m->from - 8;

  // En passant has a vacant tocp, but its mover is a pawn, so the clock still restarts.
  if (m->tocp == cp_v0 && piece != p_p)
    ese.hmvc++;
  else
    ese.hmvc = 0;
  if (mover == c_b) ese.fmvn++;
  // Has to precede the attack tests below, or a king move would be judged from the square it left.
  if (piece == p_k) ese.ksq[mover] = m->to;

  const int16_t other = ese.actc;
  // The guards let a board without one of the kings be played on; that side then gets no check or
  // illegal mark.
  if (ese.ksq[other] >= 0 && EPDAttack(mover, ese.ksq[other])) m->flags |= mf_chk;
  if (ese.ksq[mover] >= 0 && EPDAttack(other, ese.ksq[mover])) m->flags |= mf_ill;
  ply++;
  return true;
}

bool EPDExecuteUpdate(const EPDMove* m) {
  EPDMove* found = FindMove(m);
  if (!found) {
    EPDLimitFault(kMoveMissing);
    return false;
  }
  // The list's own entry is played, not the caller's copy, because Retract reads the move back
  // through the cursor and the copy may be gone by then.
  return Try(found);
}

void EPDRetractUpdate() {
  if (ply > 0) Retract();
}

void EPDRetractAll() {
  while (ply > 0) Retract();
}

// Generates, plays each move once to learn its check and illegal flags, drops the illegal ones,
// then sets the SAN bits. The bits come last so that a pinned piece that can't legally reach the
// square causes no disambiguation.
void EPDGenClean() {
  EPDGeneratePL();
  for (int16_t i = 0; i < tse.count; i++) {
    if (!Try(&tse.base[i])) return;
    Retract();
  }

  int16_t kept = tse.count;
  // An illegal move trades places with the last kept one, and i stays put because the newcomer
  // hasn't been looked at. With B illegal, A B C D becomes A D C, so the order of generation is
  // not preserved.
  for (int16_t i = 0; i < kept;) {
    if (tse.base[i].flags & mf_ill) {
      const EPDMove swap = tse.base[i];
      tse.base[i] = tse.base[kept - 1];
      tse.base[kept - 1] = swap;
      kept--;
    } else {
      i++;
    }
  }
  tse.count = kept;
  // The illegal moves stay in the tree behind the kept ones and are overwritten by the next ply's
  // list.
  treeptr = tse.base + kept;

  for (int16_t i = 0; i < kept; i++) {
    EPDMove* m = &tse.base[i];
    const int16_t piece = cv_p_cpv[m->frcp];
    // A pawn capture names its file in SAN anyway, and a side has one king, so neither needs these
    // bits.
    if (piece == p_p || piece == p_k) continue;
    int ambiguous = 0, same_file = 0, same_rank = 0;
    for (int16_t j = 0; j < kept; j++) {
      const EPDMove* r = &tse.base[j];
      if (j == i || r->frcp != m->frcp || r->to != m->to) continue;
      ambiguous++;
      if ((r->from & 7) == (m->from & 7)) same_file++;
      if ((r->from >> 3) == (m->from >> 3)) same_rank++;
    }
    if (!ambiguous) continue;
    // The file is preferred when no rival shares it: knights on b1 and f3 bound for d2 both get
    // mf_sanf. Rooks on a1 and a5 bound for a3 share the file but not the rank and get mf_sanr.
    if (!same_file)
      m->flags |= mf_sanf;
    else if (!same_rank)
      m->flags |= mf_sanr;
    else
      m->flags |= mf_sanf | mf_sanr;
  }
}

// Expects the legal list from EPDGenClean. Each move is played and its replies are tried until a
// legal one turns up; with none, check decides between mate and stalemate.
void EPDMLScanMate() {
  const int16_t count = tse.count;
  for (int16_t i = 0; i < count; i++) {
    EPDMove* m = &tse.base[i];
    if (!Try(m)) return;
    // From here to the Retract after the loop, tse is the reply list; m still points into the
    // outer one.
    EPDGeneratePL();
    bool has_reply = false;
    for (int16_t j = 0; j < tse.count && !has_reply; j++) {
      EPDMove* reply = &tse.base[j];
      if (!Try(reply)) break;
      has_reply = !(reply->flags & mf_ill);
      Retract();
    }
    // Must be read before the Retract below, while the side to reply is still the one to move.
    const bool in_check = EPDAttack(inv_cv[ese.actc], ese.ksq[ese.actc]);
    Retract();
    // A fault may have cut the reply search short, so has_reply can't be trusted and no mark is
    // set.
    if (EPDLimitFaultText()) return;
    if (!has_reply) m->flags |= in_check ? mf_chmt : (mf_stmt | mf_draw);
  }
  // Generating replies moved treeptr past this list; put it back to the list's end.
  treeptr = tse.base + tse.count;
}

void EPDGenMoves() {
  EPDGenClean();
  if (!EPDLimitFaultText()) EPDMLScanMate();
}

int16_t EPDFetchMoveCount() { return tse.count; }

// Returns a copy in one static slot: the next call overwrites it, and changes to it don't reach
// the list. The index isn't checked, so it must be below EPDFetchMoveCount.
EPDMove* EPDFetchMove(int16_t i) {
  static EPDMove ret_m;
  ret_m = tse.base[i];
  return &ret_m;
}

// Copies check, mate and SAN marks from the matching list entry; a move not in the list keeps its
// flags.
void EPDSetMoveFlags(EPDMove* m) {
  const EPDMove* found = FindMove(m);
  if (found) m->flags = found->flags;
}

uint64_t EPDEnumerate(int16_t depth) {
  // The stacks hold kEPDPlyLimit - 1 executed moves: a deeper count could
  // only end in the history overflow, so it is refused before it starts.
  if (depth < 0 || ply + depth > kEPDPlyLimit - 1) {
    // From ply 0 a depth of 511 is the deepest accepted; at ply 10 it is 501.
    EPDLimitFault(kDepthLimit);
    return 0;
  }
  // Like every generation, the count leaves the current ply's list
  // regenerated (pseudo-legal); callers that need the legal list rebuild it.
  const uint64_t total = Enumerate(depth);
  return total;
}
