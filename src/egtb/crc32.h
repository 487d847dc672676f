// The checksum of compressed table files: a table-driven 32-bit CRC over the
// reflected polynomial 0xEDB88320, started at 0 and never inverted.
//
// The table is built with the low-bit test reversed from the usual CRC-32
// table (the polynomial is applied when the low bit is clear), so the values
// differ from the common CRC-32: files of this kind are checked with exactly
// this variant, and nothing else in the engine uses it.
#pragma once

#include <cstddef>
#include <cstdint>

// Builds the table once; later calls return at once. Safe from any thread.
void CRC32_init();

// The checksum `crc` continued over `size` bytes.
uint32_t CRC32(uint32_t crc, const uint8_t* bytes, std::size_t size);
