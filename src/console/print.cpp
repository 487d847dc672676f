/*
 * Sends each message to standard output and the log under separate conditions, switches
 * highlighting, and ends the process. While shared is null, Print shows nothing on standard output
 * and logs only kPrintAll messages.
 */
#include "console/print.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "console/log_files.h"
#include "platform/platform.h"
#include "search/records.h"

int ansi = 1;

void Print(int level, const char* format, ...) {
  const int shown = shared ? shared->display_options : 0;
  if (level & shown) {
    va_list ap;
    va_start(ap, format);
    std::vprintf(format, ap);
    va_end(ap);
  }
  std::fflush(stdout);
  if (!log_file) return;
  const bool slow_game = shared && (shared->time_target > 99 || shared->clock_left > 6000);
  if (slow_game || level == kPrintAll) {
    // The argument list is started afresh, since vprintf may have used up the first one.
    va_list ap;
    va_start(ap, format);
    std::vfprintf(log_file, format, ap);
    va_end(ap);
    std::fflush(log_file);
  }
}

const char* Reverse() {
  if (ansi) PlatformHighlight(true);
  return "";
}

const char* Normal() {
  if (ansi) PlatformHighlight(false);
  return "";
}

void BramikExit(int code) {
  // An exit can come before shared is set, when there are no flags to raise.
  if (shared) {
    // Worker threads poll both flags.
    std::atomic_ref<int32_t>(shared->stop_all).store(1, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(shared->threads_quit).store(1, std::memory_order_relaxed);
  }
  std::fflush(stdout);
  std::exit(code);
}
