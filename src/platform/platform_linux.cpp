// Linux implementation of the platform layer.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"

long PlatformReadBytes(std::FILE* stream, char* bytes, std::size_t size) {
  const int fd = fileno(stream);
  for (;;) {
    const ssize_t n = read(fd, bytes, size);
    if (n >= 0) return static_cast<long>(n);
    if (errno != EINTR) return -1;
  }
}

long PlatformBytesWaiting(std::FILE* stream) {
  const int fd = fileno(stream);
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return 0;
  if (!(p.revents & POLLIN)) return 0;
  int available = 0;
  if (ioctl(fd, FIONREAD, &available) != 0) return 1;
  return available > 0 ? available : 0;
}

bool PlatformInputEnded(std::FILE* stream) {
  const int fd = fileno(stream);
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (!(p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return false;
  // Readable (or hung up) with no byte to read is the end of the stream.
  int available = 0;
  if (ioctl(fd, FIONREAD, &available) != 0) return (p.revents & POLLIN) == 0;
  return available <= 0;
}

bool PlatformIsTerminal(std::FILE* stream) { return isatty(fileno(stream)) == 1; }

bool PlatformSameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool PlatformIsFifo(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISFIFO(st.st_mode);
}

long PlatformProcessId() { return static_cast<long>(getpid()); }

void PlatformIgnoreBrokenPipe(bool on) { std::signal(SIGPIPE, on ? SIG_IGN : SIG_DFL); }

uint64_t PlatformTickCountMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000u + static_cast<uint64_t>(t.tv_nsec) / 1000000u;
}

// The hash tables are probed at random addresses. On 4 KB pages nearly every
// probe also misses the address-translation cache, which costs as much as
// the memory access itself (more under a hypervisor); 2 MB pages keep their
// translations cached. So a block of half a huge page or more is placed on
// whole huge pages and the kernel is asked to back it with them (a refusal
// only leaves the small pages).
constexpr std::size_t kHugePage = std::size_t{1} << 21;

void* PlatformTryAllocZeroed(std::size_t size, std::size_t alignment) {
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  void* memory = nullptr;
  if (size == 0) size = 1;
  const bool huge = size >= kHugePage / 2;
  if (huge) {
    size = (size + kHugePage - 1) & ~(kHugePage - 1);
    if (alignment < kHugePage) alignment = kHugePage;
  }
  if (posix_memalign(&memory, alignment, size) != 0) return nullptr;
  if (huge) madvise(memory, size, MADV_HUGEPAGE);
  std::memset(memory, 0, size);
  return memory;
}

void* PlatformAllocZeroed(std::size_t size, std::size_t alignment) {
  void* memory = PlatformTryAllocZeroed(size, alignment);
  if (!memory) {
    std::printf("ERROR!  unable to allocate %zu bytes of memory, exiting.\n", size);
    std::fflush(stdout);
    std::exit(1);
  }
  return memory;
}

uint64_t PlatformPhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size);
}

void PlatformFree(void* memory) { std::free(memory); }

int PlatformProcessorCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

void PlatformHighlight(bool on) {
  static const bool terminal = isatty(STDOUT_FILENO) == 1;
  if (!terminal) return;
  std::fputs(on ? "\x1b[1m" : "\x1b[0m", stdout);
}
