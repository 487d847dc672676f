// The kit position: constant tables, set-up and read-out, the attack test and
// the legality rules.
#include "epd/kit_board.h"

#include <cstring>
#include <initializer_list>

// These four tables hold bare characters with no terminating zero, so they can be indexed but not
// used as C strings.
char asccv[2];
char ascpv[6];
char ascrv[8];
char ascfv[8];

int16_t cv_c_cpv[16];
int16_t cv_p_cpv[16];
int16_t cv_cp_c_pv[2][6];
int16_t cv_p_scmvv[8];
int16_t inv_cv[2];
int16_t dvv[16];
int16_t xdvv[16];
// Tells only whether a framed index lies on the board (cp_v0) or off it (cp_x0); the men
// themselves stand in EPDboard.
int16_t xb[256];

int16_t EPDboard[kEPDSquares];
// The live environment. The stack under eseptr holds the saved ones of earlier plies, and eseptr
// points at the next free entry; tse and tseptr work the same way.
EPDEnvironment ese;
EPDEnvironment* esebaseptr = nullptr;
EPDEnvironment* eseptr = nullptr;
EPDTreeFrame tse;
EPDTreeFrame* tsebaseptr = nullptr;
EPDTreeFrame* tseptr = nullptr;
EPDMove* treebaseptr = nullptr;
EPDMove* treeptr = nullptr;
int16_t ply = 0;
int16_t count_cpv[2][6];

namespace {

// Each way of setting up a position ends with this scan, since EPDExecute later only adjusts the
// square of a king that moves. A missing king leaves -1; of several, the highest square wins.
void ScanKings() {
  ese.ksq[c_w] = ese.ksq[c_b] = -1;
  for (int16_t sq = 0; sq < kEPDSquares; sq++) {
    if (EPDboard[sq] == cp_wk) ese.ksq[c_w] = sq;
    if (EPDboard[sq] == cp_bk) ese.ksq[c_b] = sq;
  }
}

// The integer operand of the record's first `code` operation, `fallback`
// when there is none; false when the operand is no 16-bit number.
bool RealizeCounter(EPDRecord* epd, int16_t code, int16_t fallback, int16_t* out) {
  *out = fallback;
  EPDOperation* eop = EPDLocateEOPCode(epd, code);
  // An operation without an operand counts as absent, not as an error.
  if (!eop || !eop->head_eov || !eop->head_eov->text) return true;
  int64_t value;
  if (!EPDReadInteger(eop->head_eov->text, INT16_MIN, INT16_MAX, &value)) return false;
  *out = static_cast<int16_t>(value);
  return true;
}

}  // namespace

void EPDInitConstantTables() {
  const char colours[] = "wb", pieces[] = "PNBRQK", ranks[] = "12345678", files[] = "abcdefgh";
  std::memcpy(asccv, colours, 2);
  std::memcpy(ascpv, pieces, 6);
  std::memcpy(ascrv, ranks, 8);
  std::memcpy(ascfv, files, 8);

  // Indexed by special-move code: 4 to 7 give the promotion piece, and the codes below have none.
  const int16_t promoted[8] = {-1, -1, -1, -1, p_n, p_b, p_r, p_q};
  std::memcpy(cv_p_scmvv, promoted, sizeof promoted);
  for (int cp = 0; cp < 16; cp++) {
    // Codes 0 to 5 are White's men and 6 to 11 Black's in the same piece order, so cp 10 gives c_b
    // and 10 % 6 = 4, the queen.
    cv_c_cpv[cp] = cp < 6 ? c_w : cp < 12 ? c_b : cp == cp_v0 ? c_v : c_x;
    cv_p_cpv[cp] = cp < 12 ? cp % 6 : cp == cp_v0 ? p_v : p_x;
  }
  for (int c = 0; c < 2; c++)
    for (int p = 0; p < 6; p++) cv_cp_c_pv[c][p] = static_cast<int16_t>(c * 6 + p);
  inv_cv[c_w] = c_b;
  inv_cv[c_b] = c_w;

  // Both step tables share one direction order: 0-3 along ranks and files, 4-7 diagonal, 8-15
  // knight. Callers pick a range of it per piece, so reordering one table breaks the other and the
  // move generator.
  const int16_t steps[16] = {1, 8, -1, -8, 9, 7, -9, -7, 10, 17, 15, 6, -10, -17, -15, -6};
  const int16_t xsteps[16] = {1, 16, -1, -16, 17, 15, -17, -15, 18, 33, 31, 14, -18, -33, -31, -14};
  std::memcpy(dvv, steps, sizeof steps);
  std::memcpy(xdvv, xsteps, sizeof xsteps);
  for (int i = 0; i < 256; i++) xb[i] = cp_x0;
  // Example: h1 is square 7 and framed index 75. One step east gives 76, which is off the board,
  // while the plain square number would become 8 and wrap round to a2.
  for (int sq = 0; sq < kEPDSquares; sq++) xb[EPDFrameIndex(sq)] = cp_v0;
}

void EPDInitArray() {
  const int16_t back[8] = {p_r, p_n, p_b, p_q, p_k, p_b, p_n, p_r};
  for (int sq = 0; sq < kEPDSquares; sq++) EPDboard[sq] = cp_v0;
  for (int f = 0; f < 8; f++) {
    EPDboard[f] = cv_cp_c_pv[c_w][back[f]];
    EPDboard[8 + f] = cp_wp;
    EPDboard[48 + f] = cp_bp;
    EPDboard[56 + f] = cv_cp_c_pv[c_b][back[f]];
  }
  ese.actc = c_w;
  ese.cast = cf_wk | cf_wq | cf_bk | cf_bq;
  ese.epsq = -1;
  ese.hmvc = 0;
  ese.fmvn = 1;
  ScanKings();
}

// Drops the played plies without undoing them: the board and ese stay as they stand and become the
// new ply 0. EPDRetractAll is the call that goes back to the starting position.
void EPDCollapse() {
  if (ply > 0) {
    ply = 0;
    treeptr = treebaseptr;
    eseptr = esebaseptr;
    tseptr = tsebaseptr;
  }
}

void EPDReset() {
  EPDCollapse();
  EPDInitArray();
}

// Takes the values unchecked and leaves the ply stacks alone; EPDIsLegal is the test for whether
// the result can be played.
void EPDSetCurrentPosition(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq,
                           int16_t hmvc, int16_t fmvn) {
  std::memcpy(EPDboard, board, sizeof EPDboard);
  ese.actc = actc;
  ese.cast = cast;
  ese.epsq = epsq;
  ese.hmvc = hmvc;
  ese.fmvn = fmvn;
  ScanKings();
}

bool EPDRealize(EPDRecord* epd) {
  for (int sq = 0; sq < kEPDSquares; sq++) {
    const uint8_t byte = epd->board[sq >> 1];
    // Two squares share a byte, the even one in the low half. In the initial position byte 0 is
    // 0x13: a1 holds 3 (white rook) and b1 holds 1 (white knight).
    EPDboard[sq] = static_cast<int16_t>((sq & 1) ? byte >> 4 : byte & 0x0F);
  }
  ese.actc = epd->actc;
  ese.cast = epd->cast;
  ese.epsq = epd->epsq;
  // Both counters are read before the result is formed, so a bad "hmvc" doesn't stop "fmvn" from
  // loading. The position is in place even when false is returned.
  const bool hmvc_ok = RealizeCounter(epd, epdso_hmvc, 0, &ese.hmvc);
  const bool fmvn_ok = RealizeCounter(epd, epdso_fmvn, 1, &ese.fmvn);
  ScanKings();
  return hmvc_ok && fmvn_ok;
}

void EPDPackBoard(const int16_t* board, uint8_t* packed) {
  for (int i = 0; i < kPackedBoardSize; i++)
    packed[i] = static_cast<uint8_t>(((board[2 * i + 1] & 0x0F) << 4) | (board[2 * i] & 0x0F));
}

// The two move counters are not written to the record; a caller that needs them must add the
// "hmvc" and "fmvn" operations.
EPDRecord* EPDGetCurrentPosition() {
  EPDRecord* epd = EPDNewEPD();
  EPDPackBoard(EPDboard, epd->board);
  epd->actc = ese.actc;
  epd->cast = ese.cast;
  epd->epsq = ese.epsq;
  return epd;
}

int16_t EPDFetchACTC() { return ese.actc; }
int16_t EPDFetchCAST() { return ese.cast; }
int16_t EPDFetchEPSQ() { return ese.epsq; }
int16_t EPDFetchHMVC() { return ese.hmvc; }
int16_t EPDFetchFMVN() { return ese.fmvn; }

// Returns a snapshot in one static buffer: it doesn't follow later moves, and the next call
// overwrites it.
const int16_t* EPDFetchBoard() {
  static int16_t ret_rb[kEPDSquares];
  std::memcpy(ret_rb, EPDboard, sizeof ret_rb);
  return ret_rb;
}

int16_t EPDFetchCP(int16_t sq) { return EPDboard[sq]; }

int16_t EPDPieceFromCP(int16_t cp) { return cv_p_cpv[cp]; }

// Tells whether colour c attacks sq, whatever stands on sq itself, so it serves for kings and for
// empty castling squares. It looks outward from sq for each kind of attacker. The square must be
// on the board.
int EPDAttack(int16_t c, int16_t sq) {
  const int16_t colour = c == c_w ? c_w : c_b;
  const int x = EPDFrameIndex(sq);

  // Pawns: for White the two squares diagonally below, for Black above.
  const int16_t pawn = cv_cp_c_pv[colour][p_p];
  // The directions run from the target back to the pawn. For White attacking e4 (28) they are 28 -
  // 7 = 21 (f3) and 28 - 9 = 19 (d3).
  const int pawn_dirs[2][2] = {{7, 6}, {4, 5}};  // SE, SW for White; NE, NW for Black
  for (int d : pawn_dirs[colour])
    if (xb[x + xdvv[d]] == cp_v0 && EPDboard[sq + dvv[d]] == pawn) return 1;

  const int16_t knight = cv_cp_c_pv[colour][p_n];
  for (int d = 8; d < 16; d++)
    if (xb[x + xdvv[d]] == cp_v0 && EPDboard[sq + dvv[d]] == knight) return 1;

  // Sliders: the first man along each line decides.
  const int16_t queen = cv_cp_c_pv[colour][p_q];
  for (int d = 0; d < 8; d++) {
    // Directions 0-3 are rook lines and 4-7 bishop lines; the queen counts on both.
    const int16_t slider = cv_cp_c_pv[colour][d < 4 ? p_r : p_b];
    int xs = x + xdvv[d], s = sq + dvv[d];
    while (xb[xs] == cp_v0) {
      const int16_t cp = EPDboard[s];
      if (cp != cp_v0) {
        if (cp == slider || cp == queen) return 1;
        break;
      }
      xs += xdvv[d];
      s += dvv[d];
    }
  }

  const int16_t king = cv_cp_c_pv[colour][p_k];
  for (int d = 0; d < 8; d++)
    if (xb[x + xdvv[d]] == cp_v0 && EPDboard[sq + dvv[d]] == king) return 1;
  return 0;
}

int EPDIsLegal() {
  std::memset(count_cpv, 0, sizeof count_cpv);
  for (int sq = 0; sq < kEPDSquares; sq++) {
    const int16_t cp = EPDboard[sq];
    if (cp == cp_v0) continue;
    // Only the twelve men and vacant squares may stand on a board that is
    // scanned; anything else would index past the tables.
    if (cp < 0 || cp > cp_v0) return 0;
    count_cpv[cv_c_cpv[cp]][cv_p_cpv[cp]]++;
  }

  // Each missing pawn allows one promoted man. With six pawns spare is 2; a third knight takes
  // one, and three queens then need two where one is left, so the position is refused.
  int spare[2];
  for (int c = 0; c < 2; c++) {
    if (count_cpv[c][p_p] > 8) return 0;
    spare[c] = 8 - count_cpv[c][p_p];
  }
  for (int p = p_n; p <= p_r; p++)
    for (int c = 0; c < 2; c++)
      if (count_cpv[c][p] > 2) {
        spare[c] -= count_cpv[c][p] - 2;
        if (spare[c] < 0) return 0;
      }
  for (int c = 0; c < 2; c++) {
    if (count_cpv[c][p_q] > 1 && count_cpv[c][p_q] - 1 > spare[c]) return 0;
    // Exactly one king a side also means that the attack test at the end has a king square to look
    // at.
    if (count_cpv[c][p_k] != 1) return 0;
  }

  // GeneratePawn reads the square ahead of a pawn without a bounds check, so it depends on this
  // rule.
  for (int f = 0; f < 8; f++)
    for (int sq : {f, 56 + f})
      if (EPDboard[sq] == cp_wp || EPDboard[sq] == cp_bp) return 0;

  const int e1 = 4, a1 = 0, h1 = 7, e8 = 60, a8 = 56, h8 = 63;
  // GenerateCastling trusts the castling bits and doesn't look for king or rook, so a bit without
  // both men at home must be refused here.
  if ((ese.cast & cf_wk) && (EPDboard[e1] != cp_wk || EPDboard[h1] != cp_wr)) return 0;
  if ((ese.cast & cf_wq) && (EPDboard[e1] != cp_wk || EPDboard[a1] != cp_wr)) return 0;
  if ((ese.cast & cf_bk) && (EPDboard[e8] != cp_bk || EPDboard[h8] != cp_br)) return 0;
  if ((ese.cast & cf_bq) && (EPDboard[e8] != cp_bk || EPDboard[a8] != cp_br)) return 0;

  if (ese.epsq != -1) {
    const int ep = ese.epsq;
    if (ep < 0 || ep >= kEPDSquares) return 0;
    // After e7-e5 with White to move, epsq is 44 (e6): the black pawn must stand on 36 (e5), and
    // both e6 and e7 (52) must be vacant.
    if (ese.actc == c_w) {
      if ((ep >> 3) != 5 || EPDboard[ep - 8] != cp_bp || EPDboard[ep] != cp_v0 ||
          EPDboard[ep + 8] != cp_v0)
        return 0;
    } else {
      if ((ep >> 3) != 2 || EPDboard[ep + 8] != cp_wp || EPDboard[ep] != cp_v0 ||
          EPDboard[ep - 8] != cp_v0)
        return 0;
    }
  }

  // Only the side that has just moved may not be in check; the side to move may be.
  if (ese.actc == c_b) return EPDAttack(c_b, ese.ksq[c_w]) ? 0 : 1;
  return EPDAttack(c_w, ese.ksq[c_b]) ? 0 : 1;
}
