// EPD file tools; see file_tools.h.
#include "epd/file_tools.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "epd/codec.h"
#include "epd/kit_board.h"
#include "epd/san.h"
#include "platform/platform.h"

namespace {

const EPDSANOptions kCanonical{};

// The move of the current list that text names, in any dialect the flexible
// decoder reads; null when none does.
EPDMove* Decode(const char* text) { return EPDSANDecodeFlex(text); }

// Replaces the operand's text by the move's canonical SAN when they differ.
void Canonicalise(EPDOperand* eov, const EPDMove* m) {
  SAN san;
  EPDSANEncodeAux(m, san, kCanonical);
  if (std::strcmp(san, eov->text) != 0) EPDReplaceEOVStr(eov, san);
}

bool RepairStep(EPDRecord* epd, void*) { return EPDRepairEPD(epd); }

// Removes the first operation with the given opcode. A record without one passes through and is
// still written. The loop must stop after the release, since its step would read the next pointer
// of a freed operation.
bool PurgeStep(EPDRecord* epd, void* context) {
  const char* opcode = static_cast<const char*>(context);
  for (EPDOperation* eop = epd->head_eop; eop; eop = eop->next) {
    if (std::strcmp(eop->opcode, opcode) == 0) {
      EPDUnthreadEOP(epd, eop);
      EPDReleaseEOP(eop);
      break;
    }
  }
  return true;
}

// Has nothing to do itself: decoding each line and encoding it again is what rewrites the record.
bool NormalizeStep(EPDRecord*, void*) { return true; }

// Carries the search depth to each record and points at the caller's running total, which sums
// over the whole file.
struct EnumerateContext {
  int16_t depth;
  uint64_t* total;
};

bool EnumerateStep(EPDRecord* epd, void* context) {
  const auto* c = static_cast<const EnumerateContext*>(context);
  // The record has to be set up on the kit's board first, because EPDIsLegal and EPDEnumerate take
  // no record and work on the current position.
  EPDRealize(epd);
  if (!EPDIsLegal()) return false;
  const std::time_t start = std::time(nullptr);
  const uint64_t count = EPDEnumerate(c->depth);
  // A limit fault makes the count unusable, so the run ends before the total or the record takes
  // it in.
  if (EPDLimitFaultText()) return false;
  const std::time_t end = std::time(nullptr);
  *c->total += count;
  EPDAddOpInt(epd, epdso_acd, c->depth);
  EPDAddOpInt(epd, epdso_acn, static_cast<int64_t>(count));
  EPDAddOpInt(epd, epdso_acs, static_cast<int64_t>(end - start));
  EPDNormalize(epd);
  return true;
}

// Returns null both when the operation is missing and when it has no operands. The text belongs to
// the record and dies with it.
const char* FirstOperand(EPDRecord* epd, int16_t code) {
  EPDOperation* eop = EPDLocateEOPCode(epd, code);
  return eop && eop->head_eov ? eop->head_eov->text : nullptr;
}

// Text that does not read as an integer within the bounds counts as 0, so one bad operand does not
// end the scoring.
int64_t ReadCount(const char* text) {
  int64_t value = 0;
  return EPDReadInteger(text, INT64_MIN / 2, INT64_MAX / 2, &value) ? value : 0;
}

}  // namespace

EPDLineRead EPDReadRecord(std::FILE* file, EPDRecord** epd) {
  // The buffer is shared by every call, so two threads must not read records at the same time.
  static char line[kEPDLineSize];
  *epd = nullptr;
  const EPDLineRead read = EPDReadLine(file, line);
  if (read == EPDLineRead::kLine) *epd = EPDDecode(line);
  // A line that was read but did not decode leaves a null record and is reported as kTooLong, so
  // kLine guarantees a record.
  return read == EPDLineRead::kEnd || *epd ? read : EPDLineRead::kTooLong;
}

// Looks at the first operand only. Like the other two repairs, it decodes against the current move
// list, so the moves of the record's position must have been generated. Text that names no move
// stays as it is.
void EPDRepairMove(EPDOperation* eop) {
  if (!eop->head_eov) return;
  if (const EPDMove* m = Decode(eop->head_eov->text)) Canonicalise(eop->head_eov, m);
}

// The operands are alternatives from one position, so none is played and one that does not decode
// does not stop the rest.
void EPDRepairMoveset(EPDOperation* eop) {
  for (EPDOperand* eov = eop->head_eov; eov; eov = eov->next)
    if (const EPDMove* m = Decode(eov->text)) Canonicalise(eov, m);
}

// The operands are successive moves, so each is played and the moves generated again before the
// next is decoded: in "e4 e5 Nf3", e5 is a legal move only after e4. The walk stops at the first
// operand that does not decode, and those already rewritten keep their new text.
void EPDRepairVariation(EPDOperation* eop) {
  for (EPDOperand* eov = eop->head_eov; eov; eov = eov->next) {
    EPDMove* m = Decode(eov->text);
    if (!m) break;
    Canonicalise(eov, m);
    tse.cursor = m;
    // A full history ends the walk; the later operands stay as they are.
    if (!EPDExecute(m)) break;
    EPDGenMoves();
  }
  // Takes back every played move, because the repairs that follow pv in the table decode from the
  // record's own position.
  EPDRetractAll();
}

// Fails only for an illegal position; operands that name no move are left alone and do not count
// as failure.
bool EPDRepairEPD(EPDRecord* epd) {
  EPDRealize(epd);
  if (!EPDIsLegal()) return false;
  EPDGenMoves();
  struct Repair {
    int16_t code;
    void (*repair)(EPDOperation*);
  };
  static const Repair kRepairs[] = {{epdso_am, EPDRepairMoveset}, {epdso_bm, EPDRepairMoveset},
                                    {epdso_pm, EPDRepairMove},    {epdso_pv, EPDRepairVariation},
                                    {epdso_sm, EPDRepairMove},    {epdso_sv, EPDRepairVariation}};
  for (const Repair& r : kRepairs)
    if (EPDOperation* eop = EPDLocateEOPCode(epd, r.code)) r.repair(eop);
  return true;
}

bool EPDForEachRecord(std::FILE* file, EPDRecordVisit visit, void* context) {
  for (long n = 1;; n++) {
    EPDRecord* epd = nullptr;
    const EPDLineRead read = EPDReadRecord(file, &epd);
    // A read error can also end the input, so ferror decides whether the end was a true one.
    if (read == EPDLineRead::kEnd) return !std::ferror(file);
    if (!epd) return false;
    const bool ok = visit(epd, n, context);
    // Released before the result is tested, so a failing visit leaks nothing. A visitor must not
    // keep the pointer.
    EPDReleaseEPD(epd);
    if (!ok) return false;
  }
}

namespace {

// Packs the step, its context and the output into the single context pointer that EPDForEachRecord
// passes on.
struct Rewrite {
  EPDRecordStep process;
  void* context;
  std::FILE* output;
};

bool RewriteRecord(EPDRecord* epd, long, void* context) {
  const auto* r = static_cast<const Rewrite*>(context);
  if (!r->process(epd, r->context)) return false;
  char* text = EPDEncode(epd);
  // Output is buffered, so a full disk may show up only at the flush in EPDCloseOutput.
  const bool written = text && std::fprintf(r->output, "%s\n", text) >= 0;
  if (text) EPDMemoryFree(text);
  return written;
}

}  // namespace

bool EPDCloseOutput(std::FILE* output, bool ok) {
  // The error flag has to be read before fclose, after which the stream can no longer be used. The
  // close happens even when ok is already false.
  if (std::fflush(output) != 0 || std::ferror(output)) ok = false;
  if (std::fclose(output) != 0) ok = false;
  return ok;
}

bool EPDRewriteFile(const char* in, const char* out, EPDRecordStep process, void* context) {
  // The input is opened first, so a missing input leaves an existing output file untouched.
  std::FILE* input = std::fopen(in, "rb");
  if (!input) return false;
  // Opening the output for writing would empty the very file being read.
  std::FILE* output = PlatformSameFile(in, out) ? nullptr : std::fopen(out, "wb");
  if (!output) {
    std::fclose(input);
    return false;
  }
  // EPDRewriteStream closes the output on success and failure alike, which leaves only the input
  // to close here.
  const bool ok = EPDRewriteStream(input, output, process, context);
  std::fclose(input);
  return ok;
}

bool EPDRewriteStream(std::FILE* input, std::FILE* output, EPDRecordStep process, void* context) {
  Rewrite rewrite{process, context, output};
  const bool ok = EPDForEachRecord(input, RewriteRecord, &rewrite);
  return EPDCloseOutput(output, ok);
}

bool EPDRepairFile(const char* in, const char* out) {
  return EPDRewriteFile(in, out, RepairStep, nullptr);
}

bool EPDNormalizeFile(const char* in, const char* out) {
  return EPDRewriteFile(in, out, NormalizeStep, nullptr);
}

bool EPDPurgeOpFile(const char* opcode, const char* in, const char* out) {
  // The cast only gets the opcode through the void pointer; PurgeStep reads it as const again.
  return EPDRewriteFile(in, out, PurgeStep, const_cast<char*>(opcode));
}

bool EPDEnumerateFile(int16_t depth, const char* in, const char* out, uint64_t* total) {
  *total = 0;
  EnumerateContext context{depth, total};
  return EPDRewriteFile(in, out, EnumerateStep, &context);
}

namespace {

// The move to judge is the first operand of pv, else pm, else sv, else sm. A record with no such
// move, or with neither am nor bm, is passed over uncounted. Solved means not among the am moves
// and, when bm is present, among the bm moves: with bm Nf3 a result of Nf3 is solved and e4 is
// not, while with am Qh5 alone e4 is solved.
bool ScoreRecord(EPDRecord* epd, long, void* context) {
  auto* report = static_cast<EPDScoreReport*>(context);
  EPDOperation* am = EPDLocateEOPCode(epd, epdso_am);
  EPDOperation* bm = EPDLocateEOPCode(epd, epdso_bm);
  const char* result = FirstOperand(epd, epdso_pv);
  if (!result) result = FirstOperand(epd, epdso_pm);
  if (!result) result = FirstOperand(epd, epdso_sv);
  if (!result) result = FirstOperand(epd, epdso_sm);
  if (!(am || bm) || !result) return true;
  const bool solved = (!am || !EPDLocateEOV(am, result)) && (!bm || EPDLocateEOV(bm, result));
  struct Counter {
    int16_t code;
    int16_t* present;
    int64_t *total, *solve, *unsol;
  };
  const Counter counters[] = {
      {epdso_acd, &report->acd_present, &report->total_acd, &report->solve_acd, &report->unsol_acd},
      {epdso_acn, &report->acn_present, &report->total_acn, &report->solve_acn, &report->unsol_acn},
      {epdso_acs, &report->acs_present, &report->total_acs, &report->solve_acs,
       &report->unsol_acs}};
  report->total_count++;
  (solved ? report->solve_count : report->unsol_count)++;
  for (const Counter& c : counters) {
    const char* text = FirstOperand(epd, c.code);
    // One scored record without the operation clears the flag for the rest of the file. The sums
    // then cover only the records before it, so a reader must check the flag first.
    if (!text) *c.present = 0;
    if (!*c.present) continue;
    const int64_t value = ReadCount(text);
    *c.total += value;
    *(solved ? c.solve : c.unsol) += value;
  }
  return true;
}

}  // namespace

bool EPDScoreFile(const char* in, EPDScoreReport* report) {
  *report = EPDScoreReport{};
  // The flags start set and are only ever cleared, so a file with no scored record leaves them at
  // 1 beside zero sums.
  report->acd_present = report->acn_present = report->acs_present = 1;
  std::FILE* input = std::fopen(in, "rb");
  if (!input) return false;
  const bool ok = EPDForEachRecord(input, ScoreRecord, report);
  std::fclose(input);
  return ok;
}
