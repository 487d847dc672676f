// Spin locks and the flags the search threads wait on.
//
// The records stay plain structs of int32 fields, cleared and copied as bytes,
// so every access that can race goes through std::atomic_ref. A lock is taken
// by an acquire exchange repeated until it returns 0 and given back by a
// release store; a wait for a lock is short, so there is no pause and no yield
// between attempts, only reads of the lock until it looks free. Flags and
// counters that a thread polls in a busy loop are read and written relaxed:
// whatever data they announce, the waiting thread reaches through a lock it
// takes after its wait.
//
// Lock order: lock_threads, then a split block's lock, then the locks of the
// blocks split below it. lock_output is taken alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "platform/threads.h"

// Reads of a held lock between two yields: far more than any normal hold.
constexpr uint32_t kLockReadsBeforeYield = 1u << 14;

inline void Lock(int32_t& lock) {
  std::atomic_ref<int32_t> word(lock);
  // Between attempts the waiter only reads the lock: an exchange takes the
  // cache line away from the holder, a read shares it. A holder that lost its
  // processor (more running threads than processors) keeps the lock for a
  // whole time slice, so a wait that lasts yields now and then.
  uint32_t reads = 0;
  while (word.exchange(1, std::memory_order_acquire) != 0) {
    while (word.load(std::memory_order_relaxed) != 0) {
      if (++reads % kLockReadsBeforeYield == 0) PlatformYield();
    }
  }
}

inline void Unlock(int32_t& lock) {
  std::atomic_ref<int32_t>(lock).store(0, std::memory_order_release);
}

// A field another thread may write at the same time.
template <typename T>
inline T LoadRelaxed(T& field) {
  return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

// A field another thread may read at the same time.
template <typename T>
inline void StoreRelaxed(T& field, std::type_identity_t<T> value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// The pair for a wait after which the waiting thread reads, without a lock,
// what the other thread wrote before its store.
template <typename T>
inline T LoadAcquire(T& field) {
  return std::atomic_ref<T>(field).load(std::memory_order_acquire);
}

template <typename T>
inline void StoreRelease(T& field, std::type_identity_t<T> value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_release);
}
