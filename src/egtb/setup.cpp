/*
 * Keeps three things in step: the heap block behind the tablebase cache, its recorded size, and
 * what the cache module was last told to use. Installing reuses a block already held, while
 * resizing detaches and frees it before allocating anew.
 */
#include "egtb/setup.h"

#include <cstdlib>

#include "egtb/cache.h"

void* EGTB_cache = nullptr;
uint64_t EGTB_cache_size = kTbDefaultCacheBytes;

namespace {

void* Allocate(uint64_t bytes) {
  if (bytes == 0 || bytes > SIZE_MAX) return nullptr;
  return std::malloc(static_cast<size_t>(bytes));
}

}  // namespace

bool EGTBInstallCache() {
  if (EGTB_cache_size == 0) return true;  // turned off by "cache 0"
  if (!EGTB_cache) EGTB_cache = Allocate(EGTB_cache_size);
  if (!EGTB_cache) return false;
  FTbSetCacheSize(EGTB_cache, EGTB_cache_size);
  return true;
}

CacheResize EGTBResizeCache(uint64_t bytes) {
  // The old block leaves the cache before it is freed.
  FTbSetCacheSize(nullptr, 0);
  std::free(EGTB_cache);
  EGTB_cache = nullptr;
  CacheResize result = CacheResize::kInstalled;
  EGTB_cache_size = bytes;
  if (bytes) {
    EGTB_cache = Allocate(bytes);
    if (!EGTB_cache) {
      result = CacheResize::kDefault;
      EGTB_cache_size = kTbDefaultCacheBytes;
      EGTB_cache = Allocate(EGTB_cache_size);
    }
    // Null here means the default size failed too; size 0 then makes a later EGTBInstallCache
    // return true without allocating.
    if (!EGTB_cache) {
      result = CacheResize::kNone;
      EGTB_cache_size = 0;
    }
  }
  FTbSetCacheSize(EGTB_cache, EGTB_cache_size);
  return result;
}
