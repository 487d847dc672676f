// Full enumeration of the five-men tables through their index functions (the
// unit tests check three and four men this way and sample five): for every
// table and side to move, every legal position gets an index below the entry
// count, the largest index + 1 is the count, and no index is shared by two
// positions that are not mirror images.
//   index_full_check [threads] [table...]
// Exit code 1 when any table fails.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "../tests/egtb/support/index_check.h"

int main(int argc, char** argv) {
  int threads = argc > 1 ? std::atoi(argv[1]) : 0;
  if (threads < 1) threads = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<int> ids;
  for (int a = 2; a < argc; a++) {
    const int id = FindIndexTable(argv[a]);
    if (!id) {
      std::fprintf(stderr, "index_full_check: no table %s\n", argv[a]);
      return 2;
    }
    ids.push_back(id);
  }
  if (ids.empty())
    for (int id = kFirstFiveMenId; id < kIndexTableCount; id++) ids.push_back(id);
  int failures = 0;
  for (int id : ids)
    for (int side = 0; side < 2; side++) {
      const auto start = std::chrono::steady_clock::now();
      const index_check::Result r = index_check::Check(id, side, threads);
      const double s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const uint64_t count = kIndexTables[id].entry_count[side];
      const bool ok = r.out_of_range == 0 && r.collisions == 0 && r.end == count;
      failures += !ok;
      std::printf("%-6s %s positions %12llu end %11llu count %11llu %s %6.1f s %s\n",
                  kIndexTables[id].name, side ? "btm" : "wtm",
                  static_cast<unsigned long long>(r.positions),
                  static_cast<unsigned long long>(r.end), static_cast<unsigned long long>(count),
                  ok ? "ok" : "FAILED", s, r.first_problem.c_str());
      std::fflush(stdout);
    }
  return failures ? 1 : 0;
}
