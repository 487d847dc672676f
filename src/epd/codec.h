// The EPD text form: the command-line tokenizer, the decoder of one EPD line
// into a record, the normaliser that puts operations (and the operands of
// "am" and "bm") in canonical order, the encoder, and small record builders.
//
// Canonical output: the four fields, then the operations sorted by opcode
// (byte order, stable), each " opcode operand...;", strings between double
// quotes. Decoding a canonical line and encoding it again gives the same text.
#pragma once

#include <cstdint>
#include <cstdio>

#include "epd/records.h"

// Replaces the kit's token list by the white-space separated words of line.
void EPDTokenize(const char* line);

// One EPD line as a new record, or null (printing nothing) when the line is
// not a valid record.
EPDRecord* EPDDecode(const char* line);
void EPDNormalize(EPDRecord* epd);
// Normalises epd in place and returns its line (no newline) as a heap string
// the caller frees with EPDMemoryFree.
char* EPDEncode(EPDRecord* epd);

EPDRecord* EPDSet(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq);
char* EPDGenBasic(const int16_t* board, int16_t actc, int16_t cast, int16_t epsq);
char* EPDGenBasicCurrent();
void EPDAddOpInt(EPDRecord* epd, int16_t code, int64_t value);
void EPDAddOpSym(EPDRecord* epd, int16_t code, const char* text);

// The kit's file readers take lines of at most this many bytes, newline and
// terminating NUL included.
constexpr int kEPDLineSize = 4096;

enum class EPDLineRead { kLine, kEnd, kTooLong };
// Reads one line into buffer (kEPDLineSize bytes). A line that does not fit is
// consumed to its end and refused as a whole (kTooLong), never handed out in
// pieces that would each look like a record.
EPDLineRead EPDReadLine(std::FILE* file, char* buffer);
