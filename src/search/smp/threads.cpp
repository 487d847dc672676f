// Worker thread start, idle loop, the merge of a finished split block and
// the end of the workers.
//
// The counts threads_started and threads_ready change only under
// lock_threads: +1 by the main thread for each worker it starts, +1 by each
// thread whose split blocks are ready, -1 each by a worker that ends. A
// command that ends workers only marks their thread_work entries; the workers
// take themselves off the counts.
//
// The main thread keeps the handle of every worker it started and joins it
// before it starts that thread number again and at program exit, so no worker
// outlives the process's orderly end.
#include "search/smp/threads.h"

#include <cstdlib>
#include <cstring>

#include "console/print.h"
#include "platform/numa.h"
#include "platform/platform.h"
#include "platform/threads.h"
#include "search/search.h"
#include "search/smp/locks.h"
#include "search/smp/split.h"

namespace {

// Touched by the main thread only, except running[t], which the worker clears
// as its very last store.
PlatformThread* handles[MAX_THREADS];
int32_t running[MAX_THREADS];
bool exit_hook_set = false;

// Whether thread t is counted in idle_threads (under lock_threads).
int32_t idle_counted[MAX_THREADS];

// Set at program exit. The thread that exits may have been searching a block
// of a worker's split; that worker would wait for it for ever, so at exit a
// thread waiting at its split gives up the wait once no other participant
// is left (the others stop at once and merge; until then they still read
// the split's position, which the waiter unmakes as it returns).
int32_t exiting = 0;
int32_t exiting_tid = 0;  // the thread that runs the exit, set before `exiting`

// A worker that does not end in time at exit is left to the process end.
constexpr uint64_t kExitWaitMs = 2000;

// Input and time checks of thread 0 while it waits at a split.
constexpr uint64_t kWaitPollMs = 10;

// Pauses (some tens of microseconds in all) an idle thread spins before it
// starts yielding between polls: a split offered meanwhile is taken at
// once, and a thread that stays idle longer leaves the processor to a thread
// with work when the machine has fewer processors than running threads.
constexpr uint32_t kSpinsBeforeYield = 4096;

int Limit() {
  const int limit = LoadRelaxed(shared->thread_limit);
  return limit < MAX_THREADS ? limit : MAX_THREADS;
}

// Counter changes under lock_threads; other threads poll the counters.
void AddLocked(int32_t& counter, int delta) {
  const int value = counter + delta;
  StoreRelaxed(counter, value > 0 ? value : 0);
}

// Joins workers that have ended, and waits for those told to end that are
// still on their way out.
void ReapThreads() {
  for (int t = 1; t < MAX_THREADS; t++) {
    if (!handles[t]) continue;
    if (LoadAcquire(running[t])) {
      if (LoadRelaxed(shared->thread_work[t]) != ThreadEndMark()) continue;
      while (LoadAcquire(running[t])) {
      }
    }
    PlatformJoinThread(handles[t]);
    handles[t] = nullptr;
  }
}

// The number of the calling thread: a worker's, or 0 for the main thread.
int CurrentThread() {
  for (int t = 1; t < MAX_THREADS; t++)
    if (handles[t] && PlatformIsCurrentThread(handles[t])) return t;
  return 0;
}

// At exit every worker is told to end; the ones that end in time are joined.
void EndThreadsAtExit() {
  if (!shared) return;
  StoreRelaxed(exiting_tid, CurrentThread());
  StoreRelease(exiting, 1);
  StoreRelaxed(shared->stop_all, 1);
  StoreRelaxed(shared->threads_quit, 1);
  const uint64_t deadline = PlatformTickCountMs() + kExitWaitMs;
  for (int t = 1; t < MAX_THREADS; t++) {
    if (!handles[t]) continue;
    if (PlatformIsCurrentThread(handles[t])) {
      PlatformDetachThread(handles[t]);
    } else {
      while (LoadAcquire(running[t]) && PlatformTickCountMs() < deadline) {
      }
      if (LoadAcquire(running[t]))
        PlatformDetachThread(handles[t]);
      else
        PlatformJoinThread(handles[t]);
    }
    handles[t] = nullptr;
  }
}

// Whether a split waited for is finished, or at exit has no participant
// left but the thread that runs the exit, whose block never comes back.
bool SplitDone(SearchState* split) {
  if (LoadRelaxed(split->worker_count) == 0) return true;
  if (!LoadAcquire(exiting)) return false;
  const int exiting_thread = LoadRelaxed(exiting_tid);
  Lock(split->lock);
  const bool done = split->worker_count == 0 ||
                    (split->worker_count == 1 && split->workers[exiting_thread] != nullptr);
  Unlock(split->lock);
  return done;
}

bool LaunchThread(int tid) {
  StoreRelaxed(running[tid], 1);
  handles[tid] = NumaStartThread(ThreadInit, tid);
  if (!handles[tid]) {
    StoreRelaxed(running[tid], 0);
    return false;
  }
  if (!exit_hook_set) {
    exit_hook_set = true;
    std::atexit(EndThreadsAtExit);
  }
  return true;
}

}  // namespace

void ThreadInit(int tid) {
  SharedState& s = *shared;
  for (int i = 1; i <= BLOCKS_PER_THREAD; i++) {
    SearchState*& slot = s.blocks[tid * BLOCKS_PER_THREAD + i];
    SearchState* block = slot;
    // Zeroing in this thread is the first touch that puts new blocks on its node.
    if (block)
      std::memset(static_cast<void*>(block), 0, sizeof(SearchState));
    else
      block = static_cast<SearchState*>(WinMalloc(sizeof(SearchState), tid));
    block->parent = FreeBlockMark();
    block->in_use = 0;
    block->lock = 0;
    slot = block;
  }
  Lock(s.lock_threads);
  idle_counted[tid] = 0;
  // Release: whoever sees this thread ready sees its blocks.
  StoreRelease(s.threads_ready, s.threads_ready + 1);
  Unlock(s.lock_threads);
  // The wait for the other threads also ends on the order to end: the main
  // thread stops waiting as soon as the count is reached, and a command may
  // raise thread_limit before this thread has seen the count, which would
  // otherwise keep it here for good.
  while (LoadRelaxed(s.threads_ready) < Limit() &&
         LoadRelaxed(s.thread_work[tid]) != ThreadEndMark() && !LoadRelaxed(s.threads_quit)) {
  }

  ThreadWait(tid, nullptr);

  Lock(s.lock_threads);
  AddLocked(s.threads_ready, -1);
  const int started = s.threads_started - 1;
  // Release: whoever sees the count drop sees everything this thread did.
  StoreRelease(s.threads_started, started > 0 ? started : 0);
  Unlock(s.lock_threads);
  StoreRelease(running[tid], 0);
}

void CountIdle(int tid) {
  if (idle_counted[tid]) return;
  idle_counted[tid] = 1;
  AddLocked(shared->idle_threads, 1);
}

void TakeIdle(int tid) {
  if (!idle_counted[tid]) return;
  idle_counted[tid] = 0;
  AddLocked(shared->idle_threads, -1);
}

int ThreadWait(int tid, SearchState* waiting) {
  SharedState& s = *shared;
  // A splitter comes with its own block already handed to it; everyone else
  // starts by waiting.
  SearchState* work = LoadAcquire(s.thread_work[tid]);
  if (!work) {
    Lock(s.lock_threads);
    work = LoadRelaxed(s.thread_work[tid]);
    if (!work) CountIdle(tid);
    Unlock(s.lock_threads);
  }
  for (;;) {
    if (!work) {
      // Thread 0 waiting for the workers of its split keeps answering input
      // and the clock, which its node countdown does only while it searches.
      const bool polls = tid == 0 && waiting;
      uint32_t spins = 0;
      uint64_t next_poll = 0;
      for (;;) {
        // Acquire: a block handed over is seen prepared.
        work = LoadAcquire(s.thread_work[tid]);
        if (work) break;
        if (waiting ? SplitDone(waiting) : LoadRelaxed(s.threads_quit) != 0) break;
        PlatformSpinPause();
        ++spins;
        if (spins >= kSpinsBeforeYield) PlatformYield();
        if (polls && (spins & 1023) == 0) {
          const uint64_t now = PlatformTickCountMs();
          if (!next_poll) {
            next_poll = now + kWaitPollMs;
          } else if (now >= next_poll) {
            next_poll = now + kWaitPollMs;
            PollInputAndTime(waiting, waiting->split_ply);
          }
        }
      }
      // The order to end; idle_threads is reset by whoever gave it.
      if (!work && !waiting) return 0;
      if (!work) {
        // The split waited for is finished, unless a block came meanwhile.
        Lock(s.lock_threads);
        work = LoadRelaxed(s.thread_work[tid]);
        if (!work) {
          work = waiting;
          StoreRelaxed(s.thread_work[tid], waiting);
        }
        TakeIdle(tid);
        Unlock(s.lock_threads);
      }
    }

    if (work == waiting) return 0;
    if (work == ThreadEndMark()) {
      Lock(s.lock_threads);
      TakeIdle(tid);
      Unlock(s.lock_threads);
      if (!waiting) return 0;
      // Ending is only ordered while no search runs, so a split should not
      // see it; should it happen, the split is finished first and the mark
      // stays for the idle loop this thread returns to.
      while (!SplitDone(waiting)) {
      }
      return 0;
    }

    const int value = SearchSMP(work, work->split_alpha, work->split_beta, work->split_side,
                                work->split_depth, work->split_ply, work->split_threat);

    Lock(s.lock_threads);
    SearchState* parent = work->parent;
    Lock(parent->lock);
    CopyFromSMP(parent, work, value);
    work->in_use = 0;
    blocks_in_use--;
    StoreRelaxed(parent->worker_count, parent->worker_count - 1);
    parent->workers[tid] = nullptr;
    Unlock(parent->lock);
    // The next wait starts in the same hold of the lock: worker_count only
    // changes under lock_threads, so a split waited for that this merge
    // finished is seen here and needs no wait at all.
    work = LoadRelaxed(s.thread_work[tid]);
    if (work != ThreadEndMark()) {
      if (waiting && LoadRelaxed(waiting->worker_count) == 0) {
        work = waiting;
        StoreRelaxed(s.thread_work[tid], waiting);
      } else {
        work = nullptr;
        StoreRelaxed(s.thread_work[tid], nullptr);
        CountIdle(tid);
      }
    }
    Unlock(s.lock_threads);
  }
}

void CopyFromSMP(SearchState* parent, SearchState* block, int value) {
  // A stopped block's value means nothing, but its work still counts.
  if (block->nodes != 0 && !LoadRelaxed(block->stop) && value > parent->split_best) {
    parent->split_best = value;
    const int ply = parent->split_ply;
    parent->pv[ply] = block->pv[ply];
    std::memcpy(parent->killers[1], block->killers[1], sizeof(Move) * 2 * (MAXPLY - 1));
    // A refutation becomes the node's current move: the node stores it in
    // the table and as a killer, and the shared selection's last move
    // (another participant's) need not be the one that failed high.
    if (value >= parent->split_beta) parent->current_move[ply] = block->current_move[ply];
  }
  // Thread 0 may read its waiting record's count meanwhile (time check,
  // status line).
  StoreRelaxed(parent->nodes, parent->nodes + block->nodes);
  parent->fail_highs += block->fail_highs;
  parent->first_move_fail_highs += block->first_move_fail_highs;
  parent->evaluations += block->evaluations;
  parent->tablebase_probes += block->tablebase_probes;
  parent->tablebase_hits += block->tablebase_hits;
  parent->check_extensions += block->check_extensions;
  parent->one_reply_extensions += block->one_reply_extensions;
  parent->mate_threat_extensions += block->mate_threat_extensions;
  parent->passed_pawn_extensions += block->passed_pawn_extensions;
  parent->reduction_candidates += block->reduction_candidates;
  parent->reductions += block->reductions;
}

void ThreadStop(SearchState* block) {
  Lock(block->lock);
  StoreRelaxed(block->stop, 1);
  const int limit = Limit();
  for (int t = 0; t < limit; t++)
    if (block->workers[t]) ThreadStop(block->workers[t]);
  Unlock(block->lock);
}

void WaitForAllThreadsInitialized() {
  while (LoadAcquire(shared->threads_ready) < Limit()) {
  }
}

void StartSearchThreads() {
  SharedState& s = *shared;
  ReapThreads();
  const int limit = Limit();
  if (LoadRelaxed(s.idle_threads) + 1 < limit && LoadRelaxed(s.threads_started) + 1 < limit) {
    for (int t = LoadRelaxed(s.threads_started) + 1; t < limit; t++) {
      Print(128, "starting thread %d\n", t);
      StoreRelaxed(s.thread_work[t], nullptr);
      if (!LaunchThread(t)) {
        // Waiting for a thread that never came would hang the search.
        Print(kPrintAll, "ERROR.  unable to start thread %d, search threads limited to %d\n", t, t);
        StoreRelaxed(s.thread_limit, t);
        break;
      }
      Lock(s.lock_threads);
      AddLocked(s.threads_started, 1);
      Unlock(s.lock_threads);
    }
  }
  WaitForAllThreadsInitialized();
}

void EndSearchThreads() {
  SharedState& s = *shared;
  Print(128, "terminating SMP processes.");
  StoreRelaxed(s.threads_quit, 1);
  while (LoadAcquire(s.threads_started) != 0) {
  }
  StoreRelaxed(s.threads_quit, 0);
  Lock(s.lock_threads);
  for (int32_t& counted : idle_counted) counted = 0;
  StoreRelaxed(s.idle_threads, 0);
  Unlock(s.lock_threads);
}

void EndThreadsFrom(int first) {
  for (int t = first > 1 ? first : 1; t < MAX_THREADS; t++)
    StoreRelaxed(shared->thread_work[t], ThreadEndMark());
}

int RunningWorkerThreads() {
  int count = 0;
  for (int t = 1; t < MAX_THREADS; t++) count += LoadAcquire(running[t]) != 0;
  return count;
}
