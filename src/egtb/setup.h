// What the "egtb" and "cache" commands ask of the table access: registering
// the tables of the tablebase path and installing the block cache in a
// memory block of the size the user chose.
#pragma once

#include <cstdint>

constexpr uint64_t kTbDefaultCacheBytes = 1048576;

extern void* EGTB_cache;          // the cache's memory block, null when none
extern uint64_t EGTB_cache_size;  // bytes of that block (the size installed)

// Installs the cache in EGTB_cache, allocating it first when there is none.
// False when the block cannot be had (no cache is installed then).
bool EGTBInstallCache();

enum class CacheResize { kInstalled, kDefault, kNone };
// Replaces the cache block by one of `bytes` bytes (0 turns the cache off);
// when that cannot be had, by the default size, and when not even that, by
// none. EGTB_cache_size is the size actually installed afterwards.
CacheResize EGTBResizeCache(uint64_t bytes);

// Bytes of the installed cache block (for the "info" display).
inline uint64_t EGTBCacheBytes() { return EGTB_cache_size; }
