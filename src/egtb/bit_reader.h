// bitio_t: reads a byte string as a stream of bits, most significant bit
// first. Bits past the end read as zeros, so a decoder may look ahead freely;
// whoever decodes checks Overrun() to tell a stream that used bits it does not
// have from one that ended in time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct bitio_t {
  const uint8_t* data = nullptr;
  std::size_t size = 0;   // bytes
  uint64_t position = 0;  // bits taken so far

  void Start(const uint8_t* bytes, std::size_t bytes_size) {
    data = bytes;
    size = bytes_size;
    position = 0;
  }

  // The next `count` bits (0 to 32) as a number, without taking them.
  uint32_t Peek(int count) const {
    if (count == 0) return 0;
    const uint64_t byte = position >> 3;
    uint64_t window = 0;
    if (byte + 8 <= size) {
      std::memcpy(&window, data + byte, 8);
      window = __builtin_bswap64(window);
    } else {
      for (uint64_t i = 0; i < 8; i++)
        window = (window << 8) | (byte + i < size ? data[byte + i] : 0u);
    }
    window <<= position & 7;
    return static_cast<uint32_t>(window >> (64 - count));
  }

  void Skip(int count) { position += static_cast<uint64_t>(count); }

  uint32_t Read(int count) {
    const uint32_t value = Peek(count);
    Skip(count);
    return value;
  }

  // Whether more bits were taken than the bytes hold.
  bool Overrun() const { return position > static_cast<uint64_t>(size) * 8; }
  // Byte offset of the first byte not wholly taken yet.
  std::size_t NextByte() const { return static_cast<std::size_t>((position + 7) >> 3); }
};
