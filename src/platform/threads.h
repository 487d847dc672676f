// Threads and processor affinity, as the search needs them: start a thread
// running a function of one int, wait for its end, and bind the calling thread
// to a set of processors (a thread inherits its creator's set when it starts,
// which is how a new worker lands on its memory node).
#pragma once

#include <cstdint>

// A hint inside a busy wait that the processor may rest a moment (and leave
// its execution resources to a sibling hardware thread). Nothing else.
inline void PlatformSpinPause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Offers the rest of the calling thread's time slice to another thread ready
// to run, and returns at once when there is none. A busy wait that has spun
// a while calls it, so that on a machine with more running threads than
// processors the waiter does not hold the processor the awaited thread needs.
void PlatformYield();

// A set of processors, bit i for processor i (processors 0 .. 1023).
struct CpuSet {
  static constexpr int kWords = 16;
  uint64_t words[kWords];

  bool Has(int cpu) const {
    return cpu >= 0 && cpu < 64 * kWords && ((words[cpu / 64] >> (cpu % 64)) & 1) != 0;
  }
  void Add(int cpu) {
    if (cpu >= 0 && cpu < 64 * kWords) words[cpu / 64] |= uint64_t{1} << (cpu % 64);
  }
  bool Empty() const {
    for (uint64_t w : words)
      if (w) return false;
    return true;
  }
};

// The processors the calling thread may run on; false (and an empty set) when
// the system cannot say.
bool PlatformGetAffinity(CpuSet* set);

// Restricts the calling thread to `set`; false when the system refuses (for
// example because no processor of the set is available to this process).
bool PlatformSetAffinity(const CpuSet& set);

// The processor the calling thread runs on now, or -1 when not known.
int PlatformCurrentCpu();

// A started thread, until it is joined or detached.
struct PlatformThread;

// Starts a thread that runs function(argument). Null when the system cannot
// start one more thread.
PlatformThread* PlatformStartThread(void (*function)(int), int argument);

// Waits until the thread has returned from its function and releases the handle.
void PlatformJoinThread(PlatformThread* thread);

// Lets the thread run on unobserved and releases the handle.
void PlatformDetachThread(PlatformThread* thread);

// Whether the handle belongs to the calling thread.
bool PlatformIsCurrentThread(const PlatformThread* thread);
