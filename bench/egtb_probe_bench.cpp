// Warm tablebase probes per second at 1, 2, 4 and 8 threads: every block is
// in the cache, so what is measured is the hit path that all search threads
// share. Tables are written to a scratch directory first (synthetic values;
// the reads are what counts). Usage: egtb_probe_bench [seconds per run] [locked]
// "locked" takes one spin lock around every probe, as a recency list locked on
// every hit would: the figure to compare with.
//
// Besides the rate by the wall clock it prints the rate per processor second
// times the thread count: on a machine busy with other work the threads do
// not each get a processor, and that figure still shows whether the probes
// themselves slow each other down (contention costs processor time).
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "egtb/cache.h"
#include "egtb/descriptors.h"
#include "egtb/registry.h"

namespace {

struct Table {
  const char* name;
  int id;
  uint64_t count[2];
};
const Table kTables[] = {{"kpk", 1, {81664, 84012}},
                         {"kqk", 5, {25629, 28644}},
                         {"krk", 4, {27030, 28644}},
                         {"kpkp", 6, {3863492, 3863492}}};

std::atomic<bool> go{false}, stop{false};
bool locked = false;
std::atomic<int> hit_lock{0};

void Probe(unsigned seed, uint64_t* done, uint64_t* sink) {
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1, n = 0, sum = 0;
  while (!go.load()) std::this_thread::yield();
  while (!stop.load(std::memory_order_relaxed)) {
    for (int i = 0; i < 256; i++) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      const Table& t = kTables[(x >> 60) & 3];
      const int side = (x >> 59) & 1;
      // kpkp: a warm window of its first 64 blocks.
      const uint64_t span = t.id == 6 ? 64 * 8192 : t.count[side];
      if (locked)
        while (hit_lock.exchange(1, std::memory_order_acquire)) {
        }
      sum += static_cast<uint64_t>(L_TbtProbeTable(t.id, side, (x >> 8) % span));
      if (locked) hit_lock.store(0, std::memory_order_release);
    }
    n += 256;
  }
  *done = n;
  *sink = sum;
}

struct Rate {
  double wall;  // probes per second
  double cpu;   // probes per processor second
};

Rate Run(int threads, double seconds) {
  std::vector<std::thread> pool;
  std::vector<uint64_t> done(threads), sink(threads);
  go = false, stop = false;
  for (int t = 0; t < threads; t++) pool.emplace_back(Probe, t + 1, &done[t], &sink[t]);
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpu_start = std::clock();
  go = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (auto& th : pool) th.join();
  const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  uint64_t total = 0;
  for (uint64_t d : done) total += d;
  return {static_cast<double>(total) / elapsed, static_cast<double>(total) / cpu};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 2.0;
  locked = argc > 2 && std::string(argv[2]) == "locked";
  const auto dir = std::filesystem::temp_directory_path() / "bramik-egtb-bench";
  std::filesystem::create_directories(dir);
  for (const Table& t : kTables)
    for (int side = 0; side < 2; side++) {
      std::vector<char> bytes(t.count[side]);
      for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<char>((i * 7) % 120);
      std::ofstream(dir / (std::string(t.name) + (side ? ".nbb" : ".nbw")), std::ios::binary)
          .write(bytes.data(), static_cast<long>(bytes.size()));
    }
  std::vector<uint8_t> cache(64u << 20);
  if (IInitializeTb(dir.string().c_str()) == 0 || !FTbSetCacheSize(cache.data(), cache.size())) {
    std::fprintf(stderr, "tables not registered\n");
    return 1;
  }
  Run(8, 0.5);  // warm every block
  const uint64_t reads = TbBlocksRead();
  Rate one{};
  for (int threads : {1, 2, 4, 8}) {
    const Rate rate = Run(threads, seconds);
    if (threads == 1) one = rate;
    std::printf("%d thread%s: %12.0f probes/s (%.2fx)   per processor second x threads: %.2fx\n",
                threads, threads > 1 ? "s" : " ", rate.wall, rate.wall / one.wall,
                rate.cpu * threads / one.cpu);
  }
  std::printf("blocks read while measuring: %llu\n",
              static_cast<unsigned long long>(TbBlocksRead() - reads));
  FTbSetCacheSize(nullptr, 0);
  IInitializeTb(nullptr);
  std::filesystem::remove_all(dir);
  return 0;
}
