// Linux threads through std::thread; affinity through the pthread calls on the
// calling thread only.
#include "platform/threads.h"

#include <pthread.h>
#include <sched.h>

#include <new>
#include <system_error>
#include <thread>

struct PlatformThread {
  std::thread thread;
};

namespace {

// The loop stops at the smaller of the two set sizes, so no processor number is out of range for
// either side.
void ToSystem(const CpuSet& set, cpu_set_t* system) {
  CPU_ZERO(system);
  for (int cpu = 0; cpu < 64 * CpuSet::kWords && cpu < CPU_SETSIZE; cpu++)
    if (set.Has(cpu)) CPU_SET(cpu, system);
}

}  // namespace

// The set is emptied before the system call, so a failed call leaves no stale processors in it.
bool PlatformGetAffinity(CpuSet* set) {
  *set = CpuSet{};
  cpu_set_t system;
  CPU_ZERO(&system);
  if (pthread_getaffinity_np(pthread_self(), sizeof system, &system) != 0) return false;
  for (int cpu = 0; cpu < 64 * CpuSet::kWords && cpu < CPU_SETSIZE; cpu++)
    if (CPU_ISSET(cpu, &system)) set->Add(cpu);
  return true;
}

bool PlatformSetAffinity(const CpuSet& set) {
  if (set.Empty()) return false;
  cpu_set_t system;
  ToSystem(set, &system);
  return pthread_setaffinity_np(pthread_self(), sizeof system, &system) == 0;
}

int PlatformCurrentCpu() { return sched_getcpu(); }

void PlatformYield() { sched_yield(); }

PlatformThread* PlatformStartThread(void (*function)(int), int argument) {
  auto* handle = new (std::nothrow) PlatformThread;
  if (!handle) return nullptr;
  // std::thread reports a failed start by throwing; catching it here frees the handle and gives
  // the caller the same null as a failed allocation.
  try {
    handle->thread = std::thread(function, argument);
  } catch (const std::system_error&) {
    delete handle;
    return nullptr;
  }
  return handle;
}

void PlatformJoinThread(PlatformThread* thread) {
  if (!thread) return;
  // Destroying a std::thread that is still joinable terminates the program, so the join must come
  // before the delete. The caller's pointer is dead afterwards.
  if (thread->thread.joinable()) thread->thread.join();
  delete thread;
}

void PlatformDetachThread(PlatformThread* thread) {
  if (!thread) return;
  // Detaching leaves the std::thread object empty, so deleting the handle does not disturb the
  // running thread.
  if (thread->thread.joinable()) thread->thread.detach();
  delete thread;
}

bool PlatformIsCurrentThread(const PlatformThread* thread) {
  return thread && thread->thread.get_id() == std::this_thread::get_id();
}
