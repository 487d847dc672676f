// EPD text codec: tokenizer, decoder, normaliser, encoder and builders.
#include "epd/codec.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "epd/kit_board.h"

namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsOpcodeChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

const char* SkipSpace(const char* p) {
  while (*p && IsSpace(*p)) p++;
  return p;
}

int16_t PieceOfLetter(char c) {
  for (int16_t p = 0; p < 6; p++)
    if (std::toupper(static_cast<unsigned char>(c)) == ascpv[p]) return p;
  return -1;
}

// Packs two squares to a byte, the even one in the low nibble: square 5 goes to the high nibble of
// board[2]. The neighbour's nibble is kept; on an even square a cp above 15 would spill into it.
void SetSquare(EPDRecord* epd, int sq, int cp) {
  uint8_t& byte = epd->board[sq >> 1];
  if (sq & 1)
    byte = static_cast<uint8_t>((byte & 0x0F) | (cp << 4));
  else
    byte = static_cast<uint8_t>((byte & 0xF0) | cp);
}

int GetSquare(const EPDRecord* epd, int sq) {
  const uint8_t byte = epd->board[sq >> 1];
  return (sq & 1) ? byte >> 4 : byte & 0x0F;
}

// Field 1; returns the text after the field or null.
const char* DecodePlacement(EPDRecord* epd, const char* p) {
  int f = 0, r = 7;
  for (; *p && !IsSpace(*p); p++) {
    const char c = *p;
    if (c == '/') {
      // A rank must be filled exactly before the next begins, and no slash may follow the last
      // one, which keeps r at 0 or above.
      if (f != 8 || r == 0) return nullptr;
      f = 0;
      r--;
    } else if (c >= '1' && c <= '8') {
      const int d = c - '0';
      // Refuses a digit that runs past the h-file, so SetSquare stays within the rank: after "p4",
      // f is 5 and another "4" would make 9.
      if (f + d > 8) return nullptr;
      for (int i = 0; i < d; i++) SetSquare(epd, r * 8 + f + i, cp_v0);
      f += d;
    } else {
      const int16_t piece = PieceOfLetter(c);
      if (piece < 0 || f == 8) return nullptr;
      const int16_t colour = std::isupper(static_cast<unsigned char>(c)) ? c_w : c_b;
      SetSquare(epd, r * 8 + f, cv_cp_c_pv[colour][piece]);
      f++;
    }
  }
  if (f != 8 || r != 0 || !*p) return nullptr;
  return p;
}

// Operations until the end of the text; false on a syntax error.
bool DecodeOperations(EPDRecord* epd, const char* p) {
  // Each operation is an opcode, its operands and a closing ';'. Text that ends before the ';' is
  // an error, while an opcode with no operands passes because the inner loop then never runs.
  while (*p) {
    if (!IsOpcodeChar(*p)) return false;
    const char* start = p;
    while (IsOpcodeChar(*p)) p++;
    if (!*p) return false;
    EPDOperation* eop = EPDNewEOP();
    EPDAppendEOP(epd, eop);  // linked at once so a failure releases it
    eop->opcode = static_cast<char*>(EPDMemoryGrab(static_cast<size_t>(p - start) + 1));
    std::memcpy(eop->opcode, start, static_cast<size_t>(p - start));
    eop->opcode[p - start] = '\0';
    p = SkipSpace(p);
    if (!*p) return false;
    while (*p != ';') {
      EPDOperand* eov = EPDNewEOV();
      EPDAppendEOV(eop, eov);
      const char* text;
      size_t length;
      // A quoted string runs to the next quote, so spaces and ';' may stand inside it; there is no
      // escape for a quote. A symbol instead ends at white space or ';'.
      if (*p == '"') {
        text = ++p;
        while (*p && *p != '"') p++;
        if (!*p) return false;
        length = static_cast<size_t>(p - text);
        p++;
        eov->kind = kEOVString;
      } else {
        text = p;
        while (*p && !IsSpace(*p) && *p != ';') p++;
        if (!*p) return false;
        length = static_cast<size_t>(p - text);
        eov->kind = kEOVSymbol;
      }
      eov->text = static_cast<char*>(EPDMemoryGrab(length + 1));
      std::memcpy(eov->text, text, length);
      eov->text[length] = '\0';
      p = SkipSpace(p);
      if (!*p) return false;
    }
    p = SkipSpace(p + 1);
  }
  return true;
}

bool DecodeInto(EPDRecord* epd, const char* line) {
  const char* p = SkipSpace(line);
  if (!*p) return false;
  p = DecodePlacement(epd, p);
  if (!p) return false;
  p = SkipSpace(p);
  if (!*p) return false;

  if (*p == 'w' || *p == 'W')
    epd->actc = c_w;
  else if (*p == 'b' || *p == 'B')
    epd->actc = c_b;
  else
    return false;
  p++;
  if (!*p || !IsSpace(*p)) return false;
  p = SkipSpace(p);
  if (!*p) return false;

  epd->cast = 0;
  if (*p == '-') {
    p++;
  } else {
    // One pass tries the letters in this order, so each counts once: "Kq" gives 1 | 8 = 9, while
    // "qK" leaves the K unread and fails the white-space test below, as does an unknown letter.
    const char letters[4] = {'K', 'Q', 'k', 'q'};
    for (int i = 0; i < 4; i++)
      if (*p == letters[i]) {
        epd->cast = static_cast<int16_t>(epd->cast | (1 << i));
        p++;
      }
  }
  if (!*p || !IsSpace(*p)) return false;
  p = SkipSpace(p);
  if (!*p) return false;

  if (*p == '-') {
    epd->epsq = -1;
    p++;
  } else {
    const char file = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if (file < 'a' || file > 'h') return false;
    p++;
    if (*p < '1' || *p > '8') return false;
    // Squares count from a1 = 0 along the ranks: "e3" gives 2 * 8 + 4 = 20.
    epd->epsq = static_cast<int16_t>((*p - '1') * 8 + (file - 'a'));
    p++;
  }
  // The operations are optional, so a line may end right after the en passant field; a trailing
  // newline counts as white space and leaves nothing to decode.
  if (!*p) return true;
  if (!IsSpace(*p)) return false;
  return DecodeOperations(epd, SkipSpace(p));
}

// Swaps the contents of neighbours rather than relinking them, so the list's head and tail
// pointers stay right. Passes repeat until one makes no swap, so less must be strict: if equal
// keys counted as less, the loop would never end. A null head is left alone.
template <typename T, typename Less, typename Swap>
void BubbleSort(T* head, Less less, Swap swap) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (T* a = head; a && a->next; a = a->next)
      if (less(a->next, a)) {
        swap(a, a->next);
        swapped = true;
      }
  }
}

void SwapOperations(EPDOperation* a, EPDOperation* b) {
  std::swap(a->opcode, b->opcode);
  std::swap(a->head_eov, b->head_eov);
  std::swap(a->tail_eov, b->tail_eov);
}

void SwapOperands(EPDOperand* a, EPDOperand* b) {
  std::swap(a->kind, b->kind);
  std::swap(a->text, b->text);
}

// Takes over eov. An old operation of this code is dropped before the new one is appended, since
// dropping afterwards could remove the new one.
void AddOperation(EPDRecord* epd, int16_t code, EPDOperand* eov) {
  EPDOperation* eop = EPDCreateEOPCode(code);
  EPDAppendEOV(eop, eov);
  EPDDropIfLocEOPCode(epd, code);
  EPDAppendEOP(epd, eop);
}

}  // namespace

// Quotes mean nothing here: a quoted name with a space in it becomes two tokens.
void EPDTokenize(const char* line) {
  EPDReleaseTokens();
  const char* p = line;
  for (;;) {
    p = SkipSpace(p);
    if (!*p) break;
    const char* start = p;
    while (*p && !IsSpace(*p)) p++;
    EPDAppendToken(start, static_cast<size_t>(p - start));
  }
}

EPDRecord* EPDDecode(const char* line) {
  EPDRecord* epd = EPDNewEPD();
  if (!DecodeInto(epd, line)) {
    EPDReleaseEPD(epd);
    return nullptr;
  }
  EPDNormalize(epd);
  return epd;
}

void EPDNormalize(EPDRecord* epd) {
  // Bubble sorts keep equal keys in order; the strict comparison below keeps
  // that (a later equal opcode or operand never moves ahead).
  BubbleSort(
      epd->head_eop,
      [](const EPDOperation* a, const EPDOperation* b) {
        return std::strcmp(a->opcode, b->opcode) < 0;
      },
      SwapOperations);
  for (EPDOperation* eop = epd->head_eop; eop; eop = eop->next) {
    // The moves of "am" and "bm" form a set, so sorting them loses nothing; operands of other
    // opcodes keep their order, which carries meaning in a "pv" line.
    if (std::strcmp(eop->opcode, "am") != 0 && std::strcmp(eop->opcode, "bm") != 0) continue;
    BubbleSort(
        eop->head_eov,
        [](const EPDOperand* a, const EPDOperand* b) {
          return std::strcmp(a->text ? a->text : "", b->text ? b->text : "") < 0;
        },
        SwapOperands);
  }
}

char* EPDEncode(EPDRecord* epd) {
  EPDNormalize(epd);
  EPDText t;
  for (int r = 7; r >= 0; r--) {
    int run = 0;
    for (int f = 0; f < 8; f++) {
      const int cp = GetSquare(epd, r * 8 + f);
      // A nibble can hold codes above cp_v0; they count as empty too, so the piece tables below
      // are read only with codes under cp_v0.
      if (cp == cp_v0 || cp > cp_v0) {
        run++;
        continue;
      }
      // A run of empty squares is written as one digit, before the next man or at the rank's end:
      // a lone white pawn on the e-file gives "4P3".
      if (run) EPDTextAppendChar(&t, static_cast<char>('0' + run));
      run = 0;
      const char letter = ascpv[cv_p_cpv[cp]];
      EPDTextAppendChar(&t, cv_c_cpv[cp] == c_w ? letter : static_cast<char>(std::tolower(letter)));
    }
    if (run) EPDTextAppendChar(&t, static_cast<char>('0' + run));
    if (r) EPDTextAppendChar(&t, '/');
  }
  EPDTextAppendChar(&t, ' ');
  // A record never filled has no colour; it is written as White's.
  EPDTextAppendChar(&t, asccv[epd->actc == c_b ? c_b : c_w]);
  EPDTextAppendChar(&t, ' ');
  if (epd->cast == 0) EPDTextAppendChar(&t, '-');
  const char letters[4] = {'K', 'Q', 'k', 'q'};
  for (int i = 0; i < 4; i++)
    if (epd->cast & (1 << i)) EPDTextAppendChar(&t, letters[i]);
  EPDTextAppendChar(&t, ' ');
  // A value off the board is written as '-'; 20 gives file 4 and rank 2, thus "e3".
  if (epd->epsq < 0 || epd->epsq >= 64) {
    EPDTextAppendChar(&t, '-');
  } else {
    EPDTextAppendChar(&t, ascfv[epd->epsq & 7]);
    EPDTextAppendChar(&t, ascrv[epd->epsq >> 3]);
  }
  for (const EPDOperation* eop = epd->head_eop; eop; eop = eop->next) {
    EPDTextAppendChar(&t, ' ');
    EPDTextAppendStr(&t, eop->opcode);
    for (const EPDOperand* eov = eop->head_eov; eov; eov = eov->next) {
      EPDTextAppendChar(&t, ' ');
      switch (eov->kind) {
        case kEOVString:
          EPDTextAppendChar(&t, '"');
          EPDTextAppendStr(&t, eov->text);
          EPDTextAppendChar(&t, '"');
          break;
        case kEOVSymbol:
          EPDTextAppendStr(&t, eov->text);
          break;
        default:
          EPDSwitchFault("EPDEncode");
      }
    }
    EPDTextAppendChar(&t, ';');
  }
  return EPDTextRelease(&t);
}

EPDRecord* EPDSet(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq) {
  EPDRecord* epd = EPDNewEPD();
  EPDPackBoard(board, epd->board);
  epd->actc = actc;
  epd->cast = cast;
  epd->epsq = epsq;
  return epd;
}

char* EPDGenBasic(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq) {
  EPDRecord* epd = EPDSet(board, actc, cast, epsq);
  char* text = EPDEncode(epd);
  EPDReleaseEPD(epd);
  return text;
}

char* EPDGenBasicCurrent() { return EPDGenBasic(EPDboard, ese.actc, ese.cast, ese.epsq); }

void EPDAddOpInt(EPDRecord* epd, int16_t code, int64_t value) {
  AddOperation(epd, code, EPDCreateEOVInt(value));
}

void EPDAddOpSym(EPDRecord* epd, int16_t code, const char* text) {
  AddOperation(epd, code, EPDCreateEOVSym(text));
}

EPDLineRead EPDReadLine(std::FILE* file, char* buffer) {
  if (!std::fgets(buffer, kEPDLineSize, file)) return EPDLineRead::kEnd;
  const size_t n = std::strlen(buffer);
  // fgets stores at most 4095 characters here. A shorter text is taken as a whole line; at 4095
  // the last character must be the newline, otherwise the line is too long. The first test also
  // covers n == 0, where buffer[n - 1] would lie before the buffer.
  if (n + 1 < static_cast<size_t>(kEPDLineSize) || buffer[n - 1] == '\n') return EPDLineRead::kLine;
  // The buffer filled without a newline: skip the rest of this line. A file's
  // last line may end without a newline exactly at the limit; it is refused
  // too, as it would not fit with its newline.
  int c;
  while ((c = std::fgetc(file)) != EOF && c != '\n') {
  }
  buffer[0] = '\0';
  return EPDLineRead::kTooLong;
}
