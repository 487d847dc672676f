#include "egtb/crc32.h"

namespace {

constexpr uint32_t kPolynomial = 0xEDB88320u;

struct CrcTable {
  uint32_t value[256];
  constexpr CrcTable() : value() {
    for (uint32_t byte = 0; byte < 256; byte++) {
      uint32_t c = byte;
      for (int bit = 0; bit < 8; bit++) c = (c & 1) ? c >> 1 : (c >> 1) ^ kPolynomial;
      value[byte] = c;
    }
  }
};

// Built at compile time, so "once" costs nothing and no thread can see it half made.
constexpr CrcTable kTable;

}  // namespace

void CRC32_init() {}

uint32_t CRC32(uint32_t crc, const uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; i++) crc = kTable.value[(crc ^ bytes[i]) & 255] ^ (crc >> 8);
  return crc;
}
