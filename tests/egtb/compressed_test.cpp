// The compressed-file reader against the test encoder: every file it writes
// decodes to its input, each edge of the format has its fixture, and broken
// headers and blocks are refused with the right kind of error.
#include "egtb/compressed.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "egtb/huffman.h"
#include "table_encoder.h"

namespace {

using table_encoder::Encode;
using table_encoder::Options;
using table_encoder::Token;

// An open temporary file holding `bytes`.
struct TempFile {
  std::FILE* file;
  explicit TempFile(const std::string& bytes) : file(std::tmpfile()) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  ~TempFile() { std::fclose(file); }
};

// Table-like bytes: long stretches of a few values with noise.
std::vector<uint8_t> TableBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> data(size);
  uint8_t value = 0;
  for (size_t i = 0; i < size; i++) {
    if (random() % 17 == 0)
      value = static_cast<uint8_t>(random() % 5 == 0 ? random() : random() % 8);
    data[i] = random() % 23 == 0 ? static_cast<uint8_t>(random()) : value;
  }
  return data;
}

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> data(size);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  return data;
}

struct Opened {
  int error;
  std::unique_ptr<decode_info> info;
};

Opened Open(const std::string& bytes, int check = 0) {
  TempFile temp(bytes);
  Opened result;
  result.error = comp_open_file(&result.info, temp.file, check);
  return result;
}

// Decodes every block; the error of the first block that fails, else 0.
int DecodeAll(const std::string& bytes, std::vector<uint8_t>* out, int check = 0) {
  TempFile temp(bytes);
  std::unique_ptr<decode_info> info;
  if (int error = comp_open_file(&info, temp.file, check)) return error;
  std::unique_ptr<decode_block> block;
  EXPECT_EQ(comp_alloc_block(&block, 1 << kCompMaxLog), 0);
  std::vector<uint8_t> buffer(info->block_size + kCompOutputSlack);
  out->clear();
  for (int n = 0; n < info->block_count; n++) {
    EXPECT_EQ(comp_init_block(block.get(), info->block_size, buffer.data()), 0);
    if (int error = comp_read_block(block.get(), info.get(), temp.file, n)) return error;
    if (int error =
            comp_decode_and_check_crc(block.get(), info.get(), block->decoded_length, check))
      return error;
    out->insert(out->end(), buffer.begin(), buffer.begin() + block->decoded_length);
  }
  return 0;
}

struct RoundTrip {
  const char* name;
  std::vector<uint8_t> data;
  Options options;
};

std::vector<RoundTrip> RoundTrips() {
  Options literals;
  literals.matches = false;
  Options small_blocks;
  small_blocks.log_block = 9;
  Options forced_raw;
  forced_raw.raw_blocks = {1};
  std::vector<uint8_t> long_runs;
  for (int run : {16, 17, 100, 1000, 5000, 30, 8192 * 2})
    long_runs.insert(long_runs.end(), static_cast<size_t>(run), static_cast<uint8_t>(run & 255));
  std::vector<uint8_t> pattern;  // distance 3 shorter than the run: overlapping copies
  for (int i = 0; i < 9000; i++) pattern.push_back(static_cast<uint8_t>("abc"[i % 3]));
  return {
      {"table bytes over several blocks", TableBytes(5 * 8192 + 1234, 1), {}},
      {"one symbol only, no bit read", std::vector<uint8_t>(3 * 8192 + 5, 42), literals},
      {"incompressible blocks stored whole", RandomBytes(2 * 8192 + 77, 2), {}},
      {"overlapping match of one byte", std::vector<uint8_t>(8192, 7), {}},
      {"overlapping pattern", pattern, {}},
      {"match lengths with extra bits", long_runs, {}},
      {"last block full (length 0 in the table)", TableBytes(4 * 8192, 3), {}},
      {"single byte", std::vector<uint8_t>(1, 9), {}},
      {"a block stored whole on demand", TableBytes(3 * 8192, 4), forced_raw},
      {"blocks of 512 bytes", TableBytes(40 * 512 + 3, 5), small_blocks},
  };
}

TEST(CompressedReader, DecodesWhatTheEncoderWrote) {
  for (const RoundTrip& c : RoundTrips()) {
    SCOPED_TRACE(c.name);
    const std::string file = Encode(c.data, c.options);
    std::vector<uint8_t> out;
    ASSERT_EQ(DecodeAll(file, &out), 0);
    EXPECT_EQ(out, c.data);
    ASSERT_EQ(DecodeAll(file, &out, 1), 0);  // checksums compared
    EXPECT_EQ(out, c.data);
    Opened opened = Open(file);
    ASSERT_EQ(opened.error, 0);
    EXPECT_EQ(comp_decoded_size(opened.info.get()), c.data.size());
  }
}

TEST(CompressedReader, EdgeFixturesHitTheirCase) {
  // A block stored whole has a stored length equal to its decoded length.
  {
    const std::string file = Encode(RandomBytes(2 * 8192, 9));
    Opened o = Open(file);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(calculate_offset(o.info.get(), 1) - calculate_offset(o.info.get(), 0), 8192u);
  }
  // Blocks 8-15 of a group all stored whole: block 8 lies 65536 bytes before
  // the next group's start.
  {
    auto data = TableBytes(8 * 8192, 6);
    const auto noise = RandomBytes(9 * 8192, 7);
    data.insert(data.end(), noise.begin(), noise.end());
    const std::string file = Encode(data);
    Opened o = Open(file);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.info->delta[8], 65536u);
    EXPECT_EQ(calculate_offset(o.info.get(), 16) - calculate_offset(o.info.get(), 8), 65536u);
    std::vector<uint8_t> out;
    ASSERT_EQ(DecodeAll(file, &out), 0);
    EXPECT_EQ(out, data);
  }
  // A table that fills its last block records that block's length as 0.
  {
    const std::string file = Encode(TableBytes(2 * 8192, 8));
    Opened o = Open(file);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(o.info->last_block_size, 8192);
  }
  // One symbol of length 1: the block needs no bits at all.
  {
    Options literals;
    literals.matches = false;
    const std::string file = Encode(std::vector<uint8_t>(8192, 5), literals);
    Opened o = Open(file);
    ASSERT_EQ(o.error, 0);
    EXPECT_EQ(calculate_offset(o.info.get(), 1) - calculate_offset(o.info.get(), 0), 1u);
  }
}

std::string Patched(std::string file, size_t at, uint8_t value, bool fix_checksum = true) {
  file[at] = static_cast<char>(value);
  if (fix_checksum) table_encoder::FixHeaderChecksum(&file);
  return file;
}

TEST(CompressedReader, RefusesBrokenHeaders) {
  const std::string good = Encode(TableBytes(3 * 8192 + 100, 10));
  const uint32_t h = table_encoder::HeaderSize(good);
  std::string short_header = good;  // header length 83
  short_header[64] = short_header[65] = short_header[66] = 0;
  short_header[67] = 83;
  std::string many_blocks = good;  // more blocks than the header can describe
  many_blocks[72] = 0x10;
  const struct {
    const char* name;
    std::string file;
    int kind;
  } cases[] = {
      {"signature changed", Patched(good, 3, 'x', false), kCompReadError},
      {"cut inside the first 80 bytes", good.substr(0, 70), kCompReadError},
      {"cut inside the header", good.substr(0, h - 2), kCompReadError},
      {"header length 83", short_header, kCompBroken},
      {"block size exponent 17", Patched(good, 70, 17), kCompBroken},
      {"distance count not 24", Patched(good, 71, 23), kCompBroken},
      {"format mark wrong", Patched(good, 79, 0xF6), kCompBroken},
      {"header checksum wrong", Patched(good, h - 1, good[h - 1] ^ 1, false), kCompBroken},
      {"block count beyond the header", many_blocks, kCompBroken},
      {"blocks beyond the file's end", good.substr(0, good.size() - 1), kCompBroken},
      {"block count 0", Patched(Patched(good, 74, 0), 75, 0), kCompBroken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Opened o = Open(c.file);
    EXPECT_EQ(CompErrorKindOf(o.error), c.kind);
    EXPECT_EQ(o.info, nullptr);
  }
}

TEST(CompressedReader, RefusesBlocksThatOverrunOrReachBack) {
  Options options;
  // A match as the first symbol reaches before the block's first byte.
  std::vector<uint8_t> data(8192, 1);
  std::vector<std::vector<Token>> tokens = {{table_encoder::MatchToken(0, 3), Token{1}, Token{2}}};
  std::vector<uint8_t> out;
  EXPECT_EQ(CompErrorKindOf(DecodeAll(EncodeTokens(data, tokens, options), &out)), kCompBroken);
  // Symbols for 100 bytes where the block needs 8192: the stream runs out.
  tokens = {std::vector<Token>(100, Token{1})};
  tokens[0].push_back(Token{2});
  EXPECT_EQ(CompErrorKindOf(DecodeAll(EncodeTokens(data, tokens, options), &out)), kCompBroken);
}

TEST(CompressedReader, BlockChecksumsAreComparedOnlyWhenAsked) {
  auto data = RandomBytes(8192 * 2, 11);  // stored whole: a byte is easy to change
  std::string file = Encode(data);
  file[file.size() - 10] ^= 0x55;
  std::vector<uint8_t> out;
  EXPECT_EQ(CompErrorKindOf(DecodeAll(file, &out, 1)), kCompBroken);
  EXPECT_EQ(DecodeAll(file, &out, 0), 0);
  EXPECT_NE(out, data);
  // A coded block with a wrong checksum in the header.
  std::string coded = Encode(TableBytes(8192, 12));
  coded[kCompFixedHeader] ^= 1;
  table_encoder::FixHeaderChecksum(&coded);
  EXPECT_EQ(CompErrorKindOf(DecodeAll(coded, &out, 1)), kCompBroken);
  EXPECT_EQ(DecodeAll(coded, &out, 0), 0);
}

TEST(CompressedReader, ReadBlockChecksItsArguments) {
  const std::string file = Encode(TableBytes(2 * 8192, 13));
  TempFile temp(file);
  std::unique_ptr<decode_info> info;
  ASSERT_EQ(comp_open_file(&info, temp.file, 0), 0);
  std::unique_ptr<decode_block> block;
  ASSERT_EQ(comp_alloc_block(&block, 8192), 0);
  std::vector<uint8_t> buffer(8192 + kCompOutputSlack);
  ASSERT_EQ(comp_init_block(block.get(), 8192, buffer.data()), 0);
  EXPECT_EQ(CompErrorKindOf(comp_read_block(block.get(), info.get(), temp.file, 2)),
            kCompBadArgument);
  EXPECT_EQ(CompErrorKindOf(comp_read_block(block.get(), info.get(), temp.file, -1)),
            kCompBadArgument);
  EXPECT_EQ(CompErrorKindOf(comp_open_file(nullptr, temp.file, 0)), kCompBadArgument);
}

// --- Codes ---------------------------------------------------------------

TEST(HuffmanCode, TakesOnlyValidLengthLists) {
  std::vector<uint8_t> lengths(kHuffmanSymbols, 0);
  HuffmanTable table;
  EXPECT_TRUE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));  // empty
  lengths[700] = 1;
  EXPECT_TRUE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));
  const uint8_t bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  bitio_t bits;
  bits.Start(bytes, 4);
  EXPECT_EQ(HuffmanDecodeSymbol(table, &bits), 700);
  EXPECT_EQ(bits.position, 0u);  // no bit read
  lengths[700] = 2;
  EXPECT_FALSE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));  // lone length 2
  lengths[700] = 1, lengths[3] = 2;
  EXPECT_FALSE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));  // incomplete
  lengths[4] = 2;
  EXPECT_TRUE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));
  lengths[5] = 2;
  EXPECT_FALSE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));  // over-full
  lengths.assign(kHuffmanSymbols, 0);
  lengths[0] = 1, lengths[1] = 32;
  EXPECT_FALSE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));
}

TEST(HuffmanCode, DecodesCodesLongerThanTheDirectTable) {
  // Lengths 1, 2, ..., 20, 20: a complete code with seven codes past 13 bits.
  std::vector<uint8_t> lengths(kHuffmanSymbols, 0);
  for (int s = 0; s < 20; s++) lengths[s * 50] = static_cast<uint8_t>(s + 1);
  lengths[999] = 20;
  HuffmanTable table;
  ASSERT_TRUE(huffman_decode_create(&table, lengths.data(), kHuffmanSymbols));
  const auto codes = table_encoder::CanonicalCodes(lengths);
  table_encoder::BitWriter writer;
  const int order[] = {999, 950, 0, 650, 700, 50};
  for (int s : order) writer.Put(codes[s], lengths[s]);
  bitio_t bits;
  bits.Start(writer.bytes().data(), writer.bytes().size());
  for (int s : order) EXPECT_EQ(HuffmanDecodeSymbol(table, &bits), s);
}

// Length lists through the auxiliary codes: A holds symbol 1 (a literal
// length 1) and 33 (a run of 1s), B symbol 33 (a count of 2 + 31 + one extra
// bit): 27 runs of 36 entries, `literals` single entries, one more run of 36.
std::vector<uint8_t> LengthStream(int literals) {
  table_encoder::BitWriter w;
  w.Put(0, 1);  // not the empty code
  w.Put(0, 1);  // auxiliary lengths follow, width 5
  w.Put(5, 5);
  std::vector<uint8_t> aux(128, 0);
  aux[1] = aux[33] = 1;
  aux[64] = aux[64 + 33] = 1;
  for (size_t i = 0; i < aux.size();) {
    w.Put(aux[i], 5);
    if (aux[i]) {
      i++;
      continue;
    }
    size_t zeros = 0;
    while (zeros < 15 && i + 1 + zeros < aux.size() && aux[i + 1 + zeros] == 0) zeros++;
    w.Put(static_cast<uint32_t>(zeros), 4);
    i += 1 + zeros;
  }
  // Codes of one bit each: A 1 = 0, A 33 = 1; B 0 = 0, B 33 = 1.
  const auto run36 = [&w] { w.Put(1, 1), w.Put(1, 1), w.Put(1, 1); };
  for (int r = 0; r < 27; r++) run36();
  for (int l = 0; l < literals; l++) w.Put(0, 1);
  run36();
  return w.bytes();
}

TEST(HuffmanCode, RunEndingAtTheLastEntryIsTakenOnePastIsNot) {
  uint8_t lengths[kHuffmanSymbols];
  const auto exact = LengthStream(16);
  bitio_t bits;
  bits.Start(exact.data(), exact.size());
  EXPECT_TRUE(huffman_read_length(&bits, lengths));
  for (uint8_t l : lengths) EXPECT_EQ(l, 1);
  const auto over = LengthStream(17);
  bits.Start(over.data(), over.size());
  EXPECT_FALSE(huffman_read_length(&bits, lengths));
}

}  // namespace
