// SAN for the kit: one encoder that writes any of the common dialects from
// twelve variant options (all zero: canonical SAN), a strict decoder, and a
// flexible decoder that reads a dialect text by encoding the current legal
// list under every option combination that can matter until a text matches.
// A from-square/to-square text in lower case ("g1f3", "e7e8q") that names a
// legal move is that move, before any dialect is tried; in other letter cases
// ("G1F3") it is tried last.
//
// The move flags decide check, mate and disambiguation marks, so the list
// must come from EPDGenMoves for mate and stalemate marks to be present.
#pragma once

#include <cstdint>

#include "epd/kit_board.h"

constexpr int kSANSize = 16;  // at most 15 characters and a NUL
typedef char SAN[kSANSize];

struct EPDSANOptions {
  int16_t capture_mark;       // "x", none, ":", "*", "-"
  int16_t letter_case;        // as built, all lower case
  int16_t check_mark;         // "+", none, "ch"
  int16_t castling_form;      // "O-O", "0-0", "OO", "00", king move
  int16_t promotion_form;     // "=Q", "Q", "/Q", "(Q)"
  int16_t pawn_capture_form;  // target square, target file
  int16_t mate_mark;          // "#", none, "+", "++"
  int16_t ep_suffix;          // none, "ep"
  int16_t stalemate_mark;     // none, "="
  int16_t quiet_dash;         // none, "-" before a non-capture's target
  int16_t from_file;          // when needed, always, also when the rank is needed
  int16_t from_rank;          // when needed, always, also when the file is needed
};

void EPDSANEncodeAux(const EPDMove* m, SAN out, const EPDSANOptions& options);
void EPDSANEncode(const EPDMove* m, SAN out);
// A move of the current list, or null.
EPDMove* EPDSANDecodeAux(const char* text, int16_t strict);
EPDMove* EPDSANDecodeFlex(const char* text);
void EPDSortSAN();

// Appends to the encoder's buffer; a text past 15 characters is cut there
// and raises a limit fault.
void EPDSANEncodeChar(char ch);
void EPDSANEncodeStr(const char* s);
void EPDSANEncodeFile(int16_t sq);
void EPDSANEncodeSq(int16_t sq);
void EPDSANEncodeCI(int16_t index);

int16_t EPDEvaluateFile(char ch);
int16_t EPDEvaluateRank(char ch);
int16_t EPDEvaluatePiece(char ch);
int16_t EPDEvaluateColor(char ch);
int EPDCheckFile(char ch);
int EPDCheckRank(char ch);
int EPDCheckPiece(char ch);
int EPDCheckColor(char ch);
int EPDCICharEqual(char a, char b);
