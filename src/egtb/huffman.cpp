#include "egtb/huffman.h"

#include <cstring>

namespace {

constexpr int kAuxSymbols = 64;      // each auxiliary code of the length list
constexpr int kLengthLiterals = 32;  // symbols below this are a length; above, a run

}  // namespace

bool huffman_decode_create(HuffmanTable* table, const uint8_t* lengths, int count) {
  if (count <= 0 || count > kHuffmanSymbols) return false;
  int used = 0, lone = -1;
  int per_length[kHuffmanMaxLength + 1] = {};
  for (int s = 0; s < count; s++) {
    if (lengths[s] > kHuffmanMaxLength) return false;
    if (lengths[s] == 0) continue;
    per_length[lengths[s]]++;
    used++;
    lone = s;
  }
  std::memset(table->tree, 0, sizeof table->tree);
  std::memset(table->direct, 0, sizeof table->direct);
  if (used <= 1) {
    // No code at all decodes as symbol 0; a single code must be one bit long
    // and is read as no bit at all.
    if (used == 1 && lengths[lone] != 1) return false;
    const int16_t entry = static_cast<int16_t>((used ? lone : 0) * 32);
    for (auto& e : table->direct) e = entry;
    return true;
  }
  // Kraft sum in units of 2^-31: the code must fill its space exactly.
  uint64_t space = 0;
  for (int len = 1; len <= kHuffmanMaxLength; len++)
    space += static_cast<uint64_t>(per_length[len]) << (kHuffmanMaxLength - len);
  if (space != uint64_t{1} << kHuffmanMaxLength) return false;

  // First code of each length (RFC 1951 3.2.2).
  uint32_t next_code[kHuffmanMaxLength + 2] = {};
  uint32_t code = 0;
  for (int len = 1; len <= kHuffmanMaxLength; len++) {
    code = (code + static_cast<uint32_t>(per_length[len - 1])) << 1;
    next_code[len] = code;
  }
  int pairs = 0;
  for (int s = 0; s < count; s++) {
    const int len = lengths[s];
    if (len == 0) continue;
    const uint32_t c = next_code[len]++;
    if (len <= kHuffmanDirectBits) {
      const uint32_t first = c << (kHuffmanDirectBits - len);
      const uint32_t span = 1u << (kHuffmanDirectBits - len);
      for (uint32_t i = 0; i < span; i++)
        table->direct[first + i] = static_cast<int16_t>(s * 32 + len);
      continue;
    }
    // A longer code: its first 13 bits pick a direct entry, the rest walk pairs.
    int16_t* slot = &table->direct[c >> (len - kHuffmanDirectBits)];
    for (int bit = len - kHuffmanDirectBits - 1; bit >= 0; bit--) {
      if (*slot >= 0) {
        // A complete code cannot need more pairs than it has symbols.
        if (pairs >= kHuffmanSymbols) return false;
        *slot = static_cast<int16_t>(-(pairs + 1));
        table->tree[2 * pairs] = table->tree[2 * pairs + 1] = 0;
        pairs++;
      }
      slot = &table->tree[2 * (-*slot - 1) + ((c >> bit) & 1)];
    }
    *slot = static_cast<int16_t>(s);
  }
  return true;
}

namespace {

// The short form of the 128 auxiliary lengths: one bit for "all zero", else a
// width, then numbers of that width, each zero followed by 4 bits of further zeros.
bool ReadShortLengths(bitio_t* bits, uint8_t* lengths, int count) {
  std::memset(lengths, 0, static_cast<size_t>(count));
  if (bits->Read(1)) return true;
  const int width = static_cast<int>(bits->Read(5));
  for (int i = 0; i < count;) {
    const uint32_t value = bits->Read(width);
    if (value > kHuffmanMaxLength) return false;
    lengths[i++] = static_cast<uint8_t>(value);
    if (value == 0) {
      const int zeros = static_cast<int>(bits->Read(4));
      if (i + zeros > count) return false;
      i += zeros;  // already zero
    }
  }
  return !bits->Overrun();
}

}  // namespace

bool huffman_read_length(bitio_t* bits, uint8_t lengths[kHuffmanSymbols]) {
  std::memset(lengths, 0, kHuffmanSymbols);
  if (bits->Read(1)) return true;
  uint8_t aux[2 * kAuxSymbols];
  if (!ReadShortLengths(bits, aux, 2 * kAuxSymbols)) return false;
  static thread_local HuffmanTable code_a, code_b;
  if (!huffman_decode_create(&code_a, aux, kAuxSymbols)) return false;
  if (!huffman_decode_create(&code_b, aux + kAuxSymbols, kAuxSymbols)) return false;
  for (int i = 0; i < kHuffmanSymbols;) {
    const int a = HuffmanDecodeSymbol(code_a, bits);
    if (a < kLengthLiterals) {
      lengths[i++] = static_cast<uint8_t>(a);
    } else {
      const int b = HuffmanDecodeSymbol(code_b, bits);
      uint64_t run = static_cast<uint64_t>(b);
      if (b >= kLengthLiterals) {
        const int k = b - kLengthLiterals;
        run = (uint64_t{1} << k) + 31 + bits->Read(k);
      }
      run += 2;
      if (i + run > kHuffmanSymbols) return false;
      std::memset(lengths + i, a - kLengthLiterals, static_cast<size_t>(run));
      i += static_cast<int>(run);
    }
    if (bits->Overrun()) return false;
  }
  return true;
}
