/*
 * Holds the shared handles of the book files, and opens, checks and closes them as a group. A
 * missing file leaves its handle null, which users of the handles must test for. The main book is
 * kept only if the stamp in its last four bytes passes the version check.
 */
#include "book/book_file.h"

#include "book/book_settings.h"
#include "console/print.h"

std::FILE* book_file = nullptr;
std::FILE* books_file = nullptr;
std::FILE* normal_bs_file = nullptr;
std::FILE* computer_bs_file = nullptr;
int book_file_writable = 0;

namespace {
// Reads the stamp at the end of the file; 0 when the file is too short to
// hold one (such a file cannot be a book and fails the check).
int ReadVersionStamp(std::FILE* file, int32_t* stamp) {
  unsigned char bytes[4];
  if (std::fseek(file, -4, SEEK_END) != 0) return 0;
  if (std::fread(bytes, 1, 4, file) != 4) return 0;
  // Built byte by byte, so the result does not depend on the host's byte order; the casts keep the
  // shift by 24 out of signed overflow.
  const uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                         static_cast<uint32_t>(bytes[2]) << 16 |
                         static_cast<uint32_t>(bytes[3]) << 24;
  *stamp = static_cast<int32_t>(value);
  return 1;
}
}  // namespace

// The minor number counts only for major 20: 20.17 is 20 * 65536 + 17 = 1310737 and passes,
// 1310736 (20.16) fails, and 21.0 passes.
int BookVersionAccepted(int32_t stamp) {
  const int major = stamp >> 16;
  const int minor = stamp & 0xffff;
  if (major < 20) return 0;
  if (major == 20 && minor < 17) return 0;
  return 1;
}

// Overwrites the handles without closing them, so files already open must go through
// CloseBookFiles first.
void OpenBookFiles() {
  char name[PATH_SIZE + 16];
  std::snprintf(name, sizeof name, "%s/book.bin", book_path);
  // Mode "rb+" never creates the file. The writable flag is taken from this attempt alone, so it
  // stays 0 when the read-only fallback succeeds.
  book_file = std::fopen(name, "rb+");
  book_file_writable = book_file != nullptr;
  if (!book_file) {
    book_file = std::fopen(name, "rb");
    if (book_file) {
      Print(128, "unable to open book file [%s/book.bin] for \"write\".\n", book_path);
      Print(128, "learning is disabled\n");
    } else {
      Print(128, "unable to open book file [%s/book.bin].\n", book_path);
      Print(128, "book is disabled\n");
    }
  }
  std::snprintf(name, sizeof name, "%s/books.bin", book_path);
  normal_bs_file = std::fopen(name, "rb");
  books_file = normal_bs_file;
  if (!normal_bs_file) Print(128, "unable to open book file [%s/books.bin].\n", book_path);
  std::snprintf(name, sizeof name, "%s/bookc.bin", book_path);
  computer_bs_file = std::fopen(name, "rb");
  if (computer_bs_file) Print(128, "found computer opening book file [%s/bookc.bin].\n", book_path);

  if (book_file) {
    int32_t stamp = 0;
    if (!ReadVersionStamp(book_file, &stamp) || !BookVersionAccepted(stamp)) {
      Print(kPrintAll, "\nERROR!  book.bin not made by version 20.17 or later\n");
      std::fclose(book_file);
      book_file = nullptr;
      if (books_file) {
        std::fclose(books_file);
        // Both names usually share one handle; clearing only books_file would leave normal_bs_file
        // pointing to a closed stream.
        if (normal_bs_file == books_file) normal_bs_file = nullptr;
        books_file = nullptr;
      }
    }
  }
}

void CloseBookFiles() {
  std::FILE* files[] = {book_file, books_file, normal_bs_file, computer_bs_file};
  for (int i = 0; i < 4; i++) {
    bool seen = false;
    // After OpenBookFiles, entries 1 and 2 are normally equal: at i = 2 the match with j = 1 skips
    // a second fclose, which would be undefined behaviour.
    for (int j = 0; j < i; j++) seen = seen || files[j] == files[i];
    if (files[i] && !seen) std::fclose(files[i]);
  }
  book_file = books_file = normal_bs_file = computer_bs_file = nullptr;
  book_file_writable = 0;
}
