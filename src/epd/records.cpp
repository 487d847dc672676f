// EPD records and lists: allocation through one checked path, heap copies of
// every text, and the linking the codec and commands build on.
#include "epd/records.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds, links, searches and frees the kit's heap records and texts. All memory comes from
// EPDMemoryGrab, which returns a block or ends the process, so callers here do not test for null.
// New nodes start unlinked; the append functions hand them to a list, and releasing an owner frees
// what hangs below it. EPDInitNameTables must run before any lookup by code, because the name
// tables hold null until then. The token list and the pending limit fault are shared by the whole
// process.
const char* epdsostrv[kEPDOpcodeCount];
const char* refcomstrv[kRefcomCount];
const char* refreqstrv[kRefreqCount];

EPDToken* head_tknptr = nullptr;
EPDToken* tail_tknptr = nullptr;

namespace {

// Keeps the caller's pointer, not a copy, so a name given to EPDLimitFault must stay valid until
// the fault is cleared; a string literal does.
const char* limit_fault = nullptr;

// The block is raw memory and no constructor runs, so each caller must set every field before the
// record is used.
template <typename T>
T* Grab() {
  return static_cast<T*>(EPDMemoryGrab(sizeof(T)));
}

// Generic unlink from a doubly linked list kept by first and last pointers.
template <typename T>
void Unthread(T*& head, T*& tail, T* node) {
  // A null prev marks the first node and a null next the last, so those cases move head or tail
  // instead. The node must belong to the list given, or the wrong ends are changed.
  if (node->prev)
    node->prev->next = node->next;
  else
    head = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    tail = node->prev;
  node->prev = node->next = nullptr;
}

// Overwrites both links of the node, so a node still in another list must be unthreaded first.
template <typename T>
void Thread(T*& head, T*& tail, T* node) {
  node->prev = tail;
  node->next = nullptr;
  if (tail)
    tail->next = node;
  else
    head = node;
  tail = node;
}

}  // namespace

void* EPDMemoryGrab(size_t size) {
  // malloc(0) may return null, which would look like a failed allocation and end the process;
  // asking for one byte avoids that.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (!block) EPDFatal("EPDMemoryGrab");
  return block;
}

void EPDMemoryFree(void* block) {
  if (block) std::free(block);
}

void EPDFatal(const char* name) {
  std::fprintf(stderr, "EPD Fatal error: %s.\n", name);
  std::exit(1);
}

void EPDSwitchFault(const char* name) {
  std::fprintf(stderr, "Switch fault detected.\n");
  EPDFatal(name);
}

void EPDLimitFault(const char* name) {
  // While a fault is pending, later ones are neither stored nor printed, so a loop that keeps
  // hitting a limit reports it once.
  if (limit_fault) return;
  limit_fault = name;
  std::fprintf(stderr, "EPD error: %s.\n", name);
}

const char* EPDLimitFaultText() { return limit_fault; }

void EPDLimitFaultClear() { limit_fault = nullptr; }

char* EPDStringGrab(const char* s) {
  const size_t n = std::strlen(s);
  char* copy = static_cast<char*>(EPDMemoryGrab(n + 1));
  std::memcpy(copy, s, n + 1);
  return copy;
}

// The old pointer is dead after the call, so the caller must go on with the result. Each call
// copies the whole string.
char* EPDStringAppendChar(char* s, char c) {
  const size_t n = std::strlen(s);
  char* r = static_cast<char*>(EPDMemoryGrab(n + 2));
  std::memcpy(r, s, n);
  r[n] = c;
  r[n + 1] = '\0';
  EPDMemoryFree(s);
  return r;
}

char* EPDStringAppendStr(char* s, const char* t) {
  const size_t n = std::strlen(s), m = std::strlen(t);
  char* r = static_cast<char*>(EPDMemoryGrab(n + m + 1));
  std::memcpy(r, s, n);
  std::memcpy(r + n, t, m + 1);
  EPDMemoryFree(s);
  return r;
}

// The source must not lie inside the text's own buffer, since growing frees that buffer before the
// new bytes are copied.
void EPDTextAppend(EPDText* t, const char* s, size_t n) {
  // The extra 1 is the terminator. With capacity 128 and length 100, 27 more bytes still fit; 28
  // make the buffer grow to 256.
  if (t->length + n + 1 > t->capacity) {
    size_t capacity = t->capacity ? t->capacity * 2 : 128;
    while (capacity < t->length + n + 1) capacity *= 2;
    char* grown = static_cast<char*>(EPDMemoryGrab(capacity));
    if (t->length) std::memcpy(grown, t->data, t->length);
    EPDMemoryFree(t->data);
    t->data = grown;
    t->capacity = capacity;
  }
  std::memcpy(t->data + t->length, s, n);
  t->length += n;
  t->data[t->length] = '\0';
}

void EPDTextAppendStr(EPDText* t, const char* s) { EPDTextAppend(t, s, std::strlen(s)); }

void EPDTextAppendChar(EPDText* t, char c) { EPDTextAppend(t, &c, 1); }

char* EPDTextRelease(EPDText* t) {
  // A builder that never received anything has no buffer; the empty append creates one holding
  // just the terminator.
  if (!t->data) EPDTextAppend(t, "", 0);
  char* text = t->data;
  *t = EPDText{};
  return text;
}

EPDOperand* EPDNewEOV() {
  EPDOperand* eov = Grab<EPDOperand>();
  eov->kind = kEOVFresh;
  eov->text = nullptr;
  eov->prev = eov->next = nullptr;
  return eov;
}

EPDOperation* EPDNewEOP() {
  EPDOperation* eop = Grab<EPDOperation>();
  eop->opcode = nullptr;
  eop->head_eov = eop->tail_eov = nullptr;
  eop->prev = eop->next = nullptr;
  return eop;
}

EPDRecord* EPDNewEPD() {
  EPDRecord* epd = Grab<EPDRecord>();
  // Both nibbles of 0xCC are 12, the vacant code, so all 64 squares start empty.
  std::memset(epd->board, 0xCC, sizeof epd->board);
  epd->actc = 2;
  epd->cast = 0;
  epd->epsq = -1;
  epd->head_eop = epd->tail_eop = nullptr;
  return epd;
}

EPDOperand* EPDCreateEOVSym(const char* text) {
  EPDOperand* eov = EPDNewEOV();
  eov->kind = kEOVSymbol;
  eov->text = EPDStringGrab(text);
  return eov;
}

// Counts such as "acn" pass 32 bits on long analyses, so the value is 64-bit.
EPDOperand* EPDCreateEOVInt(int64_t value) {
  // The longest value, -9223372036854775808, takes 20 characters and a terminator, which fits in
  // 24.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  return EPDCreateEOVSym(text);
}

EPDOperation* EPDCreateEOP(const char* opcode) {
  EPDOperation* eop = EPDNewEOP();
  eop->opcode = EPDStringGrab(opcode);
  return eop;
}

EPDOperation* EPDCreateEOPCode(int16_t code) { return EPDCreateEOP(epdsostrv[code]); }

EPDOperand* EPDCloneEOV(const EPDOperand* eov) {
  EPDOperand* copy = EPDNewEOV();
  copy->kind = eov->kind;
  if (eov->text) copy->text = EPDStringGrab(eov->text);
  return copy;
}

EPDOperation* EPDCloneEOP(const EPDOperation* eop) {
  EPDOperation* copy = EPDNewEOP();
  if (eop->opcode) copy->opcode = EPDStringGrab(eop->opcode);
  for (const EPDOperand* eov = eop->head_eov; eov; eov = eov->next)
    EPDAppendEOV(copy, EPDCloneEOV(eov));
  return copy;
}

// Copies the position fields only; the operations stay behind and the copy starts with an empty
// list.
EPDRecord* EPDCloneEPDBase(const EPDRecord* epd) {
  EPDRecord* copy = EPDNewEPD();
  std::memcpy(copy->board, epd->board, sizeof copy->board);
  copy->actc = epd->actc;
  copy->cast = epd->cast;
  copy->epsq = epd->epsq;
  return copy;
}

void EPDAppendEOV(EPDOperation* eop, EPDOperand* eov) { Thread(eop->head_eov, eop->tail_eov, eov); }

void EPDAppendEOP(EPDRecord* epd, EPDOperation* eop) { Thread(epd->head_eop, epd->tail_eop, eop); }

// Returns the first exact, case-sensitive match in list order. The null test is for operations
// fresh from EPDNewEOP.
EPDOperation* EPDLocateEOP(EPDRecord* epd, const char* opcode) {
  for (EPDOperation* eop = epd->head_eop; eop; eop = eop->next)
    if (eop->opcode && std::strcmp(eop->opcode, opcode) == 0) return eop;
  return nullptr;
}

EPDOperation* EPDLocateEOPCode(EPDRecord* epd, int16_t code) {
  return EPDLocateEOP(epd, epdsostrv[code]);
}

EPDOperand* EPDLocateEOV(EPDOperation* eop, const char* text) {
  for (EPDOperand* eov = eop->head_eov; eov; eov = eov->next)
    if (eov->text && std::strcmp(eov->text, text) == 0) return eov;
  return nullptr;
}

// The old text is freed before the new one is copied, so the argument must not point into the
// operand's own text. The kind is left as it was.
void EPDReplaceEOVStr(EPDOperand* eov, const char* text) {
  EPDMemoryFree(eov->text);
  eov->text = text ? EPDStringGrab(text) : nullptr;
}

void EPDUnthreadEOP(EPDRecord* epd, EPDOperation* eop) {
  Unthread(epd->head_eop, epd->tail_eop, eop);
}

// Removes the first match only. Unlinking comes before release, or the neighbours would keep
// pointers to freed memory.
void EPDDropIfLocEOPCode(EPDRecord* epd, int16_t code) {
  EPDOperation* eop = EPDLocateEOPCode(epd, code);
  if (!eop) return;
  EPDUnthreadEOP(epd, eop);
  EPDReleaseEOP(eop);
}

void EPDReleaseEOV(EPDOperand* eov) {
  if (!eov) return;
  EPDMemoryFree(eov->text);
  EPDMemoryFree(eov);
}

void EPDReleaseEOP(EPDOperation* eop) {
  if (!eop) return;
  EPDMemoryFree(eop->opcode);
  EPDOperand* eov = eop->head_eov;
  while (eov) {
    // The link must be read before the operand is freed, as it lives in the same block.
    EPDOperand* next = eov->next;
    EPDReleaseEOV(eov);
    eov = next;
  }
  EPDMemoryFree(eop);
}

void EPDReleaseOperations(EPDRecord* epd) {
  if (!epd) return;
  EPDOperation* eop = epd->head_eop;
  while (eop) {
    EPDOperation* next = eop->next;
    EPDReleaseEOP(eop);
    eop = next;
  }
  // Clearing the ends leaves a valid empty list, so the record can take new operations.
  epd->head_eop = epd->tail_eop = nullptr;
}

void EPDReleaseEPD(EPDRecord* epd) {
  if (!epd) return;
  EPDReleaseOperations(epd);
  EPDMemoryFree(epd);
}

void EPDReleaseTokens() {
  while (tail_tknptr) {
    EPDToken* token = tail_tknptr;
    Unthread(head_tknptr, tail_tknptr, token);
    EPDMemoryFree(token->text);
    EPDMemoryFree(token);
  }
}

// The text needs no terminator: exactly length bytes are taken, so a slice of a longer line will
// do.
void EPDAppendToken(const char* text, size_t length) {
  EPDToken* token = Grab<EPDToken>();
  token->text = static_cast<char*>(EPDMemoryGrab(length + 1));
  std::memcpy(token->text, text, length);
  token->text[length] = '\0';
  Thread(head_tknptr, tail_tknptr, token);
}

int16_t EPDTokenCount() {
  int16_t n = 0;
  // The count stops at INT16_MAX instead of overflowing on a longer list.
  for (EPDToken* t = head_tknptr; t && n < INT16_MAX; t = t->next) n++;
  return n;
}

// Counts from zero, so 1 fetches the second token. Past the end gives null; a negative index gives
// the first token.
const char* EPDTokenFetch(int16_t n) {
  EPDToken* t = head_tknptr;
  for (int16_t i = 0; t && i < n; i++) t = t->next;
  return t ? t->text : nullptr;
}

const char* EPDFetchOpsym(int16_t code) { return epdsostrv[code]; }

const char* EPDFetchRefcomStr(int16_t code) { return refcomstrv[code]; }

const char* EPDFetchRefreqStr(int16_t code) { return refreqstrv[code]; }

int16_t EPDFetchRefcomIndex(const char* text) {
  for (int16_t i = 0; i < kRefcomCount; i++)
    if (std::strcmp(refcomstrv[i], text) == 0) return i;
  return -1;
}

// Only the first operand is looked at; -1 covers a missing record, operation, operand or text as
// well as an unknown word.
int16_t EPDExtractRefcomIndex(EPDRecord* epd) {
  if (!epd) return -1;
  EPDOperation* eop = EPDLocateEOPCode(epd, epdso_refcom);
  if (!eop || !eop->head_eov || !eop->head_eov->text) return -1;
  return EPDFetchRefcomIndex(eop->head_eov->text);
}

void EPDInitNameTables() {
  // The order must match EPDOpcode, since the enum value is the index: epdso_acn is 1 and finds
  // "acn". A new opcode goes in the same place in both.
  static const char* const kOpcodes[kEPDOpcodeCount] = {
      "acd",    "acn",    "acs",         "am",         "bm",         "c0",          "c1",   "c2",
      "c3",     "c4",     "c5",          "c6",         "c7",         "c8",          "c9",   "cc",
      "ce",     "dm",     "draw_accept", "draw_claim", "draw_offer", "draw_reject", "eco",  "fmvn",
      "hmvc",   "id",     "nic",         "noop",       "pm",         "ptp",         "pv",   "rc",
      "refcom", "refreq", "resign",      "sm",         "sv",         "tcgs",        "tcri", "tcsi",
      "ts",     "v0",     "v1",          "v2",         "v3",         "v4",          "v5",   "v6",
      "v7",     "v8",     "v9"};
  static const char* const kRefcom[kRefcomCount] = {"conclude", "disconnect", "execute", "fault",
                                                    "inform",   "respond",    "reset"};
  static const char* const kRefreq[kRefreqCount] = {"fault", "reply", "sign_on", "sign_off"};
  for (int i = 0; i < kEPDOpcodeCount; i++) epdsostrv[i] = kOpcodes[i];
  for (int i = 0; i < kRefcomCount; i++) refcomstrv[i] = kRefcom[i];
  for (int i = 0; i < kRefreqCount; i++) refreqstrv[i] = kRefreq[i];
}

bool EPDReadInteger(const char* text, int64_t lo, int64_t hi, int64_t* out) {
  const char* p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  // At least one digit is required, so an empty text or a lone sign fails here.
  if (*p < '0' || *p > '9') return false;
  // Accumulate toward the negative side, which holds one value more.
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; p++) {
    const int digit = *p - '0';
    // Tests before multiplying, so the step below cannot overflow. At -922337203685477580 a digit
    // 8 passes and gives INT64_MIN, while a digit 9 moves the bound to -922337203685477579 and is
    // refused.
    if (value < (INT64_MIN + digit) / 10) return false;
    value = value * 10 - digit;
  }
  if (*p) return false;
  if (!negative) {
    // Unsigned 9223372036854775808 reaches INT64_MIN, whose negation does not fit.
    if (value == INT64_MIN) return false;
    value = -value;
  }
  if (value < lo || value > hi) return false;
  *out = value;
  return true;
}
