// Memory for the search records and tables, taken from the memory node of a
// thread, and the one-time discovery of those nodes with its start-up report.
//
// This machine layer treats every system as one node (the report says so);
// node-aware placement and thread start fit behind the same two calls.
#pragma once

#include <cstddef>

// The one-time discovery; prints the report the first time only.
void WinNumaInit();

// `size` zeroed bytes for thread number `tid`, starting on a 128-byte boundary.
// Never returns null: the process ends when memory cannot be had.
void* WinMalloc(std::size_t size, int tid);

// Returns memory from WinMalloc (a table that a command replaces); null is ignored.
void WinFree(void* memory);
