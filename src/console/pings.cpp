#include "console/pings.h"

#include <cstring>

#include "console/print.h"

namespace {
constexpr int kMaxPendingPings = 64;
int pending_pings[kMaxPendingPings];
int pong = 0;  // pings waiting for their pong
}  // namespace

void QueuePing(int number) {
  if (pong == kMaxPendingPings) {
    // No room: the oldest is answered now rather than lost.
    Print(kPrintAll, "pong %d\n", pending_pings[0]);
    std::memmove(pending_pings, pending_pings + 1, sizeof pending_pings - sizeof pending_pings[0]);
    pong--;
  }
  pending_pings[pong++] = number;
}

void AnswerPendingPings() {
  for (int i = 0; i < pong; i++) Print(kPrintAll, "pong %d\n", pending_pings[i]);
  pong = 0;
}
