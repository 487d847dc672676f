// The three book files of the book directory and their opening at start-up:
// book.bin (the main book, opened for update so that learning can write into
// it), books.bin (the start book against ordinary opponents) and bookc.bin
// (the start book against computers), with the version check of book.bin.
#pragma once

#include <cstdint>
#include <cstdio>

extern std::FILE* book_file;         // book.bin
extern std::FILE* books_file;        // the start book in use
extern std::FILE* normal_bs_file;    // books.bin
extern std::FILE* computer_bs_file;  // bookc.bin
extern int book_file_writable;       // book.bin is open for update (learning can write)

// Opens the three files under book_path and checks book.bin's version stamp,
// printing the messages of each failure.
void OpenBookFiles();

// Closes every open book file (each once, also when two handles share one)
// and forgets all four handles.
void CloseBookFiles();

// Whether a version stamp (major x 65536 + minor, the last four bytes of
// book.bin, little-endian) comes from version 20.17 or later.
int BookVersionAccepted(int32_t stamp);
