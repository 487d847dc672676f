// SAN encoding under the dialect options, and the decoders.
#include "epd/san.h"

#include <cctype>
#include <cstring>

namespace {

// Turns moves into text and text back into moves. EPDSANEncodeAux resets one shared buffer, lets
// the pawn, king or piece encoder append to it, adds the check, mate or stalemate mark, and copies
// the result out. Decoding mostly runs the encoder over the current move list in tse and compares
// texts, so that list and its flags must be ready first. A decoded move is a pointer into that
// list, not a copy.
constexpr const char* kSANOverflow = "EPDSANEncodeChar: overflow";

char lsan[kSANSize];
int16_t lsani = 0;

// The position in each table is the option value, and the table sizes must agree with the limits
// set in DialectLimits. An empty entry leaves the mark out.
const char* const kCaptureMarks[5] = {"x", "", ":", "*", "-"};
const char* const kCheckMarks[3] = {"+", "", "ch"};
const char* const kMateMarks[4] = {"#", "", "+", "++"};
const char* const kCastleKing[4] = {"O-O", "0-0", "OO", "00"};
const char* const kCastleQueen[4] = {"O-O-O", "0-0-0", "OOO", "000"};

constexpr int kWheels = 12;

// The options as wheels of an odometer, fastest first.
int16_t* Wheel(EPDSANOptions& o, int i) {
  // Returns a pointer into the caller's options, so stepping the wheel changes the option itself.
  // The order decides which spellings are tried first; kWheels must equal the number of entries.
  int16_t* wheels[kWheels] = {&o.capture_mark,  &o.letter_case,    &o.check_mark,
                              &o.castling_form, &o.promotion_form, &o.pawn_capture_form,
                              &o.mate_mark,     &o.ep_suffix,      &o.stalemate_mark,
                              &o.quiet_dash,    &o.from_file,      &o.from_rank};
  return wheels[i];
}

// The high bits of a square are its rank and the low three its file: 28 is rank index 3, file
// index 4, thus e4.
void EncodeRank(int16_t sq) { EPDSANEncodeChar(ascrv[sq >> 3]); }

void EncodePiece(const EPDMove* m, const EPDSANOptions& o) {
  const bool capture = m->tocp != cp_v0;
  EPDSANEncodeChar(ascpv[cv_p_cpv[m->frcp]]);
  const bool needs_file = m->flags & mf_sanf, needs_rank = m->flags & mf_sanr;
  // Option value 1 always adds the coordinate. Value 2 adds it only when the other one is needed,
  // so a move that needs its file is written with its full starting square.
  if (needs_file || o.from_file == 1 || (needs_rank && o.from_file == 2)) EPDSANEncodeFile(m->from);
  if (needs_rank || o.from_rank == 1 || (needs_file && o.from_rank == 2)) EncodeRank(m->from);
  if (!capture) {
    if (o.quiet_dash == 1) EPDSANEncodeChar('-');
  } else {
    EPDSANEncodeCI(o.capture_mark);
  }
  EPDSANEncodeSq(m->to);
}

void EncodeKing(const EPDMove* m, const EPDSANOptions& o) {
  if (m->scmv == scmv_cks || m->scmv == scmv_cqs) {
    // Forms 0 to 3 come from the tables, 4 falls through and is written as an ordinary king move,
    // and a higher value writes nothing.
    if (o.castling_form < 4) {
      EPDSANEncodeStr((m->scmv == scmv_cks ? kCastleKing : kCastleQueen)[o.castling_form]);
      return;
    }
    if (o.castling_form > 4) return;
  }
  EPDSANEncodeChar('K');
  if (o.from_file == 1) EPDSANEncodeFile(m->from);
  if (o.from_rank == 1) EncodeRank(m->from);
  if (m->tocp == cp_v0) {
    if (o.quiet_dash == 1) EPDSANEncodeChar('-');
  } else {
    EPDSANEncodeCI(o.capture_mark);
  }
  EPDSANEncodeSq(m->to);
}

void EncodePawn(const EPDMove* m, const EPDSANOptions& o) {
  // In an en passant capture the target square is vacant, so the move kind must be tested too.
  const bool capture = m->tocp != cp_v0 || m->scmv == scmv_epc;
  EPDSANEncodeFile(m->from);
  if (o.from_rank == 1) EncodeRank(m->from);
  if (!capture) {
    if (o.quiet_dash == 1) EPDSANEncodeChar('-');
    // The starting file is already written, so a quiet move normally adds just the rank, as in
    // "e4". With from_rank and from_file both 1 the result is "e2e4".
    if (o.from_file == 1) EPDSANEncodeFile(m->to);
    EncodeRank(m->to);
  } else {
    EPDSANEncodeCI(o.capture_mark);
    if (o.pawn_capture_form == 0)
      EPDSANEncodeSq(m->to);
    else
      EPDSANEncodeFile(m->to);
    if (m->scmv == scmv_epc && o.ep_suffix == 1) EPDSANEncodeStr("ep");
  }
  // Relies on the promotion kinds being the highest scmv values, starting at scmv_ppn. For a queen
  // on e8 the forms are "e8=Q", "e8Q", "e8/Q" and "e8(Q)".
  if (m->scmv >= scmv_ppn) {
    const char letter = ascpv[cv_p_scmvv[m->scmv]];
    switch (o.promotion_form) {
      case 0:
        EPDSANEncodeChar('=');
        EPDSANEncodeChar(letter);
        break;
      case 1:
        EPDSANEncodeChar(letter);
        break;
      case 2:
        EPDSANEncodeChar('/');
        EPDSANEncodeChar(letter);
        break;
      default:
        EPDSANEncodeChar('(');
        EPDSANEncodeChar(letter);
        EPDSANEncodeChar(')');
        break;
    }
  }
}

// Raises the limit of every wheel that can change some text of the list.
void DialectLimits(int16_t limits[kWheels]) {
  // Used here to hold limits, not options: 1 keeps a wheel at 0. This keeps the search small: the
  // initial position needs 2*2*2*3*3 = 72 settings, while all wheels at full range would give
  // 345600.
  EPDSANOptions l{};
  int16_t* all[kWheels];
  for (int i = 0; i < kWheels; i++) {
    all[i] = Wheel(l, i);
    *all[i] = 1;
  }
  for (int16_t i = 0; i < tse.count; i++) {
    const EPDMove* m = &tse.base[i];
    const bool ep = m->scmv == scmv_epc;
    l.letter_case = 2;
    if (m->tocp != cp_v0 || ep) l.capture_mark = 5;
    if (m->flags & mf_chk) l.check_mark = 3;
    if (m->scmv == scmv_cks || m->scmv == scmv_cqs) l.castling_form = 5;
    if (m->scmv >= scmv_ppn) l.promotion_form = 4;
    if (cv_p_cpv[m->frcp] == p_p) l.pawn_capture_form = 2;
    if (m->flags & mf_chmt) l.mate_mark = 4;
    if (ep) l.ep_suffix = 2;
    if (m->flags & mf_stmt) l.stalemate_mark = 2;
    if (m->tocp == cp_v0 && !ep) l.quiet_dash = 2;
    // A move that must show its file reads the same under every from_file value, so only a move
    // without that need raises the limit.
    if (!(m->flags & mf_sanf)) l.from_file = 3;
    if (!(m->flags & mf_sanr)) l.from_rank = 3;
  }
  for (int i = 0; i < kWheels; i++) limits[i] = *all[i];
}

bool LowerCaseFile(char ch) { return ch >= 'a' && ch <= 'h'; }

// "g1f3", "e7e8q", "e7e8=q": the move whose squares (and promotion) match.
// With `lower_case_files` the two files must be written in lower case, as
// coordinates are; otherwise any case is taken.
EPDMove* DecodeCoordinates(const char* text, bool lower_case_files) {
  const size_t n = std::strlen(text);
  // Four characters for the squares, up to two more for a promotion such as "q" or "=q".
  if (n < 4 || n > 6) return nullptr;
  if (lower_case_files && !(LowerCaseFile(text[0]) && LowerCaseFile(text[2]))) return nullptr;
  const int16_t ff = EPDEvaluateFile(text[0]), fr = EPDEvaluateRank(text[1]);
  const int16_t tf = EPDEvaluateFile(text[2]), tr = EPDEvaluateRank(text[3]);
  if (ff < 0 || fr < 0 || tf < 0 || tr < 0) return nullptr;
  const char* rest = text + 4;
  // The sign is skipped only when a letter follows, so "e7e8=" is refused as an unknown piece.
  if (*rest == '=' && rest[1]) rest++;
  int16_t promoted = -1;
  if (*rest) {
    promoted = EPDEvaluatePiece(*rest);
    if (promoted < p_n || promoted > p_q || rest[1]) return nullptr;
  }
  const int16_t from = fr * 8 + ff, to = tr * 8 + tf;
  for (int16_t i = 0; i < tse.count; i++) {
    EPDMove* m = &tse.base[i];
    if (m->from != from || m->to != to) continue;
    // Both sides use -1 for no promotion, so "e7e8" does not pick a promotion and "g1f3q" matches
    // nothing.
    const int16_t piece = m->scmv >= scmv_ppn ? cv_p_scmvv[m->scmv] : -1;
    if (piece == promoted) return m;
  }
  return nullptr;
}

}  // namespace

void EPDSANEncodeChar(char ch) {
  // The last slot is kept for the terminator. A character that does not fit is dropped and a limit
  // fault recorded, while encoding carries on.
  if (lsani < kSANSize - 1 || (lsani == kSANSize - 1 && ch == '\0')) {
    lsan[lsani++] = ch;
    return;
  }
  EPDLimitFault(kSANOverflow);
}

void EPDSANEncodeStr(const char* s) {
  while (*s) EPDSANEncodeChar(*s++);
}

void EPDSANEncodeFile(int16_t sq) { EPDSANEncodeChar(ascfv[sq & 7]); }

void EPDSANEncodeSq(int16_t sq) {
  EPDSANEncodeFile(sq);
  EncodeRank(sq);
}

void EPDSANEncodeCI(int16_t index) {
  if (index >= 0 && index < 5) EPDSANEncodeStr(kCaptureMarks[index]);
}

void EPDSANEncodeAux(const EPDMove* m, SAN out, const EPDSANOptions& o) {
  lsani = 0;
  if (m->flags & mf_ill) EPDSANEncodeChar('*');
  switch (cv_p_cpv[m->frcp]) {
    case p_p:
      EncodePawn(m, o);
      break;
    case p_k:
      EncodeKing(m, o);
      break;
    case p_n:
    case p_b:
    case p_r:
    case p_q:
      EncodePiece(m, o);
      break;
    default:
      break;
  }
  // Mate takes precedence over check, so a mating move gets the mate mark alone.
  if ((m->flags & mf_chk) && !(m->flags & mf_chmt)) {
    if (o.check_mark >= 0 && o.check_mark < 3) EPDSANEncodeStr(kCheckMarks[o.check_mark]);
  } else if (m->flags & mf_chmt) {
    if (o.mate_mark >= 0 && o.mate_mark < 4) EPDSANEncodeStr(kMateMarks[o.mate_mark]);
  } else if ((m->flags & mf_stmt) && o.stalemate_mark == 1) {
    EPDSANEncodeChar('=');
  }
  if (o.letter_case == 1)
    for (int i = 0; i < lsani; i++)
      lsan[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lsan[i])));
  // Clears what a longer earlier move left in the shared buffer and ends the text. The whole array
  // is copied, so out must have room for kSANSize characters.
  for (int i = lsani; i < kSANSize; i++) lsan[i] = '\0';
  std::memcpy(out, lsan, kSANSize);
}

void EPDSANEncode(const EPDMove* m, SAN out) { EPDSANEncodeAux(m, out, EPDSANOptions{}); }

EPDMove* EPDSANDecodeAux(const char* text, int16_t strict) {
  if (!strict) return EPDSANDecodeFlex(text);
  if (std::strlen(text) >= kSANSize) return nullptr;
  SAN san;
  for (int16_t i = 0; i < tse.count; i++) {
    EPDSANEncode(&tse.base[i], san);
    if (std::strcmp(san, text) == 0) return &tse.base[i];
  }
  return nullptr;
}

EPDMove* EPDSANDecodeFlex(const char* text) {
  const size_t n = std::strlen(text);
  // The length bound also protects the copy into lower, whose zeroed tail supplies the terminator.
  if (n == 0 || n >= kSANSize || tse.count == 0) return nullptr;
  // A legal move written in coordinates is that move. The dialects come
  // after: in lower case a bishop's rank-qualified move spells the same
  // letters ("B8d7" is "b8d7"), and must not take a knight's or a pawn's text.
  // No canonical SAN has the coordinate form, so canonical input still
  // decodes to its own move.
  if (EPDMove* m = DecodeCoordinates(text, true)) return m;
  SAN lower{};
  for (size_t i = 0; i < n; i++)
    lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));

  int16_t limits[kWheels];
  DialectLimits(limits);
  EPDSANOptions o{};
  SAN san;
  for (;;) {
    // The lower-case dialect lowers the encoded text, so the input must be lowered to match; "NF3"
    // is then found as "nf3". Other settings compare the text as typed.
    const char* wanted = o.letter_case == 1 ? lower : text;
    for (int16_t i = 0; i < tse.count; i++) {
      EPDSANEncodeAux(&tse.base[i], san, o);
      if (std::strcmp(san, wanted) == 0) return &tse.base[i];
    }
    int w = 0;
    // Advances like a counter: a wheel at its limit returns to 0 and carries to the next. When the
    // carry runs past the last wheel, every setting has been tried.
    for (; w < kWheels; w++) {
      int16_t* wheel = Wheel(o, w);
      if (++*wheel < limits[w]) break;
      *wheel = 0;
    }
    if (w == kWheels) break;
  }
  // Last resort for coordinates with upper-case files, such as "G1F3".
  return DecodeCoordinates(text, false);
}

// Reorders tse.base in place, so a move pointer or index taken earlier may name another move
// afterwards.
void EPDSortSAN() {
  const int16_t count = tse.count;
  if (count < 2) return;
  // Each text is encoded once up front and then swapped together with its move, so both arrays
  // must stay in step.
  SAN* texts = static_cast<SAN*>(EPDMemoryGrab(sizeof(SAN) * static_cast<size_t>(count)));
  for (int16_t i = 0; i < count; i++) EPDSANEncode(&tse.base[i], texts[i]);
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int16_t i = 0; i + 1 < count; i++) {
      // strcmp compares as unsigned characters up to the first NUL.
      if (std::strcmp(texts[i], texts[i + 1]) <= 0) continue;
      SAN t;
      std::memcpy(t, texts[i], kSANSize);
      std::memcpy(texts[i], texts[i + 1], kSANSize);
      std::memcpy(texts[i + 1], t, kSANSize);
      const EPDMove m = tse.base[i];
      tse.base[i] = tse.base[i + 1];
      tse.base[i + 1] = m;
      swapped = true;
    }
  }
  EPDMemoryFree(texts);
}

namespace {

// Gives the table index regardless of case, or -1 when the character is absent; the EPDCheck
// functions rest on that sign.
int16_t IndexIn(const char* table, int size, char ch) {
  for (int16_t i = 0; i < size; i++)
    if (EPDCICharEqual(table[i], ch)) return i;
  return -1;
}

}  // namespace

int16_t EPDEvaluateFile(char ch) { return IndexIn(ascfv, 8, ch); }
int16_t EPDEvaluateRank(char ch) { return IndexIn(ascrv, 8, ch); }
int16_t EPDEvaluatePiece(char ch) { return IndexIn(ascpv, 6, ch); }
int16_t EPDEvaluateColor(char ch) { return IndexIn(asccv, 2, ch); }
int EPDCheckFile(char ch) { return EPDEvaluateFile(ch) >= 0; }
int EPDCheckRank(char ch) { return EPDEvaluateRank(ch) >= 0; }
int EPDCheckPiece(char ch) { return EPDEvaluatePiece(ch) >= 0; }
int EPDCheckColor(char ch) { return EPDEvaluateColor(ch) >= 0; }

int EPDCICharEqual(char a, char b) {
  // The casts matter because tolower is undefined for negative values, which a plain char can
  // hold.
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}
