#include "platform/numa.h"

#include <atomic>
#include <cstdio>

#include "platform/platform.h"

namespace {
int fThreadsInitialized = 0;
int ThreadsLock = 0;
int fSystemIsNUMA = 0;

void Lock(int& lock) {
  while (std::atomic_ref<int>(lock).exchange(1, std::memory_order_acquire) != 0) {
  }
}
void Unlock(int& lock) { std::atomic_ref<int>(lock).store(0, std::memory_order_release); }
}  // namespace

void WinNumaInit() {
  if (std::atomic_ref<int>(fThreadsInitialized).load(std::memory_order_acquire)) return;
  Lock(ThreadsLock);
  if (!fThreadsInitialized) {
    std::puts("\nInitializing multiple threads.");
    // No node query on this platform yet: one node, the plain path.
    std::puts("System is SMP, not NUMA.");
    std::fflush(stdout);
    fSystemIsNUMA = 0;
    std::atomic_ref<int>(fThreadsInitialized).store(1, std::memory_order_release);
  }
  Unlock(ThreadsLock);
}

void* WinMalloc(std::size_t size, int tid) {
  (void)tid;  // every thread shares node 0 until node placement exists
  WinNumaInit();
  return PlatformAllocZeroed(size, 128);
}

void WinFree(void* memory) { PlatformFree(memory); }
