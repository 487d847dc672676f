// Reader of compressed table files (".emd"): the header with its block table
// and code, and the decoding of one block at a time.
//
// A file cuts a table into blocks of 2^g bytes (8192 in table files), each
// compressed on its own with one static code of 1024 symbols (bytes and
// matches over 24 fixed distances), so any block decodes without the others.
// Nothing in a file is trusted: header fields are checked against the file's
// size, the bit reader never runs past a block, and a match that reaches
// before the block's first byte is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "egtb/huffman.h"

// Error codes: the kind in the low 8 bits, above it where the failure arose.
enum CompErrorKind : int {
  kCompReadError = 2,
  kCompOutOfMemory = 5,
  kCompBroken = 6,
  kCompBadArgument = 7,
};
constexpr int CompErrorCode(int kind, int where) { return (where << 8) | kind; }
constexpr int CompErrorKindOf(int code) { return code & 255; }

// The first 64 bytes of every file of this kind: a 60-character line (CR LF
// included) naming the writer, then four zero bytes.
constexpr int kCompSignatureSize = 64;
extern const char kCompSignature[kCompSignatureSize + 1];

constexpr int kCompDistances = 24;
constexpr int kCompFixedHeader = 80;  // bytes before the block checksums
constexpr int kCompMaxLog = 16;       // largest block size exponent
constexpr int kCompTableBlockLog = 13;
constexpr int kCompTableBlockSize = 1 << kCompTableBlockLog;
constexpr int kCompOutputSlack = 36;  // bytes a block buffer holds past its end

// One per compressed file, from registration to the next registration run.
struct decode_info {
  HuffmanTable table;
  int32_t distance[kCompDistances];       // bytes back, 1 .. 2^g
  std::unique_ptr<uint32_t[]> block_crc;  // decoded-bytes checksum per block, when checking
  // Block positions: one 64-bit offset per group of 16 blocks (and the end
  // after the last group), a delta per block from its group's start (blocks
  // 0-7 of a group) or back from the next group's start (blocks 8-15). The
  // deltas are 32-bit because the backward one of block 8 reaches 65536 when
  // its group's second half is stored whole, and more with larger blocks.
  std::unique_ptr<uint64_t[]> group_offset;
  std::unique_ptr<uint32_t[]> delta;
  int32_t log_block_size;
  int32_t block_size;
  int32_t last_block_size;  // decoded bytes of the last block
  int32_t block_count;
  int32_t check;  // compare block checksums
  int32_t valid;
};

// A decoder of one block, lent to one thread at a time.
struct decode_block {
  uint8_t* output;  // the caller's buffer: size bytes + kCompOutputSlack
  int32_t block_number;
  int32_t decoded_length;
  int32_t stored_length;
  std::unique_ptr<uint8_t[]> input;
  int32_t input_size;
  int32_t complete;  // the output holds the whole block
  int32_t valid;
};

// Bytes of decoders and decode blocks allocated (the "egtb" command reports it).
extern uint64_t cbEGTBCompBytes;

// Reads and checks the header of `file` (from its start). `check` also reads
// the block checksums, which comp_decode_and_check_crc then compares.
int comp_open_file(std::unique_ptr<decode_info>* info, std::FILE* file, int check);
int comp_alloc_block(std::unique_ptr<decode_block>* block, int size);
int comp_init_block(decode_block* block, int size, uint8_t* output);
// Reads the stored bytes of block n; a block stored whole is complete at once.
int comp_read_block(decode_block* block, const decode_info* info, std::FILE* file, int n);
// Decodes until `length` bytes (the whole block when `check`) are in the
// output; with `check` and checksums read, compares the block's checksum.
int comp_decode_and_check_crc(decode_block* block, const decode_info* info, int length, int check);
// File offset of block n, for n from 0 to the number of blocks (the end).
uint64_t calculate_offset(const decode_info* info, int n);
// Entries a compressed file holds: its decoded bytes / bytes per entry.
uint64_t comp_decoded_size(const decode_info* info);
