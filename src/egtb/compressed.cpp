/*
 * Turns a compressed table file into decoded blocks, in two stages. Opening reads the header once,
 * checks it, and builds a decode_info holding the block positions, the match distances and the
 * decoding table; the later calls only read it. Each block then goes through a decode_block in a
 * fixed order: comp_init_block attaches the output buffer, comp_read_block fetches the stored
 * bytes, and comp_decode_and_check_crc expands them. Functions that can fail return 0 or a code
 * that joins the kind of error with the place it arose.
 */
#include "egtb/compressed.h"

#include <cstring>
#include <new>

#include "egtb/crc32.h"

// The text ends with three written zeros, and the literal's own terminator is the fourth, so a
// comparison over 64 bytes covers all of them.
const char kCompSignature[kCompSignatureSize + 1] =
    "Bramik endgame table blocks: static Huffman, 24 distances.\r\n\0\0\0";
static_assert(sizeof "Bramik endgame table blocks: static Huffman, 24 distances.\r\n" - 1 == 60);

uint64_t cbEGTBCompBytes = 0;

namespace {

// Where a failure arose, the bits above an error's kind.
enum Where : int {
  // Numbering starts at 1 and follows the order of the list, so a name inserted in the middle
  // changes the codes of all after it. Example: kOpenFields is 4, and with kCompBroken (6) it
  // gives 4 * 256 + 6 = 1030.
  kOpenArgument = 1,
  kOpenFirstBytes,
  kOpenSignature,
  kOpenFields,
  kOpenHeaderMemory,
  kOpenHeaderRead,
  kOpenHeaderChecksum,
  kOpenInfoMemory,
  kOpenLengths,
  kOpenCode,
  kOpenBlockTable,
  kOpenFileSize,
  kAllocMemory,
  kInitArgument,
  kReadArgument,
  kReadSeek,
  kReadShort,
  kDecodeArgument,
  kDecodeStream,
  kDecodeDistance,
  kDecodeChecksum,
};

constexpr uint8_t kFormatMark[4] = {0x00, 0x40, 0x01, 0xF5};
constexpr int kDistanceSlotBits = 5;  // a match symbol: slot * 32 + length code
constexpr int kShortMatchCodes = 15;  // length codes 0-14 are lengths 1-15

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The size of an open file in bytes, or -1; the position is left at the start.
int64_t FileSize(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

// Gives null instead of throwing when memory runs out, so callers must test the result. The
// elements are not initialised and must be written before they are read.
template <typename T>
std::unique_ptr<T[]> NewArray(uint64_t count) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

}  // namespace

// Everything is built in local owners and handed to *result only at the end, so a failure frees
// the partial work and leaves *result and the byte total as they were. The file stays open and
// remains the caller's.
int comp_open_file(std::unique_ptr<decode_info>* result, std::FILE* file, int check) {
  if (!result || !file) return CompErrorCode(kCompBadArgument, kOpenArgument);
  CRC32_init();
  const int64_t file_size = FileSize(file);
  uint8_t fixed[kCompFixedHeader];
  if (file_size < 0 || std::fread(fixed, 1, sizeof fixed, file) != sizeof fixed)
    return CompErrorCode(kCompReadError, kOpenFirstBytes);
  if (std::memcmp(fixed, kCompSignature, kCompSignatureSize) != 0)
    return CompErrorCode(kCompReadError, kOpenSignature);
  // Read as signed, so a size of 2^31 or more turns negative and fails the lower limit below.
  const int64_t header_size = static_cast<int32_t>(BigEndian32(fixed + 64));
  const int log_block = fixed[70];
  const uint64_t blocks = BigEndian32(fixed + 72);
  if (header_size <= 83 || log_block > kCompMaxLog || fixed[71] != kCompDistances ||
      std::memcmp(fixed + 76, kFormatMark, 4) != 0 || blocks == 0)
    return CompErrorCode(kCompBroken, kOpenFields);
  // The block checksums and the block table must lie inside the header.
  const uint64_t table_start = kCompFixedHeader + 8 * blocks;
  // The block table is a bit stream rounded up to whole bytes. With 100 blocks and g = 13 it
  // starts at 80 + 800 = 880, takes (125 * 13 + 7) / 8 = 204 bytes, and the code starts at 1084.
  // The sums are 64-bit, so a huge block count cannot wrap round and pass the test; one that
  // passes also fits the int32_t block_count.
  const uint64_t code_start = table_start + ((blocks + 1 + kCompDistances) * log_block + 7) / 8;
  if (code_start > static_cast<uint64_t>(header_size) - 4)
    return CompErrorCode(kCompBroken, kOpenFields);
  // Tested before the allocation, so a false header size cannot ask for more memory than the file
  // has bytes.
  if (header_size > file_size) return CompErrorCode(kCompReadError, kOpenHeaderRead);

  auto header = NewArray<uint8_t>(static_cast<uint64_t>(header_size));
  if (!header) return CompErrorCode(kCompOutOfMemory, kOpenHeaderMemory);
  std::memcpy(header.get(), fixed, sizeof fixed);
  const size_t rest = static_cast<size_t>(header_size) - sizeof fixed;
  if (std::fread(header.get() + sizeof fixed, 1, rest, file) != rest)
    return CompErrorCode(kCompReadError, kOpenHeaderRead);
  // The header's last four bytes hold its checksum and are not part of the sum.
  const size_t summed = static_cast<size_t>(header_size) - 4;
  if (CRC32(0, header.get(), summed) != BigEndian32(header.get() + summed))
    return CompErrorCode(kCompBroken, kOpenHeaderChecksum);

  auto lengths = NewArray<uint32_t>(blocks + 1);
  std::unique_ptr<decode_info> info(new (std::nothrow) decode_info());
  const uint64_t groups = (blocks + 15) / 16;
  if (!lengths || !info) return CompErrorCode(kCompOutOfMemory, kOpenInfoMemory);
  info->group_offset = NewArray<uint64_t>(groups + 2);
  info->delta = NewArray<uint32_t>(blocks + 1);
  if (check) info->block_crc = NewArray<uint32_t>(blocks);
  if (!info->group_offset || !info->delta || (check && !info->block_crc))
    return CompErrorCode(kCompOutOfMemory, kOpenInfoMemory);
  // Each block has 8 bytes here, of which the first four are kept as its checksum.
  if (check)
    for (uint64_t i = 0; i < blocks; i++)
      info->block_crc[i] = BigEndian32(header.get() + kCompFixedHeader + 8 * i);

  // Bit stream 1: stored lengths, the last block's decoded length, distances.
  const uint32_t full = 1u << log_block;
  bitio_t bits;
  bits.Start(header.get() + table_start, static_cast<size_t>(code_start - table_start));
  for (uint64_t i = 0; i <= blocks; i++) {
    const uint32_t v = bits.Read(log_block);
    // A full length of 2^g does not fit in g bits and is stored as 0: with g = 13, 0 means 8192.
    // No length is therefore ever zero.
    lengths[i] = v ? v : full;
  }
  for (int d = 0; d < kCompDistances; d++) {
    const uint32_t v = bits.Read(log_block);
    info->distance[d] = static_cast<int32_t>(v ? v : full);
  }
  // The extra entry carried the last block's decoded length, not a stored one. It is cleared so
  // that the running sum below ends exactly at the end of the last block.
  info->last_block_size = static_cast<int32_t>(lengths[blocks]);
  lengths[blocks] = 0;

  // Bit stream 2: the code.
  uint8_t code_lengths[kHuffmanSymbols];
  bits.Start(header.get() + code_start, static_cast<size_t>(summed - code_start));
  if (!huffman_read_length(&bits, code_lengths)) return CompErrorCode(kCompBroken, kOpenLengths);
  if (!huffman_decode_create(&info->table, code_lengths, kHuffmanSymbols))
    return CompErrorCode(kCompBroken, kOpenCode);

  // Block positions, checked in 64 bits against the file's size.
  auto offsets = NewArray<uint64_t>(blocks + 1);
  if (!offsets) return CompErrorCode(kCompOutOfMemory, kOpenInfoMemory);
  uint64_t offset = static_cast<uint64_t>(header_size);
  for (uint64_t i = 0; i <= blocks; i++) {
    offsets[i] = offset;
    offset += lengths[i];
  }
  const uint64_t end = offsets[blocks];
  if (end > static_cast<uint64_t>(file_size)) return CompErrorCode(kCompBroken, kOpenFileSize);
  for (uint64_t j = 0; j < groups; j++) info->group_offset[j] = offsets[16 * j];
  // The end closes the last group, for blocks that count backward. It is also the start of group
  // `groups`, where entry `blocks` falls when the block count is a multiple of 16.
  info->group_offset[groups] = info->group_offset[groups + 1] = end;
  // Blocks 8-15 of a group count back from the next group's start.
  for (uint64_t i = 0; i <= blocks; i++) {
    const uint64_t group = i >> 4;
    info->delta[i] =
        static_cast<uint32_t>((i & 8) == 0 ? offsets[i] - info->group_offset[group]
                                           : info->group_offset[group + 1] - offsets[i]);
  }

  info->log_block_size = log_block;
  info->block_size = static_cast<int32_t>(full);
  info->block_count = static_cast<int32_t>(blocks);
  info->check = check;
  info->valid = 1;
  cbEGTBCompBytes += sizeof(decode_info) + (groups + 2) * sizeof(uint64_t) +
                     (blocks + 1) * sizeof(uint32_t) + (check ? blocks * sizeof(uint32_t) : 0);
  *result = std::move(info);
  return 0;
}

// Accepts n equal to the block count, which comp_read_block needs to get the last block's stored
// length as a difference. Example with a 2000-byte header and 32 blocks of 1000 stored bytes:
// block 26 has bit 8 set, so its offset is the start of group 2, 34000, less a delta of 6000,
// which is 28000.
uint64_t calculate_offset(const decode_info* info, int n) {
  const uint64_t group = static_cast<uint64_t>(n) >> 4;
  if ((n & 8) == 0) return info->group_offset[group] + info->delta[n];
  return info->group_offset[group + 1] - info->delta[n];
}

uint64_t comp_decoded_size(const decode_info* info) {
  return static_cast<uint64_t>(info->block_count - 1) * static_cast<uint64_t>(info->block_size) +
         static_cast<uint64_t>(info->last_block_size);
}

// `size` is the room for stored bytes; comp_read_block refuses a block that needs more. The output
// buffer is not allocated here but attached by comp_init_block.
int comp_alloc_block(std::unique_ptr<decode_block>* result, int size) {
  if (!result || size <= 0) return CompErrorCode(kCompBadArgument, kAllocMemory);
  std::unique_ptr<decode_block> block(new (std::nothrow) decode_block());
  if (!block) return CompErrorCode(kCompOutOfMemory, kAllocMemory);
  block->input = NewArray<uint8_t>(static_cast<uint64_t>(size));
  if (!block->input) return CompErrorCode(kCompOutOfMemory, kAllocMemory);
  block->input_size = size;
  cbEGTBCompBytes += sizeof(decode_block) + static_cast<uint64_t>(size);
  *result = std::move(block);
  return 0;
}

// Needed before every read, not just the first: comp_read_block replaces the room in
// decoded_length with the block's own length. After a last block of 100 bytes, a full block would
// be refused without a new call. The block number of -1 makes decoding fail until a read succeeds.
int comp_init_block(decode_block* block, int size, uint8_t* output) {
  if (!block || !output || size <= 0) return CompErrorCode(kCompBadArgument, kInitArgument);
  block->output = output;
  block->decoded_length = size;  // the room; comp_read_block sets the block's own
  block->stored_length = 0;
  block->block_number = -1;
  block->complete = 0;
  block->valid = 1;
  return 0;
}

int comp_read_block(decode_block* block, const decode_info* info, std::FILE* file, int n) {
  if (!block || !block->valid || !info || !info->valid || !file || n < 0 || n >= info->block_count)
    return CompErrorCode(kCompBadArgument, kReadArgument);
  // Taken before decoded_length is overwritten below.
  const int room = block->decoded_length;
  const int decoded = n == info->block_count - 1 ? info->last_block_size : info->block_size;
  const uint64_t offset = calculate_offset(info, n);
  const uint64_t stored = calculate_offset(info, n + 1) - offset;
  if (decoded > room || stored > static_cast<uint64_t>(block->input_size))
    return CompErrorCode(kCompBadArgument, kReadArgument);
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
    return CompErrorCode(kCompReadError, kReadSeek);
  if (std::fread(block->input.get(), 1, stored, file) != stored)
    return CompErrorCode(kCompReadError, kReadShort);
  // Set only once all stored bytes are in, so a failed seek or read after comp_init_block leaves
  // the block undecodable.
  block->block_number = n;
  block->decoded_length = decoded;
  block->stored_length = static_cast<int32_t>(stored);
  // Equal lengths are the only mark of a block stored without compression; its bytes are copied
  // and no symbols are decoded.
  block->complete = stored == static_cast<uint64_t>(decoded);
  if (block->complete) std::memcpy(block->output, block->input.get(), stored);
  return 0;
}

namespace {

// Decodes the block's symbols until `length` bytes are out. Any bit beyond the
// stored bytes, or a match reaching before the output's first byte, is a
// broken block.
int DoDecode(decode_block* block, const decode_info* info, int length) {
  bitio_t bits;
  bits.Start(block->input.get(), static_cast<size_t>(block->stored_length));
  uint8_t* const out = block->output;
  int at = 0;
  while (at < length) {
    const int symbol = HuffmanDecodeSymbol(info->table, &bits);
    if (symbol < 256) {
      out[at++] = static_cast<uint8_t>(symbol);
    } else {
      // Example: symbol 300 gives 44, so slot 1 and code 12, a run of 13 bytes. The 768 symbols
      // from 256 up fill exactly 24 slots of 32.
      const int slot = (symbol - 256) >> kDistanceSlotBits;
      const int code = (symbol - 256) & 31;
      int run = code + 1;
      if (code >= kShortMatchCodes) {
        // Longer runs take k extra bits, and the ranges join without gaps: code 15 has k = 1 and
        // covers 16-17, code 16 has k = 2 and covers 18-21.
        const int k = code - (kShortMatchCodes - 1);
        run = (1 << k) + 14 + static_cast<int>(bits.Read(k));
      }
      const int distance = info->distance[slot];
      if (distance <= 0 || distance > at) return CompErrorCode(kCompBroken, kDecodeDistance);
      // The run is cut at `length`, so no write passes the requested bytes even when a partial
      // decode ends inside a match.
      const int stop = at + run < length ? at + run : length;
      // Byte after byte: a distance shorter than the run repeats a pattern.
      for (; at < stop; at++) out[at] = out[at - distance];
    }
    // Tested after each symbol's bytes are written; those writes are already bounded by `length`,
    // and the error discards the block.
    if (bits.Overrun()) return CompErrorCode(kCompBroken, kDecodeStream);
  }
  return 0;
}

}  // namespace

int comp_decode_and_check_crc(decode_block* block, const decode_info* info, int length, int check) {
  if (!block || !block->valid || !info || !info->valid || block->block_number < 0)
    return CompErrorCode(kCompBadArgument, kDecodeArgument);
  // The checksum covers the whole decoded block, so checking overrides a shorter request.
  if (check || length > block->decoded_length) length = block->decoded_length;
  if (length <= 0) return CompErrorCode(kCompBadArgument, kDecodeArgument);
  if (!block->complete) {
    if (const int error = DoDecode(block, info, length)) return error;
    // A partial decode leaves this 0, and a later call starts again from the first byte, as no bit
    // position is kept. Once it is set, later calls skip the decoding.
    block->complete = length == block->decoded_length;
  }
  if (check && info->check && info->block_crc &&
      CRC32(0, block->output, static_cast<size_t>(block->decoded_length)) !=
          info->block_crc[block->block_number])
    return CompErrorCode(kCompBroken, kDecodeChecksum);
  return 0;
}
