// The EPD command bodies and the bridge to the engine. This is the one file
// of the EPD subsystem that sees the engine (the console services, the board
// and the search): everything else in src/epd works on the kit alone.
#include "epd/commands.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/session.h"
#include "epd/codec.h"
#include "epd/comm.h"
#include "epd/epd.h"
#include "epd/file_tools.h"
#include "epd/help_text.h"
#include "epd/kit_board.h"
#include "epd/san.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"

namespace {

const EPDSANOptions kCanonical{};

// Scores beyond this are mates; "ce" keeps their parity (mate in n is
// 32768 - 2n, mated in n is -32767 + 2n).
constexpr int kMateThreshold = 32702;
// A "ce" above this is a forced mate for the side to move.
constexpr int64_t kCookThreshold = 30719;
// The bridge keeps the engine's counters inside their types.
constexpr int kReversibleLimit = 255;
// "epddsml" lines hold at most this many characters.
constexpr int kMoveLineLimit = 79;
constexpr int kHelpPageSize = 10;

SearchState* MainTree() { return shared->blocks[0]; }

// Prints tbufv after formatting into it; the buffer holds the last message.
// A message too long for it (a long file name or tag value) is formatted
// again at its full length and printed whole, so that its end and newline
// are never lost.
template <typename... Args>
void PrintFormatted(const char* format, Args... args) {
  const int length = std::snprintf(tbufv, sizeof tbufv, format, args...);
  if (length < static_cast<int>(sizeof tbufv)) {
    std::fputs(tbufv, stdout);
    return;
  }
  std::string whole(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(whole.data(), whole.size(), format, args...);
  std::fwrite(whole.data(), 1, static_cast<size_t>(length), stdout);
}

const char* Token(int n) { return EPDTokenFetch(static_cast<int16_t>(n)); }

bool ReadNumber(const char* text, int64_t lo, int64_t hi, int64_t* value) {
  return text && EPDReadInteger(text, lo, hi, value);
}

const char* FirstOperand(EPDRecord* epd, int16_t code) {
  EPDOperation* eop = EPDLocateEOPCode(epd, code);
  return eop && eop->head_eov ? eop->head_eov->text : nullptr;
}

// Waits for the user to press return, through the engine's own reader so that
// lines already read ahead stay queued. Under a front end nobody is there to
// press it.
void WaitForReturn() {
  std::fflush(stdout);
  if (xboard) return;
  char line[kBufferSize];
  Read(1, line);
}

void PrintTagNames() {
  EGPL("Unknown tag name; available tag names are:");
  for (int i = 0; i < kPGNTagCount; i++) std::printf("   %s", EPDPGNFetchTagName(i));
  std::fputc('\n', stdout);
}

int TagIndex(const char* name) {
  for (int i = 0; i < kPGNTagCount; i++)
    if (std::strcmp(EPDPGNFetchTagName(i), name) == 0) return i;
  return -1;
}

// Writes the engine's game as PGN to a file opened with mode.
int WriteGame(const char* mode) {
  char* text = EGEncodeHostHistory();
  if (!text) return 0;
  std::FILE* file = std::fopen(Token(1), mode);
  bool ok = file != nullptr;
  if (file) {
    ok = std::fputs(text, file) >= 0;
    if (std::fclose(file) != 0) ok = false;
  }
  EPDMemoryFree(text);
  return ok ? 1 : 0;
}

// The kit's move for an engine move in the kit's current position, with the
// flags of the matching move of the current list; null when none matches.
EPDMove* MatchEngineMove(Move move) {
  EPDMove m{};
  m.from = static_cast<int16_t>(From(move));
  m.to = static_cast<int16_t>(To(move));
  m.frcp = EPDboard[m.from];
  m.tocp = EPDboard[m.to];
  static const int16_t kPromotion[8] = {scmv_reg, scmv_reg, scmv_ppn, scmv_ppb,
                                        scmv_ppr, scmv_ppq, scmv_reg, scmv_reg};
  if ((m.frcp == cp_wk && m.from == 4 && m.to == 6) ||
      (m.frcp == cp_bk && m.from == 60 && m.to == 62))
    m.scmv = scmv_cks;
  else if ((m.frcp == cp_wk && m.from == 4 && m.to == 2) ||
           (m.frcp == cp_bk && m.from == 60 && m.to == 58))
    m.scmv = scmv_cqs;
  else if ((m.frcp == cp_wp || m.frcp == cp_bp) && m.to == ese.epsq)
    m.scmv = scmv_epc;
  else
    m.scmv = kPromotion[Promote(move) & 7];
  for (int16_t i = 0; i < EPDFetchMoveCount(); i++) {
    EPDMove* listed = EPDFetchMove(i);
    if (listed->from == m.from && listed->to == m.to && listed->frcp == m.frcp &&
        listed->tocp == m.tocp && listed->scmv == m.scmv)
      return listed;
  }
  return nullptr;
}

// The search's principal variation in SAN, played out on the kit and taken
// back. A move the kit cannot match ends the line there.
EPDOperation* VariationInSAN(const Variation& pv) {
  EPDOperation* eop = EPDCreateEOPCode(epdso_pv);
  for (int i = 1; i <= pv.pathl && i < MAXPLY; i++) {
    EPDGenMoves();
    EPDMove* m = MatchEngineMove(pv.path[i]);
    if (!m) break;
    SAN san;
    EPDSANEncodeAux(m, san, kCanonical);
    EPDOperand* eov = EPDCreateEOVSym(san);
    EPDAppendEOV(eop, eov);
    tse.cursor = m;
    if (!EPDExecute(m)) break;
  }
  EPDRetractAll();
  return eop;
}

void PrintProgress(long n, const char* id) {
  std::snprintf(tbufv, sizeof tbufv, "PFGA: EPD record: %ld", n);
  std::fputs(tbufv, stdout);
  if (id) std::printf("   ID: %s", id);
  std::fputc('\n', stdout);
  if (log_file) {
    std::fprintf(log_file, "PFGA: EPD record: %ld", n);
    if (id) std::fprintf(log_file, "   ID: %s", id);
    std::fputc('\n', log_file);
  }
}

// Analyses one record in place: the engine searches its position under the
// present limits and the results replace the record's analysis operations.
void AnalyseRecord(EPDRecord* epd) {
  EGPutHostPosition();
  SearchState* tree = MainTree();
  tree->status[1] = tree->status[0];
  shared->depth_iteration = 0;
  ponder = 0;
  const std::time_t start = std::time(nullptr);
  const int value = EGIterate(EPDFetchACTC() == c_w ? 1 : 0, think);
  EGFetchHostPosition();
  const std::time_t elapsed = std::time(nullptr) - start;
  const uint64_t nodes = tree->nodes;
  EPDAddOpInt(epd, epdso_acd, shared->depth_iteration ? shared->depth_iteration : 1);
  EPDAddOpInt(epd, epdso_acn, nodes ? static_cast<int64_t>(nodes) : 1);
  EPDAddOpInt(epd, epdso_acs, elapsed ? static_cast<int64_t>(elapsed) : 1);
  EPDAddOpInt(epd, epdso_ce, EGMateSnap(value));
  EPDDropIfLocEOPCode(epd, epdso_pm);
  EPDDropIfLocEOPCode(epd, epdso_pv);
  EPDAppendEOP(epd, VariationInSAN(tree->pv[0]));
}

// The initial position with Black to move, where a game begun with a pass
// starts.
const char* const kBlackStarts = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq";

// Makes a stored set-up text ("savepos": board, side, castling and, only when
// there is one, the en passant square) the kit's position; false when it is
// no legal position.
bool KitStartPosition(const char* setup) {
  for (const std::string& line : {std::string(setup), std::string(setup) + " -"}) {
    EPDRecord* epd = EPDDecode(line.c_str());
    if (!epd) continue;
    EPDRealize(epd);
    EPDReleaseEPD(epd);
    if (EPDIsLegal()) return true;
    break;
  }
  EPDInitArray();
  return false;
}

}  // namespace

// ---- Bridge -----------------------------------------------------------

void EGPutHostPosition() {
  SearchState* tree = MainTree();
  PlyStatus* status = &tree->status[0];
  for (int sq = 0; sq < kEPDSquares; sq++) {
    const int cp = EPDboard[sq];
    int8_t man = 0;
    if (cp >= cp_wp && cp <= cp_wk)
      man = static_cast<int8_t>(cp + 1);
    else if (cp >= cp_bp && cp <= cp_bk)
      man = static_cast<int8_t>(-(cp - 5));
    tree->position.board[sq] = man;
  }
  wtm = ese.actc == c_b ? 0 : 1;
  status->castle[1] =
      static_cast<int8_t>(((ese.cast & cf_wk) ? 1 : 0) + ((ese.cast & cf_wq) ? 2 : 0));
  status->castle[0] =
      static_cast<int8_t>(((ese.cast & cf_bk) ? 1 : 0) + ((ese.cast & cf_bq) ? 2 : 0));
  // The engine's byte would wrap; past 255 plies the count means the same.
  status->reversible = static_cast<uint8_t>(ese.hmvc < 0                  ? 0
                                            : ese.hmvc > kReversibleLimit ? kReversibleLimit
                                                                          : ese.hmvc);
  status->enpassant = static_cast<uint8_t>(ese.epsq < 0 ? 0 : ese.epsq);
  shared->move_number = ese.fmvn < 1 ? 1 : ese.fmvn;
  SetChessBitBoards(status);
  tree->repetition_count[0] = tree->repetition_count[1] = 0;
  shared->moves_out_of_book = 0;
  last_mate_score = 0;
  for (int p = 0; p < MAXPLY; p++) tree->killers[p][0] = tree->killers[p][1] = 0;
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  over = 0;
}

void EGFetchHostPosition() {
  SearchState* tree = MainTree();
  const PlyStatus& status = tree->status[0];
  int16_t board[kEPDSquares];
  for (int sq = 0; sq < kEPDSquares; sq++) {
    const int man = tree->position.board[sq];
    board[sq] = man > 0   ? static_cast<int16_t>(man - 1)
                : man < 0 ? static_cast<int16_t>(-man + 5)
                          : cp_v0;
  }
  static const int16_t kWhite[4] = {0, cf_wk, cf_wq, cf_wk | cf_wq};
  static const int16_t kBlack[4] = {0, cf_bk, cf_bq, cf_bk | cf_bq};
  const int w = status.castle[1], b = status.castle[0];
  const int16_t cast =
      static_cast<int16_t>((w >= 1 && w <= 3 ? kWhite[w] : 0) | (b >= 1 && b <= 3 ? kBlack[b] : 0));
  const int16_t epsq = status.enpassant ? static_cast<int16_t>(status.enpassant) : -1;
  const int16_t fmvn = static_cast<int16_t>(shared->move_number < 1       ? 1
                                            : shared->move_number > 32767 ? 32767
                                                                          : shared->move_number);
  EPDSetCurrentPosition(board, wtm ? c_w : c_b, cast, epsq, status.reversible, fmvn);
}

char* EGEncodeHostHistory() {
  EPDCollapse();
  EPDInitArray();
  // Without a history there is no game.
  if (!history_file) return nullptr;
  // The game starts where the engine's own PGN says it does: at the stored
  // set-up position, or, when the first record is a pass, at the initial
  // position with Black to move; that record is no move.
  char first[kWordSize];
  const bool black_starts = (shared->move_number > 1 || !wtm) &&
                            ReadHistoryRecord(0, first, sizeof first) &&
                            std::strcmp(first, "pass") == 0;
  const char* start = initial_position[0] ? initial_position
                      : black_starts      ? kBlackStarts
                                          : nullptr;
  if (start && !KitStartPosition(start)) return nullptr;
  EPDGame* game = EPDGameOpen();
  if (default_gamptr) {
    for (int i = 0; i < kPGNTagCount; i++) EPDPGNPutSTR(game, i, EPDPGNGetSTR(default_gamptr, i));
    EPDPutGTIM(game, EPDGetGTIM(default_gamptr));
  }
  if (start) {
    char* fields = EPDGenBasicCurrent();
    const std::string fen = std::string(fields) + " " + std::to_string(EPDFetchHMVC()) + " " +
                            std::to_string(EPDFetchFMVN());
    EPDMemoryFree(fields);
    EPDPGNPutSetUp(game, fen.c_str());
  }
  // Only the moves up to the present one belong to the game: records past it
  // are moves taken back.
  const int records = 2 * (shared->move_number - 1) + (1 - wtm);
  bool ok = true;
  for (int r = black_starts ? 1 : 0; r < records && ok; r++) {
    char word[kWordSize];
    if (!ReadHistoryRecord(r, word, sizeof word)) {
      ok = false;
      break;
    }
    EPDGenMoves();
    EPDMove* m = EPDSANDecodeFlex(word);
    if (!m) {
      ok = false;
      break;
    }
    EPDGameAppendMove(game, m);
    if (!EPDExecuteUpdate(m)) ok = false;
    EPDCollapse();
  }
  char* text = ok ? EPDPGNHistory(game) : nullptr;
  EPDGameClose(game);
  return text;
}

int EGIterate(int wtm_side, int type) {
  EPDGenMoves();
  EPDRecord* saved = EPDSet(EPDboard, ese.actc, ese.cast, ese.epsq);
  const int value = Iterate(wtm_side, type, 0);
  EPDRealize(saved);
  EPDReleaseEPD(saved);
  EPDGenMoves();
  last_pv = MainTree()->pv[0];
  last_value = value;
  return value;
}

int64_t EGMateSnap(int value) {
  if (value > kMateThreshold) return (value & 1) ? value + 1 : value;
  if (value < -kMateThreshold) return (value & 1) ? value : value + 1;
  return value;
}

// ---- Game output and tags ----------------------------------------------

int EGProcessAPGN() { return WriteGame("ab"); }
int EGProcessSPGN() { return WriteGame("wb"); }

int EGProcessDPGN() {
  char* text = EGEncodeHostHistory();
  if (!text) return 0;
  std::fputs(text, stdout);
  EPDMemoryFree(text);
  return 1;
}

int EGProcessDSTR() {
  char* text = EPDPGNGenSTR(default_gamptr);
  std::fputs(text, stdout);
  EPDMemoryFree(text);
  return 1;
}

int EGProcessDTPV() {
  const int i = TagIndex(Token(1));
  if (i < 0) {
    PrintTagNames();
    return 0;
  }
  PrintFormatted("[%s \"%s\"]\n", EPDPGNFetchTagName(i), EPDPGNGetSTR(default_gamptr, i));
  return 1;
}

int EGProcessSTPV() {
  const int i = TagIndex(Token(1));
  if (i < 0) {
    PrintTagNames();
    return 0;
  }
  char* value = EPDStringGrab(Token(2));
  for (char* c = value; *c; c++)
    if (*c == '_') *c = ' ';
  EPDPGNPutSTR(default_gamptr, i, value);
  EPDMemoryFree(value);
  return 1;
}

// ---- Positions -----------------------------------------------------------

int EGProcessSHOW() {
  EGFetchHostPosition();
  char* text = EPDGenBasicCurrent();
  PrintFormatted("%s\n", text);
  EPDMemoryFree(text);
  return 1;
}

int EGProcessDSML() {
  EGFetchHostPosition();
  EPDGenMoves();
  const int count = EPDFetchMoveCount();
  if (count == 0) {
    EGPL("No moves are available.");
    return 1;
  }
  if (count == 1)
    EGPL("There is 1 move available.");
  else
    PrintFormatted("There are %hd moves available.\n", static_cast<short>(count));
  EPDSortSAN();
  int column = 0;
  for (int i = 0; i < count; i++) {
    SAN san;
    EPDSANEncodeAux(EPDFetchMove(static_cast<int16_t>(i)), san, kCanonical);
    const int length = static_cast<int>(std::strlen(san));
    if (column + 1 + length <= kMoveLineLimit) {
      std::printf(" %s", san);
      column += 1 + length;
    } else {
      std::printf("\n%s", san);
      column = length;
    }
  }
  if (column > 0) std::fputc('\n', stdout);
  return 1;
}

int EGProcessLREC() {
  int64_t n = 0;
  // A record number below 1 names no line.
  if (!ReadNumber(Token(2), 1, INT32_MAX, &n)) return 0;
  std::FILE* file = std::fopen(Token(1), "rb");
  if (!file) return 0;
  static char line[kEPDLineSize];
  bool found = false;
  for (int64_t i = 1; i <= n; i++) {
    const EPDLineRead read = EPDReadLine(file, line);
    if (read == EPDLineRead::kEnd) break;
    if (i == n) found = read == EPDLineRead::kLine;
  }
  std::fclose(file);
  if (!found) return 0;
  EPDRecord* epd = EPDDecode(line);
  if (!epd) return 0;
  EPDRealize(epd);
  EPDReleaseEPD(epd);
  // The engine must never be handed a position it cannot play from.
  if (!EPDIsLegal()) {
    EGFetchHostPosition();
    return 0;
  }
  EGPutHostPosition();
  return 1;
}

// ---- File tools ------------------------------------------------------------

int EGProcessPFDN() { return EPDNormalizeFile(Token(1), Token(2)) ? 1 : 0; }
int EGProcessPFDR() { return EPDRepairFile(Token(1), Token(2)) ? 1 : 0; }
int EGProcessPFOP() { return EPDPurgeOpFile(Token(1), Token(2), Token(3)) ? 1 : 0; }

int EGProcessENUM() {
  int64_t depth = 0;
  if (!ReadNumber(Token(1), 0, INT16_MAX, &depth)) return 0;
  uint64_t total = 0;
  if (!EPDEnumerateFile(static_cast<int16_t>(depth), Token(2), Token(3), &total)) return 0;
  PrintFormatted("Enumeration to depth %ld totals %llu\n", static_cast<long>(depth),
                 static_cast<unsigned long long>(total));
  return 1;
}

namespace {

// Keeps the four fields, the first "ce" and the first "pv": the book import
// takes one score and one line per position.
bool BfixStep(EPDRecord* epd, void*) {
  bool have_ce = false, have_pv = false;
  EPDOperation* eop = epd->head_eop;
  while (eop) {
    EPDOperation* next = eop->next;
    bool* kept = std::strcmp(eop->opcode, "ce") == 0   ? &have_ce
                 : std::strcmp(eop->opcode, "pv") == 0 ? &have_pv
                                                       : nullptr;
    if (kept && !*kept) {
      *kept = true;
    } else {
      EPDUnthreadEOP(epd, eop);
      EPDReleaseEOP(eop);
    }
    eop = next;
  }
  return true;
}

void PrintGroup(const char* name, int64_t count, int16_t acd, int16_t acn, int16_t acs,
                int64_t sum_acd, int64_t sum_acn, int64_t sum_acs) {
  const double n = static_cast<double>(count);
  if (acd)
    PrintFormatted("%s acd: %lld   mean %s acd: %.2f\n", name, (long long)sum_acd, name,
                   sum_acd / n);
  if (acn)
    PrintFormatted("%s acn: %lld   mean %s acn: %.2f\n", name, (long long)sum_acn, name,
                   sum_acn / n);
  if (acs)
    PrintFormatted("%s acs: %lld   mean %s acs: %.2f\n", name, (long long)sum_acs, name,
                   sum_acs / n);
  if (acn && acs && sum_acs != 0)
    PrintFormatted("%s mean node frequency: %.2f Hz\n", name,
                   static_cast<double>(sum_acn) / static_cast<double>(sum_acs));
}

}  // namespace

int EGProcessBFIX() {
  // The glue's file tools stay silent; this command names the file it
  // cannot use.
  std::FILE* input = std::fopen(Token(1), "rb");
  if (!input) {
    PrintFormatted("Can't open %s for reading\n", Token(1));
    return 0;
  }
  // Opening the output for writing would empty the very file being read.
  std::FILE* output = PlatformSameFile(Token(1), Token(2)) ? nullptr : std::fopen(Token(2), "wb");
  if (!output) {
    PrintFormatted("Can't open %s for writing\n", Token(2));
    std::fclose(input);
    return 0;
  }
  const bool ok = EPDRewriteStream(input, output, BfixStep, nullptr);
  std::fclose(input);
  return ok ? 1 : 0;
}

int EGProcessSCOR() {
  EPDScoreReport r;
  if (!EPDScoreFile(Token(1), &r)) return 0;
  const int64_t n = r.total_count;
  PrintFormatted("total: %lld\n", (long long)n);
  if (n == 0) return 1;
  PrintGroup("total", n, r.acd_present, r.acn_present, r.acs_present, r.total_acd, r.total_acn,
             r.total_acs);
  PrintFormatted("solve: %lld   solve percent: %.2f\n", (long long)r.solve_count,
                 r.solve_count * 100.0 / n);
  if (r.solve_count)
    PrintGroup("solve", r.solve_count, r.acd_present, r.acn_present, r.acs_present, r.solve_acd,
               r.solve_acn, r.solve_acs);
  PrintFormatted("unsol: %lld   unsol percent: %.2f\n", (long long)r.unsol_count,
                 r.unsol_count * 100.0 / n);
  if (r.unsol_count)
    PrintGroup("unsol", r.unsol_count, r.acd_present, r.acn_present, r.acs_present, r.unsol_acd,
               r.unsol_acn, r.unsol_acs);
  return 1;
}

// ---- Analysis ----------------------------------------------------------------

namespace {

bool AnalyseVisit(EPDRecord* epd, long n, void* context) {
  std::FILE* output = static_cast<std::FILE*>(context);
  EPDRealize(epd);
  if (!EPDIsLegal()) return false;
  PrintProgress(n, FirstOperand(epd, epdso_id));
  std::fflush(stdout);
  AnalyseRecord(epd);
  char* text = EPDEncode(epd);
  // Each record reaches the disk before the next search starts.
  const bool written = std::fprintf(output, "%s\n", text) >= 0 && std::fflush(output) == 0;
  EPDMemoryFree(text);
  return written;
}

bool CookVisit(EPDRecord* epd, long n, void*) {
  int64_t ce = 0;
  const char* m = FirstOperand(epd, epdso_pv);
  EPDOperation* bm = EPDLocateEOPCode(epd, epdso_bm);
  if (ReadNumber(FirstOperand(epd, epdso_ce), INT64_MIN / 2, INT64_MAX / 2, &ce) &&
      ce > kCookThreshold && m && bm && !EPDLocateEOV(bm, m)) {
    PrintFormatted("PFLC: record %ld:   cook: %s", n, m);
    if (const char* id = FirstOperand(epd, epdso_id)) std::printf("   ID: %s", id);
    std::fputc('\n', stdout);
  }
  return true;
}

}  // namespace

int EGProcessPFGA() {
  const char* in = Token(1);
  const char* out = Token(2);
  std::FILE* input = std::fopen(in, "rb");
  if (!input) {
    PrintFormatted("Can't open %s for reading\n", in);
    return 0;
  }
  std::FILE* output = PlatformSameFile(in, out) ? nullptr : std::fopen(out, "wb");
  if (!output) {
    PrintFormatted("Can't open %s for writing\n", out);
    std::fclose(input);
    return 0;
  }
  const bool ok = EPDForEachRecord(input, AnalyseVisit, output);
  std::fclose(input);
  return EPDCloseOutput(output, ok) ? 1 : 0;
}

int EGProcessPFLC() {
  std::FILE* input = std::fopen(Token(1), "rb");
  if (!input) {
    PrintFormatted("Can't open %s for reading\n", Token(1));
    return 0;
  }
  const bool ok = EPDForEachRecord(input, CookVisit, nullptr);
  std::fclose(input);
  return ok ? 1 : 0;
}

// ---- Help --------------------------------------------------------------------

int EGProcessHELP() {
  WaitForReturn();
  int index = 0;
  for (;;) {
    EGPL("Available EPD glue command list");
    EGPL("-------------------------------");
    for (int shown = 0; shown < kHelpPageSize && index < kEPDCommandCount; shown++, index++)
      PrintFormatted("%s: %s\n", egcommstrv[index], eghelpstrv[index]);
    if (index >= kEPDCommandCount) return 1;
    std::fputc('\n', stdout);
    EGPL("Press <return> for more command help");
    WaitForReturn();
    std::fputc('\n', stdout);
  }
}

int EGProcessMORE() {
  const int index = EGCommandIndex(Token(1));
  if (index < 0) {
    PrintFormatted("Unknown command: %s\n", Token(1));
    return 0;
  }
  const char* const* lines = EGHelpParagraph(index);
  for (int i = 0; i < kEPDHelpLines && lines[i]; i++) EGPL(lines[i]);
  return 1;
}

// ---- Referee link --------------------------------------------------------------

namespace {

// Referee commands, by their index in the kit's table.
enum RefereeCommand { kConclude, kDisconnect, kExecute, kFault, kInform, kRespond, kReset };

// The moves of the latest referee game, kept past its end: when the link
// ends they become the engine's game, which the engine's position is in.
bool referee_game = false;
bool referee_black_starts = false;
std::vector<std::string> referee_moves;

// The files of referee mode carry the whole process id.
std::string RefereeFile(char kind, const char* suffix) {
  char name[64];
  std::snprintf(name, sizeof name, "%c%05ld.%s", kind, PlatformProcessId(), suffix);
  return name;
}

void EndRefereeGame() {
  if (history_file) {
    std::fclose(history_file);
    history_file = nullptr;
  }
  std::remove(RefereeFile('h', "pml").c_str());
  if (default_gamptr) EPDGameClose(default_gamptr);
  default_gamptr = nullptr;
}

void ResetRefereeGame() {
  EPDReset();
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  ponder = 0;
  ponder_move = 0;
  SearchState* tree = MainTree();
  if (initial_position[0]) {
    static char words[kMaxWords][kWordSize];
    char* argv[kMaxWords];
    for (int i = 0; i < kMaxWords; i++) argv[i] = words[i];
    const int count = ReadParse(initial_position, argv, " ;");
    SetBoard(&tree->status[0], count, argv, 1);
    // The kit plays from the same position as the engine.
    EGFetchHostPosition();
  } else {
    EGPutHostPosition();
  }
  tree->repetition_count[0] = tree->repetition_count[1] = 0;
  InitializeHashTables();
  wtm = EPDFetchACTC() == c_b ? 0 : 1;
  referee_game = true;
  referee_black_starts = !wtm;
  referee_moves.clear();
  EPDCollapse();
  if (history_file) std::fclose(history_file);
  const std::string history = RefereeFile('h', "pml");
  std::remove(history.c_str());
  history_file = std::fopen(history.c_str(), "w+");
  if (default_gamptr) EPDGameClose(default_gamptr);
  default_gamptr = EPDGameOpen();
}

// Plays one move of the kit's current list on the kit and on the engine. The
// engine is handed the move itself (its squares and promotion), not a text
// to read again, so that the two positions cannot part. Nothing changes when
// the engine has no such move.
bool PlayKitMove(const EPDMove* kit_move) {
  char squares[6] = {ascfv[kit_move->from & 7],
                     ascrv[kit_move->from >> 3],
                     ascfv[kit_move->to & 7],
                     ascrv[kit_move->to >> 3],
                     '\0',
                     '\0'};
  if (kit_move->scmv >= scmv_ppn)
    squares[4] = static_cast<char>(
        std::tolower(static_cast<unsigned char>(ascpv[cv_p_scmvv[kit_move->scmv]])));
  SearchState* tree = MainTree();
  const Move move = InputMoveICS(tree, squares, 0, wtm, 1, 0);
  if (!move) return false;
  SAN san;
  EPDSANEncode(kit_move, san);
  WriteHistoryRecord(2 * (shared->move_number - 1) + (1 - wtm), san);
  referee_moves.emplace_back(san);
  MakeMoveRoot(tree, move, wtm);
  wtm = 1 - wtm;
  if (wtm) shared->move_number++;
  EPDGameAppendMove(default_gamptr, kit_move);
  EPDExecuteUpdate(kit_move);
  EPDCollapse();
  return true;
}

// Plays a referee's move, decoded once by the kit. Nothing changes when there
// is no game yet or the move is not legal.
bool PlayRefereeMove(const char* text) {
  if (!history_file || !default_gamptr || !text) return false;
  EPDGenMoves();
  const EPDMove* kit_move = EPDSANDecodeFlex(text);
  return kit_move && PlayKitMove(kit_move);
}

const char* SuppliedMove(EPDRecord* epd) { return FirstOperand(epd, epdso_sm); }

EPDRecord* Respond(EPDRecord* epd, int16_t* flag) {
  if (EPDLocateEOPCode(epd, epdso_sm) && !PlayRefereeMove(SuppliedMove(epd))) {
    *flag = 0;
    return nullptr;
  }
  if (!history_file || !default_gamptr) {
    *flag = 0;
    return nullptr;
  }
  EPDGenMoves();
  EPDRecord* reply = EPDGetCurrentPosition();
  EPDAddOpSym(reply, epdso_refreq, "reply");
  if (EPDFetchMoveCount() == 0) return reply;
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  SearchState* tree = MainTree();
  tree->status[1] = tree->status[0];
  shared->thinking = 1;
  EGIterate(wtm, think);
  // The engine is not busy once its move is chosen.
  shared->thinking = 0;
  EPDMove* m = last_pv.pathl >= 1 ? MatchEngineMove(last_pv.path[1]) : nullptr;
  if (!m) {
    EPDReleaseEPD(reply);
    *flag = 0;
    return nullptr;
  }
  SAN san;
  EPDSANEncode(m, san);
  EPDAddOpSym(reply, epdso_sm, san);
  if (!PlayKitMove(m)) {
    EPDReleaseEPD(reply);
    *flag = 0;
    return nullptr;
  }
  return reply;
}

void Inform(EPDRecord* epd) {
  if (!default_gamptr) return;
  EPDCopyOutPTP(default_gamptr, epd);
  const char* result = EPDPGNGetSTR(default_gamptr, 6);
  for (int16_t code = 0; code < kGTIMCount; code++)
    if (std::strcmp(result, gtimstrv[code]) == 0) EPDPutGTIM(default_gamptr, code);
}

bool Conclude() {
  char* text = default_gamptr ? EPDPGNHistory(default_gamptr) : nullptr;
  bool ok = text != nullptr;
  if (text) {
    std::FILE* file = std::fopen(RefereeFile('c', "pgn").c_str(), "ab");
    ok = file && std::fputs(text, file) >= 0;
    if (file && std::fclose(file) != 0) ok = false;
    EPDMemoryFree(text);
  }
  EndRefereeGame();
  return ok;
}

}  // namespace

EPDRecord* EGCommHandler(EPDRecord* epd, int16_t* flag) {
  *flag = 1;
  const int16_t command = EPDExtractRefcomIndex(epd);
  if (command < 0) {
    *flag = 0;
    return nullptr;
  }
  switch (command) {
    case kReset:
      ResetRefereeGame();
      return nullptr;
    case kExecute:
      if (!PlayRefereeMove(SuppliedMove(epd))) *flag = 0;
      return nullptr;
    case kRespond:
      return Respond(epd, flag);
    case kInform:
      Inform(epd);
      return nullptr;
    case kConclude:
      if (!Conclude()) *flag = 0;
      return nullptr;
    case kDisconnect:
      EndRefereeGame();
      return nullptr;
    default:
      EGPL("EPDCommHandler: refcom fault");
      *flag = 0;
      return nullptr;
  }
}

int EGProcessCOMM() {
  std::FILE* saved_history = history_file;
  EPDGame* saved_game = default_gamptr;
  history_file = nullptr;
  default_gamptr = nullptr;
  referee_game = false;
  referee_moves.clear();
  EGPL("Duplex slave mode begin");
  std::fflush(stdout);
  const int16_t result = EPDComm(EGCommHandler, Token(1));
  EGPL("Duplex slave mode end");
  EndRefereeGame();
  history_file = saved_history;
  default_gamptr = saved_game;
  // The engine is left in the latest referee game's position; that game
  // becomes the engine's own, to be saved, written as PGN or taken back. A
  // game begun by Black starts with a pass, as the engine keeps such games.
  if (referee_game) {
    int record = 0;
    if (referee_black_starts) WriteHistoryRecord(record++, "pass");
    for (const std::string& move : referee_moves) WriteHistoryRecord(record++, move.c_str());
    referee_moves.clear();
  }
  return result;
}
