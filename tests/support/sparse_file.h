// Sparse files for tests of large table files: a file of any size whose
// unwritten space the file system leaves unallocated, and how much disk a
// file really takes, so that a test can skip where files would not be sparse.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// Bytes of disk the file at `path` takes (0 when it does not exist).
inline uint64_t AllocatedBytes(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_blocks) * 512;
}

// Sets the file's size to `bytes` without writing the space (creating it empty first
// when missing).
inline bool ResizeSparse(const std::string& path, uint64_t bytes) {
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary).flush();
  std::error_code error;
  std::filesystem::resize_file(path, bytes, error);
  return !error;
}

// Whether the file system in `directory` leaves a gigabyte of unwritten file
// unallocated.
inline bool SparseFilesWork(const std::string& directory) {
  const std::string path = directory + "/sparse-probe";
  const bool sparse =
      ResizeSparse(path, uint64_t{1} << 30) && AllocatedBytes(path) < (uint64_t{1} << 20);
  std::error_code error;
  std::filesystem::remove(path, error);
  return sparse;
}

constexpr const char* kNotSparseMessage =
    "the file system here allocates unwritten file space: the sparse table files of this test "
    "would fill the disk";

}  // namespace test_support
