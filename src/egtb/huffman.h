// Canonical prefix codes of compressed table files: building the decode table
// from a list of code lengths, reading that list from a bit stream, and
// decoding one symbol.
//
// The decode table answers the next 13 bits with one lookup for every code of
// 13 bits or fewer (almost all of them); longer codes continue through a small
// binary tree, one bit per step.
#pragma once

#include <cstdint>

#include "egtb/bit_reader.h"

constexpr int kHuffmanSymbols = 1024;  // 256 literals and 24 x 32 matches
constexpr int kHuffmanDirectBits = 13;
constexpr int kHuffmanMaxLength = 31;  // lengths are below 32

struct HuffmanTable {
  // Codes of up to 13 bits: symbol * 32 + length. Longer codes: -(pair + 1),
  // the pair of tree entries chosen by the next bit.
  int16_t direct[1 << kHuffmanDirectBits];
  // Each entry: a symbol (>= 0) or -(pair + 1) again.
  int16_t tree[2 * kHuffmanSymbols];
};

// Builds the table for `count` symbols (at most 1024) from their code lengths.
// Taken are complete codes; one nonzero length, which must be 1 (that symbol,
// reading no bit); and all zeros (symbol 0, reading no bit). Returns false for
// anything else: a length of 32 or more, a lone length other than 1, a code
// that leaves part of the code space unused or overfills it.
bool huffman_decode_create(HuffmanTable* table, const uint8_t* lengths, int count);

// Reads the 1024 code lengths of a file's code (the empty-code bit, the two
// auxiliary codes in the short form, then the lengths and runs). False when a
// run passes the end of its list or an auxiliary code is not a valid code.
bool huffman_read_length(bitio_t* bits, uint8_t lengths[kHuffmanSymbols]);

inline int HuffmanDecodeSymbol(const HuffmanTable& table, bitio_t* bits) {
  const int entry = table.direct[bits->Peek(kHuffmanDirectBits)];
  if (entry >= 0) {
    bits->Skip(entry & 31);
    return entry >> 5;
  }
  bits->Skip(kHuffmanDirectBits);
  int pair = -entry - 1;
  for (;;) {
    const int next = table.tree[2 * pair + static_cast<int>(bits->Read(1))];
    if (next >= 0) return next;
    pair = -next - 1;
  }
}
