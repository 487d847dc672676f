// The tablebase commands: "egtb" (register the tables, limit them, print the
// tablebase line) and "cache" (the size of the tablebase block cache).
#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "egtb/compressed.h"
#include "egtb/probe.h"
#include "egtb/registry.h"
#include "egtb/setup.h"

namespace {

// The largest cache anyone could mean (1 TB); beyond it a size is a typing error.
constexpr uint64_t kLargestCache = uint64_t{1} << 40;

// A size in bytes: a number, times 1024 when the word holds a K anywhere and
// times 1048576 when it holds an M, in 64 bits; false when the word does not
// begin with a digit or the size is beyond any memory.
bool ParseCacheSize(const char* word, uint64_t* bytes) {
  if (!std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  uint64_t size = std::strtoull(word, nullptr, 10);
  if (size > kLargestCache) return false;
  if (std::strpbrk(word, "Kk")) size *= 1024;
  if (size > kLargestCache) return false;
  if (std::strpbrk(word, "Mm")) size *= 1048576;
  if (size > kLargestCache) return false;
  *bytes = size;
  return true;
}

}  // namespace

int CommandEgtb(SearchState* tree) {
  if (!EGTB_setup) {
    Print(128, "EGTB access enabled\n");
    Print(128, "using tbpath=%s\n", tb_path);
    EGTBlimit = IInitializeTb(tb_path);
    Print(128, "%d piece tablebase files found\n", EGTBlimit);
    if (cbEGTBCompBytes)
      Print(128, "%" PRIu64 "kb of RAM used for TB indices and decompression tables\n",
            (cbEGTBCompBytes + 1023) / 1024);
    if (EGTBlimit) {
      if (!EGTBInstallCache()) Print(128, "ERROR  EGTB cache malloc failed\n");
      EGTB_setup = 1;
    }
  } else if (nargs == 1) {
    EGTBPV(tree, wtm);
  } else if (nargs == 2) {
    int limit = 0;
    if (!ReadInt(args[1], 0, INT_MAX, &limit)) {
      Print(kPrintAll, "ERROR:  egtb <pieces> must be a whole number, 0 or more.\n");
      return kOptionDone;
    }
    EGTBlimit = limit <= 4 ? limit : 5;
  }
  return kOptionDone;
}

int CommandCache(SearchState*) {
  uint64_t bytes = 0;
  if (nargs > 1 && !ParseCacheSize(args[1], &bytes)) {
    std::printf("usage:  cache <bytes>[K|M]\n");
    return kOptionDone;
  }
  switch (EGTBResizeCache(bytes)) {
    case CacheResize::kInstalled:
      break;
    case CacheResize::kDefault:
      Print(2095, "ERROR:  unable to malloc specified cache size, using default\n");
      break;
    case CacheResize::kNone:
      Print(2095, "ERROR:  unable to malloc specified cache size, using default\n");
      Print(2095, "ERROR:  no memory for the default cache either, tablebase cache off\n");
      break;
  }
  Print(128, "EGTB cache memory = %s bytes.\n", PrintKM(EGTB_cache_size, 1));
  return kOptionDone;
}
