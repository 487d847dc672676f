// A writer of compressed table files for the tests: the header with its block
// table, a canonical code built from the symbol counts, matches over the 24
// distances, blocks stored whole where coding does not pay. The reader is
// checked against it: every table it writes must decode to the bytes it was
// given, and the tests bend its output to make the edge cases.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "egtb/compressed.h"
#include "egtb/crc32.h"

namespace table_encoder {

// One symbol of a block: a byte (0-255) or a match (256 + slot * 32 + code)
// with its extra bits.
struct Token {
  int symbol;
  int extra_bits = 0;
  uint32_t extra = 0;
};

struct Options {
  int log_block = kCompTableBlockLog;
  bool matches = true;
  std::vector<int> raw_blocks;  // stored whole whatever coding would give
  std::array<int, kCompDistances> distances = {1,   2,   3,   4,   5,   6,    7,    8,
                                               12,  16,  24,  32,  48,  64,   96,   128,
                                               192, 256, 384, 512, 768, 1024, 2048, 4096};
  bool block_checksums = true;
};

class BitWriter {
 public:
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; i--) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (bits_ % 8));
      bits_++;
    }
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t bits_ = 0;
};

// Huffman code lengths for the counts (at most 31 bits: fine for the test data).
inline std::vector<uint8_t> CodeLengths(const std::vector<uint64_t>& counts) {
  const int n = static_cast<int>(counts.size());
  std::vector<uint8_t> lengths(counts.size(), 0);
  using Node = std::pair<uint64_t, int>;
  std::priority_queue<Node, std::vector<Node>, std::greater<Node>> queue;
  std::vector<int> parent;
  for (int s = 0; s < n; s++)
    if (counts[s]) {
      queue.push({counts[s], static_cast<int>(parent.size())});
      parent.push_back(-1);
      lengths[s] = 1;  // marks use; real length below
    }
  std::vector<int> leaf_of(parent.size());
  for (int s = 0, leaf = 0; s < n; s++)
    if (counts[s]) leaf_of[leaf++] = s;
  const size_t leaves = parent.size();
  if (leaves <= 1) return lengths;  // empty code, or one symbol of length 1
  while (queue.size() > 1) {
    const Node a = queue.top();
    queue.pop();
    const Node b = queue.top();
    queue.pop();
    const int node = static_cast<int>(parent.size());
    parent.push_back(-1);
    parent[a.second] = parent[b.second] = node;
    queue.push({a.first + b.first, node});
  }
  for (size_t leaf = 0; leaf < leaves; leaf++) {
    int depth = 0;
    for (int at = static_cast<int>(leaf); parent[at] >= 0; at = parent[at]) depth++;
    lengths[leaf_of[leaf]] = static_cast<uint8_t>(depth);
  }
  return lengths;
}

// Canonical codes (RFC 1951 3.2.2) of the lengths.
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  uint32_t count[33] = {}, next[33] = {};
  for (uint8_t len : lengths)
    if (len) count[len]++;
  uint32_t code = 0;
  for (int len = 1; len <= 32; len++) {
    code = (code + count[len - 1]) << 1;
    next[len] = code;
  }
  std::vector<uint32_t> codes(lengths.size(), 0);
  for (size_t s = 0; s < lengths.size(); s++)
    if (lengths[s]) codes[s] = next[lengths[s]]++;
  return codes;
}

// Whether the lengths make a code that reads bits (not empty, not one symbol).
inline bool ReadsBits(const std::vector<uint8_t>& lengths) {
  return std::count_if(lengths.begin(), lengths.end(), [](uint8_t l) { return l != 0; }) > 1;
}

inline void PutSymbol(BitWriter* out, const std::vector<uint8_t>& lengths,
                      const std::vector<uint32_t>& codes, int symbol) {
  if (ReadsBits(lengths)) out->Put(codes[symbol], lengths[symbol]);
}

// Match symbol and extra bits of a match of `length` bytes from distance slot `slot`.
inline Token MatchToken(int slot, int length) {
  Token t;
  if (length <= 15) {
    t.symbol = 256 + slot * 32 + (length - 1);
    return t;
  }
  int k = 1;
  while ((1 << (k + 1)) + 14 <= length) k++;
  t.symbol = 256 + slot * 32 + (k + 14);
  t.extra_bits = k;
  t.extra = static_cast<uint32_t>(length - ((1 << k) + 14));
  return t;
}

// Greedy matching over the distance slots; matches of 3 bytes or more are taken.
inline std::vector<Token> Tokenize(const uint8_t* data, int size, const Options& options) {
  std::vector<Token> tokens;
  for (int at = 0; at < size;) {
    int best_length = 0, best_slot = 0;
    if (options.matches)
      for (int slot = 0; slot < kCompDistances; slot++) {
        const int d = options.distances[slot];
        if (d > at) continue;
        int length = 0;
        while (at + length < size && data[at + length] == data[at + length - d]) length++;
        if (length > best_length) best_length = length, best_slot = slot;
      }
    if (best_length >= 3) {
      tokens.push_back(MatchToken(best_slot, best_length));
      at += best_length;
    } else {
      tokens.push_back(Token{data[at]});
      at++;
    }
  }
  return tokens;
}

inline void PutBigEndian(std::string* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out->push_back(static_cast<char>((v >> shift) & 255));
}

// The short form of the 128 auxiliary lengths: width 5, zeros grouped.
inline void PutShortLengths(BitWriter* out, const std::vector<uint8_t>& aux) {
  if (std::all_of(aux.begin(), aux.end(), [](uint8_t l) { return l == 0; })) {
    out->Put(1, 1);
    return;
  }
  out->Put(0, 1);
  out->Put(5, 5);
  for (size_t i = 0; i < aux.size();) {
    out->Put(aux[i], 5);
    if (aux[i] != 0) {
      i++;
      continue;
    }
    size_t zeros = 0;
    while (zeros < 15 && i + 1 + zeros < aux.size() && aux[i + 1 + zeros] == 0) zeros++;
    out->Put(static_cast<uint32_t>(zeros), 4);
    i += 1 + zeros;
  }
}

// Bit stream 2: the 1024 code lengths through the two auxiliary codes.
inline void PutCodeLengths(BitWriter* out, const std::vector<uint8_t>& lengths) {
  if (std::all_of(lengths.begin(), lengths.end(), [](uint8_t l) { return l == 0; })) {
    out->Put(1, 1);
    return;
  }
  out->Put(0, 1);
  struct Item {
    int a, b = -1, extra_bits = 0;
    uint32_t extra = 0;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < lengths.size();) {
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == lengths[i]) run++;
    if (run < 2) {
      items.push_back({lengths[i]});
      i++;
      continue;
    }
    Item item{32 + lengths[i]};
    const uint64_t count = run - 2;
    if (count < 32) {
      item.b = static_cast<int>(count);
    } else {
      int k = 0;
      while ((uint64_t{1} << (k + 1)) + 31 <= count) k++;
      item.b = 32 + k;
      item.extra_bits = k;
      item.extra = static_cast<uint32_t>(count - ((uint64_t{1} << k) + 31));
    }
    items.push_back(item);
    i += run;
  }
  std::vector<uint64_t> count_a(64, 0), count_b(64, 0);
  for (const Item& item : items) {
    count_a[item.a]++;
    if (item.b >= 0) count_b[item.b]++;
  }
  const auto len_a = CodeLengths(count_a), len_b = CodeLengths(count_b);
  std::vector<uint8_t> aux(len_a);
  aux.insert(aux.end(), len_b.begin(), len_b.end());
  PutShortLengths(out, aux);
  const auto code_a = CanonicalCodes(len_a), code_b = CanonicalCodes(len_b);
  for (const Item& item : items) {
    PutSymbol(out, len_a, code_a, item.a);
    if (item.b >= 0) {
      PutSymbol(out, len_b, code_b, item.b);
      out->Put(item.extra, item.extra_bits);
    }
  }
}

// Writes the file from the tokens of each block and the decoded bytes (needed
// for blocks stored whole and for the checksums).
inline std::string EncodeTokens(const std::vector<uint8_t>& data,
                                const std::vector<std::vector<Token>>& block_tokens,
                                const Options& options) {
  const int g = options.log_block;
  const uint32_t block_size = 1u << g;
  const size_t n = block_tokens.size();
  std::vector<uint64_t> counts(kHuffmanSymbols, 0);
  for (const auto& tokens : block_tokens)
    for (const Token& t : tokens) counts[t.symbol]++;
  const auto lengths = CodeLengths(counts);
  const auto codes = CanonicalCodes(lengths);

  std::vector<std::vector<uint8_t>> stored(n);
  std::vector<uint32_t> decoded_crc(n), stored_crc(n);
  uint32_t last_size = 0;
  for (size_t b = 0; b < n; b++) {
    const size_t start = b * block_size;
    const uint32_t size = static_cast<uint32_t>(std::min<size_t>(block_size, data.size() - start));
    if (b + 1 == n) last_size = size;
    BitWriter bits;
    for (const Token& t : block_tokens[b]) {
      PutSymbol(&bits, lengths, codes, t.symbol);
      bits.Put(t.extra, t.extra_bits);
    }
    std::vector<uint8_t> coded = bits.bytes();
    if (coded.empty()) coded.push_back(0);  // a block of one symbol reads no bits
    const bool raw = std::find(options.raw_blocks.begin(), options.raw_blocks.end(),
                               static_cast<int>(b)) != options.raw_blocks.end();
    if (raw || coded.size() >= size)
      stored[b].assign(data.begin() + static_cast<long>(start),
                       data.begin() + static_cast<long>(start + size));
    else
      stored[b] = coded;
    decoded_crc[b] = CRC32(0, data.data() + start, size);
    stored_crc[b] = CRC32(0, stored[b].data(), stored[b].size());
  }

  BitWriter table;
  for (size_t b = 0; b < n; b++)
    table.Put(static_cast<uint32_t>(stored[b].size()) & (block_size - 1), g);
  table.Put(last_size & (block_size - 1), g);
  for (int d : options.distances) table.Put(static_cast<uint32_t>(d) & (block_size - 1), g);
  BitWriter code;
  PutCodeLengths(&code, lengths);

  const uint32_t header_size = static_cast<uint32_t>(
      kCompFixedHeader + 8 * n + table.bytes().size() + code.bytes().size() + 4);
  std::string out(kCompSignature, kCompSignatureSize);
  PutBigEndian(&out, header_size);
  out.push_back(0);
  out.push_back(0);
  out.push_back(static_cast<char>(g));
  out.push_back(static_cast<char>(kCompDistances));
  PutBigEndian(&out, static_cast<uint32_t>(n));
  out.append("\x00\x40\x01\xF5", 4);
  for (size_t b = 0; b < n; b++) {
    PutBigEndian(&out, options.block_checksums ? decoded_crc[b] : 0);
    PutBigEndian(&out, options.block_checksums ? stored_crc[b] : 0);
  }
  out.append(table.bytes().begin(), table.bytes().end());
  out.append(code.bytes().begin(), code.bytes().end());
  PutBigEndian(&out, CRC32(0, reinterpret_cast<const uint8_t*>(out.data()), out.size()));
  for (const auto& s : stored) out.append(s.begin(), s.end());
  return out;
}

inline std::string Encode(const std::vector<uint8_t>& data, const Options& options = {}) {
  const size_t block_size = size_t{1} << options.log_block;
  std::vector<std::vector<Token>> blocks;
  for (size_t start = 0; start < data.size(); start += block_size) {
    const int size = static_cast<int>(std::min(block_size, data.size() - start));
    blocks.push_back(Tokenize(data.data() + start, size, options));
  }
  return EncodeTokens(data, blocks, options);
}

// Header length of an encoded file, and the checksum over it made right again
// after a test has changed a header byte.
inline uint32_t HeaderSize(const std::string& file) {
  uint32_t h = 0;
  for (int i = 64; i < 68; i++) h = (h << 8) | static_cast<uint8_t>(file[i]);
  return h;
}
inline void FixHeaderChecksum(std::string* file) {
  const uint32_t h = HeaderSize(*file);
  const uint32_t crc = CRC32(0, reinterpret_cast<const uint8_t*>(file->data()), h - 4);
  for (int i = 0; i < 4; i++) (*file)[h - 4 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 255);
}

}  // namespace table_encoder
