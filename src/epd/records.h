// The EPD kit's memory records: a position with its operations (EPDRecord),
// an operation (EPDOperation) with its operands (EPDOperand), and the words of
// the current command line (EPDToken); their creation, linking, lookup and
// release, the kit's name tables, and its fault discipline.
//
// Every record is its own heap block and every text its own heap copy, so a
// caller keeps what it passes in. Lists are doubly linked with first and last
// pointers. The kit is used from the command thread only.
//
// Faults come in two kinds. A failed allocation ends the process
// (EPDFatal), as nothing sensible can go on without memory. An exhausted limit
// that user input can reach (a deep enumeration, a long variation, a full move
// tree) must not end the engine: EPDLimitFault records it, the operation that
// met it backs out, and the EPD command that was running fails.
#pragma once

#include <cstddef>
#include <cstdint>

struct EPDToken {
  char* text;
  EPDToken* prev;
  EPDToken* next;
};

// Operand kinds: a string is written between double quotes, a symbol bare.
constexpr int16_t kEOVFresh = -1;
constexpr int16_t kEOVString = 0;
constexpr int16_t kEOVSymbol = 1;

struct EPDOperand {
  int16_t kind;
  char* text;  // without quotes; null only while fresh
  EPDOperand* prev;
  EPDOperand* next;
};

struct EPDOperation {
  char* opcode;
  EPDOperand* head_eov;
  EPDOperand* tail_eov;
  EPDOperation* prev;
  EPDOperation* next;
};

// The board packs two squares a byte: square 2i in the low nibble of byte i,
// square 2i + 1 in the high one; each nibble a colour-piece code (12 vacant).
constexpr int kPackedBoardSize = 32;

struct EPDRecord {
  uint8_t board[kPackedBoardSize];
  int16_t actc;  // 0 white, 1 black, 2 none yet
  int16_t cast;  // 1 K, 2 Q, 4 k, 8 q
  int16_t epsq;  // -1 none
  EPDOperation* head_eop;
  EPDOperation* tail_eop;
};

// Opcodes the kit knows by number, in alphabetical order.
enum EPDOpcode : int16_t {
  epdso_acd,
  epdso_acn,
  epdso_acs,
  epdso_am,
  epdso_bm,
  epdso_c0,
  epdso_c1,
  epdso_c2,
  epdso_c3,
  epdso_c4,
  epdso_c5,
  epdso_c6,
  epdso_c7,
  epdso_c8,
  epdso_c9,
  epdso_cc,
  epdso_ce,
  epdso_dm,
  epdso_draw_accept,
  epdso_draw_claim,
  epdso_draw_offer,
  epdso_draw_reject,
  epdso_eco,
  epdso_fmvn,
  epdso_hmvc,
  epdso_id,
  epdso_nic,
  epdso_noop,
  epdso_pm,
  epdso_ptp,
  epdso_pv,
  epdso_rc,
  epdso_refcom,
  epdso_refreq,
  epdso_resign,
  epdso_sm,
  epdso_sv,
  epdso_tcgs,
  epdso_tcri,
  epdso_tcsi,
  epdso_ts,
  epdso_v0,
  epdso_v1,
  epdso_v2,
  epdso_v3,
  epdso_v4,
  epdso_v5,
  epdso_v6,
  epdso_v7,
  epdso_v8,
  epdso_v9,
  kEPDOpcodeCount
};
constexpr int kRefcomCount = 7;
constexpr int kRefreqCount = 4;

extern const char* epdsostrv[kEPDOpcodeCount];
extern const char* refcomstrv[kRefcomCount];
extern const char* refreqstrv[kRefreqCount];

// The token list of the last line given to EPDTokenize.
extern EPDToken* head_tknptr;
extern EPDToken* tail_tknptr;

// Memory and faults.
void* EPDMemoryGrab(size_t size);
void EPDMemoryFree(void* block);
[[noreturn]] void EPDFatal(const char* name);
[[noreturn]] void EPDSwitchFault(const char* name);
// Records an exhausted limit (the first one since the last clear wins) and
// tells standard error; the operation that meets it backs out.
void EPDLimitFault(const char* name);
// The recorded limit fault's text, or null when none is pending.
const char* EPDLimitFaultText();
void EPDLimitFaultClear();

// Strings (heap copies; the append operations free their first argument).
char* EPDStringGrab(const char* s);
char* EPDStringAppendChar(char* s, char c);
char* EPDStringAppendStr(char* s, const char* t);

// A growing heap text for builders that write many pieces (encoded lines,
// PGN): one copy per doubling instead of one per character.
struct EPDText {
  char* data = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};
void EPDTextAppend(EPDText* t, const char* s, size_t n);
void EPDTextAppendStr(EPDText* t, const char* s);
void EPDTextAppendChar(EPDText* t, char c);
// Hands over the text as a heap string owned by the caller (never null).
char* EPDTextRelease(EPDText* t);

// Creation.
EPDOperand* EPDNewEOV();
EPDOperation* EPDNewEOP();
EPDRecord* EPDNewEPD();
EPDOperand* EPDCreateEOVSym(const char* text);
EPDOperand* EPDCreateEOVInt(int64_t value);
EPDOperation* EPDCreateEOP(const char* opcode);
EPDOperation* EPDCreateEOPCode(int16_t code);
EPDOperand* EPDCloneEOV(const EPDOperand* eov);
EPDOperation* EPDCloneEOP(const EPDOperation* eop);
EPDRecord* EPDCloneEPDBase(const EPDRecord* epd);

// Linking and lookup.
void EPDAppendEOV(EPDOperation* eop, EPDOperand* eov);
void EPDAppendEOP(EPDRecord* epd, EPDOperation* eop);
EPDOperation* EPDLocateEOP(EPDRecord* epd, const char* opcode);
EPDOperation* EPDLocateEOPCode(EPDRecord* epd, int16_t code);
EPDOperand* EPDLocateEOV(EPDOperation* eop, const char* text);
void EPDReplaceEOVStr(EPDOperand* eov, const char* text);
void EPDDropIfLocEOPCode(EPDRecord* epd, int16_t code);
// Unlinks an operation from its record (it is not released).
void EPDUnthreadEOP(EPDRecord* epd, EPDOperation* eop);

// Release (null does nothing).
void EPDReleaseEOV(EPDOperand* eov);
void EPDReleaseEOP(EPDOperation* eop);
void EPDReleaseOperations(EPDRecord* epd);
void EPDReleaseEPD(EPDRecord* epd);

// Tokens and name tables.
void EPDReleaseTokens();
void EPDAppendToken(const char* text, size_t length);
int16_t EPDTokenCount();
const char* EPDTokenFetch(int16_t n);
const char* EPDFetchOpsym(int16_t code);
const char* EPDFetchRefcomStr(int16_t code);
const char* EPDFetchRefreqStr(int16_t code);
int16_t EPDFetchRefcomIndex(const char* text);
int16_t EPDExtractRefcomIndex(EPDRecord* epd);

// Fills the name tables (part of the kit's start-up).
void EPDInitNameTables();

// Reads a decimal integer (optional sign, digits only, nothing after) that
// lies within [lo, hi]; false, with *out untouched, for anything else,
// overflow included.
bool EPDReadInteger(const char* text, int64_t lo, int64_t hi, int64_t* out);
