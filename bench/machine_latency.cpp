// What the machine charges for memory traffic, in the two forms the parallel
// search meets: the one-way time for a cache line written by one processor to
// be seen by another (for each pair of the given processors), and the time of
// a dependent load over working sets of 1 MB to 256 MB on one processor. A
// shared table entry that another thread wrote costs the first; a table entry
// no processor holds costs the second. On a virtual machine the pairs can
// change from run to run as the host moves the virtual processors.
//
//   ./machine_latency [processor list, e.g. 7-14 or 3,5,9]
//
// Default: the processors this program may run on.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRoundTrips = 200000;
constexpr int kChaseSteps = 4000000;
constexpr int kLine = 64;

// Keeps the chase from being optimised away.
volatile std::size_t sink = 0;

bool Pin(int cpu) {
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(cpu, &set);
  return pthread_setaffinity_np(pthread_self(), sizeof set, &set) == 0;
}

std::vector<int> ParseList(const char* text) {
  std::vector<int> cpus;
  const char* p = text;
  while (*p) {
    char* end = nullptr;
    const long first = std::strtol(p, &end, 10);
    if (end == p) return {};
    long last = first;
    p = end;
    if (*p == '-') {
      last = std::strtol(p + 1, &end, 10);
      if (end == p + 1) return {};
      p = end;
    }
    for (long c = first; c <= last; c++) cpus.push_back(static_cast<int>(c));
    if (*p == ',') p++;
  }
  return cpus;
}

std::vector<int> AllowedCpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; c++)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

// Half the mean round trip of a flag passed back and forth between a and b.
double LineTransferNs(int a, int b) {
  alignas(kLine) static std::atomic<int> flag{0};
  flag.store(0);
  std::thread partner([&] {
    Pin(b);
    for (int i = 0; i < kRoundTrips; i++) {
      while (flag.load(std::memory_order_acquire) != 1) {
      }
      flag.store(0, std::memory_order_release);
    }
  });
  Pin(a);
  const auto start = Clock::now();
  for (int i = 0; i < kRoundTrips; i++) {
    flag.store(1, std::memory_order_release);
    while (flag.load(std::memory_order_acquire) != 0) {
    }
  }
  const auto stop = Clock::now();
  partner.join();
  return std::chrono::duration<double, std::nano>(stop - start).count() / kRoundTrips / 2;
}

// Mean time of one load whose address depends on the one before, over a
// random cycle through `bytes` of lines.
double ChaseNs(std::size_t bytes) {
  struct alignas(kLine) Line {
    std::size_t next;
  };
  const std::size_t count = bytes / sizeof(Line);
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; i++) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937_64(1));
  std::vector<Line> lines(count);
  for (std::size_t i = 0; i < count; i++) lines[order[i]].next = order[(i + 1) % count];
  std::size_t at = order[0];
  for (std::size_t i = 0; i < count; i++) at = lines[at].next;  // warm the pages
  const auto start = Clock::now();
  for (int i = 0; i < kChaseSteps; i++) at = lines[at].next;
  const auto stop = Clock::now();
  sink = at;
  return std::chrono::duration<double, std::nano>(stop - start).count() / kChaseSteps;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> cpus = argc > 1 ? ParseList(argv[1]) : AllowedCpus();
  if (cpus.size() < 2) {
    std::fprintf(stderr, "usage: machine_latency [processor list of two or more, e.g. 7-14]\n");
    return 1;
  }
  for (int c : cpus) {
    if (!Pin(c)) {
      std::fprintf(stderr, "cannot run on processor %d\n", c);
      return 1;
    }
  }

  std::printf("one-way cache-line transfer, ns (row: writer, column: reader)\n     ");
  for (int c : cpus) std::printf("%6d", c);
  std::printf("\n");
  std::vector<double> all;
  for (int a : cpus) {
    std::printf("%4d ", a);
    for (int b : cpus) {
      if (b <= a) {
        std::printf("%6s", "");
        continue;
      }
      const double ns = LineTransferNs(a, b);
      all.push_back(ns);
      std::printf("%6.0f", ns);
    }
    std::printf("\n");
  }
  std::sort(all.begin(), all.end());
  std::printf("pairs: min %.0f, median %.0f, max %.0f ns\n\n", all.front(), all[all.size() / 2],
              all.back());

  Pin(cpus[0]);
  std::printf("dependent load on processor %d, ns\n", cpus[0]);
  for (std::size_t mb : {1, 4, 16, 64, 256}) std::printf("%5zu MB %8.1f\n", mb, ChaseNs(mb << 20));
  return 0;
}
