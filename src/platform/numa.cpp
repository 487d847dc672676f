// Memory nodes on Linux: the kernel's node lists under sysfs, node-local memory
// by first touch, and worker threads started on the nodes in turn.
#include "platform/numa.h"

#include <sys/mman.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/platform.h"

namespace {

constexpr const char* kNodeRoot = "/sys/devices/system/node";

// The discovery runs once; concurrent first callers wait on the lock.
int fThreadsInitialized = 0;
int32_t ThreadsLock = 0;
NumaState numa;
NumaQuery system_query;

void Lock(int32_t& lock) {
  while (std::atomic_ref<int32_t>(lock).exchange(1, std::memory_order_acquire) != 0) {
  }
}
void Unlock(int32_t& lock) { std::atomic_ref<int32_t>(lock).store(0, std::memory_order_release); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A decimal number of at most seven digits (no processor or node number comes
// near that); false when there is none.
bool ParseNumber(const char*& p, int64_t* value) {
  if (*p < '0' || *p > '9') return false;
  int64_t n = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9') {
    if (++digits > 7) return false;
    n = n * 10 + (*p - '0');
    p++;
  }
  *value = n;
  return true;
}

bool ReadText(const std::string& path, std::string* text) {
  std::ifstream in(path);
  if (!in) return false;
  text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

void Append(std::string* report, const char* format, auto... values) {
  char line[96];
  std::snprintf(line, sizeof line, format, values...);
  report->append(line);
}

// Fresh pages straight from the kernel, so that the zeroing below really is
// their first touch (heap memory may have been touched on another node). A
// 128-byte head keeps the mapping's length for WinFree and the alignment.
constexpr std::size_t kPageHead = 128;

void* TryAllocatePages(std::size_t size) {
  const std::size_t length = size + kPageHead;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return nullptr;
  std::memcpy(base, &length, sizeof length);
  return static_cast<char*>(base) + kPageHead;
}

void* AllocatePages(std::size_t size) {
  const std::size_t length = size + kPageHead;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) {
    std::printf("ERROR!  unable to allocate %zu bytes of memory, exiting.\n", size);
    std::fflush(stdout);
    std::exit(1);
  }
  std::memcpy(base, &length, sizeof length);
  return static_cast<char*>(base) + kPageHead;
}

void FreePages(void* memory) {
  char* base = static_cast<char*>(memory) - kPageHead;
  std::size_t length;
  std::memcpy(&length, base, sizeof length);
  munmap(base, length);
}

}  // namespace

int ParseCpuList(const char* text, CpuSet* set, int64_t* highest) {
  *set = CpuSet{};
  *highest = -1;
  const char* p = text;
  const char* end = p + std::strlen(p);
  while (end > p && IsSpace(end[-1])) end--;
  if (p == end) return 1;
  for (;;) {
    int64_t first, last;
    if (!ParseNumber(p, &first)) return 0;
    last = first;
    if (*p == '-') {
      p++;
      if (!ParseNumber(p, &last) || last < first) return 0;
    }
    for (int64_t i = first; i <= last && i < 64 * CpuSet::kWords; i++)
      set->Add(static_cast<int>(i));
    if (last > *highest) *highest = last;
    if (p == end) return 1;
    if (*p != ',') return 0;
    p++;
  }
}

void ReadNumaQuery(const std::string& root, const CpuSet* allowed, NumaQuery* query) {
  *query = NumaQuery{};
  query->highest_node = -1;
  query->ideal = 0xffffffffu;
  std::string text;
  CpuSet nodes;
  int64_t highest;
  if (!ReadText(root + "/online", &text) || !ParseCpuList(text.c_str(), &nodes, &highest)) return;
  query->nodes_known = 1;
  query->highest_node = highest;
  for (int64_t n = 0; n <= highest && n < kNumaMaxNodes; n++) {
    // A node number that is not online is a node without processors.
    if (!nodes.Has(static_cast<int>(n))) continue;
    CpuSet cpus;
    int64_t ignored;
    if (!ReadText(root + "/node" + std::to_string(n) + "/cpulist", &text) ||
        !ParseCpuList(text.c_str(), &cpus, &ignored))
      continue;
    if (allowed)
      for (int w = 0; w < CpuSet::kWords; w++) cpus.words[w] &= allowed->words[w];
    query->node_cpus[n] = cpus;
    query->node_mask[n] = cpus.words[0];
  }
}

void NumaDiscover(const NumaQuery& query, NumaState* state, std::string* report) {
  *state = NumaState{};
  if (!query.nodes_known || query.highest_node <= 0) {
    report->append("System is SMP, not NUMA.\n");
    return;
  }
  state->fSystemIsNUMA = 1;
  state->ulNumaNodes = static_cast<uint32_t>(query.highest_node < 255 ? query.highest_node : 255);
  // The wording of this line is the one front ends and logs have always seen.
  Append(report, "System is NUMA. %d nodes reported by Windows\n",
         static_cast<int>(state->ulNumaNodes) + 1);
  for (uint32_t n = 0; n <= state->ulNumaNodes; n++) {
    state->ullProcessorMask[n] = query.node_mask[n];
    state->node_cpus[n] = query.node_cpus[n];
    Append(report, "Node %d CPUs: ", static_cast<int>(n));
    // A node without processors switches node placement off; the listing and
    // the rest of the discovery still run.
    if (state->node_cpus[n].Empty()) state->fSystemIsNUMA = 0;
    for (int cpu = 0; cpu < 64 * CpuSet::kWords; cpu++)
      if (state->node_cpus[n].Has(cpu)) Append(report, "%d ", cpu);
    report->append("\n");
  }
  if (!query.ideal_known) return;
  const uint32_t ideal = query.ideal;
  Append(report, "Current ideal CPU is %u\n", ideal);
  if (ideal == 0xffffffffu || ideal == 64) return;
  const int cpu = static_cast<int>(ideal);
  if (state->node_cpus[0].Has(cpu)) return;
  for (uint32_t n = 1; n <= state->ulNumaNodes; n++) {
    if (!state->node_cpus[n].Has(cpu)) continue;
    // Node 0 is by definition the main thread's node.
    Append(report, "Exchanging nodes 0 and %d\n", static_cast<int>(n));
    std::swap(state->ullProcessorMask[0], state->ullProcessorMask[n]);
    std::swap(state->node_cpus[0], state->node_cpus[n]);
    break;
  }
}

uint32_t NumaNodeOfThread(const NumaState& state, int tid) {
  return static_cast<uint32_t>(tid) % (state.ulNumaNodes + 1);
}

uint32_t NumaNextNode(NumaState* state) {
  state->ulNumaNode += 1;
  if (state->ulNumaNode > state->ulNumaNodes) state->ulNumaNode = 0;
  return state->ulNumaNode;
}

void WinNumaInit() {
  if (std::atomic_ref<int>(fThreadsInitialized).load(std::memory_order_acquire)) return;
  Lock(ThreadsLock);
  if (!fThreadsInitialized) {
    std::puts("\nInitializing multiple threads.");
    CpuSet allowed;
    const bool restricted = PlatformGetAffinity(&allowed);
    ReadNumaQuery(kNodeRoot, restricted ? &allowed : nullptr, &system_query);
    system_query.ideal_known = 1;
    system_query.ideal = static_cast<uint32_t>(PlatformCurrentCpu());
    std::string report;
    NumaDiscover(system_query, &numa, &report);
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    std::atomic_ref<int>(fThreadsInitialized).store(1, std::memory_order_release);
  }
  Unlock(ThreadsLock);
}

const NumaState& NumaSystemState() { return numa; }

void* NumaAllocate(const NumaState& state, std::size_t size, int tid) {
  if (!state.fSystemIsNUMA) return PlatformAllocZeroed(size, 128);
  const uint32_t node = NumaNodeOfThread(state, tid);
  CpuSet previous;
  const bool restore = PlatformGetAffinity(&previous);
  PlatformSetAffinity(state.node_cpus[node]);
  void* memory = AllocatePages(size);
  std::memset(memory, 0, size);  // the first touch places the pages on the node
  if (restore) PlatformSetAffinity(previous);
  return memory;
}

void NumaFree(const NumaState& state, void* memory) {
  if (!memory) return;
  if (state.fSystemIsNUMA)
    FreePages(memory);
  else
    PlatformFree(memory);
}

PlatformThread* NumaStart(NumaState* state, void (*func)(int), int arg) {
  if (!state->fSystemIsNUMA) return PlatformStartThread(func, arg);
  const uint32_t node = NumaNextNode(state);
  std::printf("Starting thread on node %d CPU mask %" PRId64 "\n", static_cast<int>(node),
              static_cast<int64_t>(state->ullProcessorMask[node]));
  std::fflush(stdout);
  // A new thread inherits the processors of its creator, so it starts on the node.
  PlatformSetAffinity(state->node_cpus[node]);
  PlatformThread* thread = PlatformStartThread(func, arg);
  PlatformSetAffinity(state->node_cpus[0]);
  return thread;
}

void* WinMalloc(std::size_t size, int tid) {
  WinNumaInit();
  return NumaAllocate(numa, size, tid);
}

void* WinTryMalloc(std::size_t size, int tid) {
  WinNumaInit();
  if (!numa.fSystemIsNUMA) return PlatformTryAllocZeroed(size, 128);
  const uint32_t node = NumaNodeOfThread(numa, tid);
  CpuSet previous;
  const bool restore = PlatformGetAffinity(&previous);
  PlatformSetAffinity(numa.node_cpus[node]);
  void* memory = TryAllocatePages(size);
  if (memory) std::memset(memory, 0, size);  // the first touch places the pages on the node
  if (restore) PlatformSetAffinity(previous);
  return memory;
}

// The discovery ran before the first WinMalloc and never changes, so the kind
// of every block follows from it.
void WinFree(void* memory) { NumaFree(numa, memory); }

PlatformThread* NumaStartThread(void (*func)(int), int arg) {
  WinNumaInit();
  return NumaStart(&numa, func, arg);
}
