// Table files in a scratch directory for the table-access tests: write plain
// or compressed files, register the directory, install a cache; everything is
// forgotten again when the fixture ends.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "egtb/cache.h"
#include "egtb/descriptors.h"
#include "egtb/registry.h"
#include "support/scratch_dir.h"
#include "table_encoder.h"

namespace tb_test {

class ScratchDir : public test_support::ScratchDir {
 public:
  ScratchDir() : test_support::ScratchDir("bramik-tb") {}
};

// Bytes of a table-like file: stretches of values with noise, every byte a
// valid entry (127 "no value" appears too).
inline std::vector<uint8_t> TableBytes(size_t size, unsigned seed) {
  std::vector<uint8_t> data(size);
  uint32_t x = seed * 2654435761u + 1;
  uint8_t value = 0;
  for (size_t i = 0; i < size; i++) {
    x = x * 1664525u + 1013904223u;
    if ((x >> 24) % 19 == 0) value = static_cast<uint8_t>(x >> 8);
    data[i] = (x >> 16) % 29 == 0 ? static_cast<uint8_t>(x >> 3) : value;
  }
  return data;
}

// The table value of a one-byte entry.
inline int ByteValue(uint8_t byte) {
  const int v = static_cast<int8_t>(byte);
  if (v == 0) return 0;
  if (v == 127) return 32767;
  if (v == -128) return 32640;
  if (v == -127) return -32640;
  return v > 0 ? v + 32640 : v - 32640;
}

// Installs a cache of `bytes` bytes and forgets every registration when done.
class TablesFixture : public ::testing::Test {
 protected:
  void InstallCache(uint64_t bytes) {
    memory_.assign(bytes + 1, 0);
    ASSERT_TRUE(FTbSetCacheSize(memory_.data(), bytes));
  }
  int Register(const std::string& list) { return IInitializeTb(list.c_str()); }
  void TearDown() override {
    FTbSetCacheSize(nullptr, 0);
    IInitializeTb(nullptr);
  }
  std::vector<uint8_t> memory_;
};

constexpr int kKpk = 1, kKqk = 5, kKrk = 4, kKpkp = 6, kKppkp = 36;

}  // namespace tb_test
