// The worker threads of the parallel search: their start at the beginning of
// a search, their idle loop, the merge of a finished split block, the stop of
// a split and its sub-splits, and their end (after a search when smp_nice asks
// for it, on the "mt" and "new" commands, and at program exit).
//
// Thread 0 is the main thread; workers are 1 .. thread_limit - 1. A worker
// spends its idle time polling its thread_work entry: null idle, a block to
// search, ThreadEndMark() to end. Every wait between threads is a busy loop.
#pragma once

#include <cstdint>

#include "search/records.h"

// The thread_work entry that tells a thread to end, and the parent of a free
// split block: all bits set.
inline SearchState* ThreadEndMark() { return reinterpret_cast<SearchState*>(~uintptr_t{0}); }
inline SearchState* FreeBlockMark() { return reinterpret_cast<SearchState*>(~uintptr_t{0}); }

// The start function of worker thread `tid`: makes its 64 split blocks (or
// clears them when the thread number ran before), counts itself ready, waits
// until every thread is ready, idles in ThreadWait, and takes itself off the
// thread counts when it ends.
void ThreadInit(int tid);

// The idle loop of thread `tid`. With `waiting` null (a worker) it returns
// only when the thread must end; with `waiting` a block (a thread that split
// that node) it returns when all workers of that split have finished, having
// searched blocks of other splits meanwhile. Returns 0.
int ThreadWait(int tid, SearchState* waiting);

// The idle count of the waiting threads. A thread counts itself idle when it
// starts to wait for work (CountIdle); the split that hands it a block takes
// it off the count at once (TakeIdle), so that no other node is offered to
// it meanwhile and the thread starts its search without taking lock_threads.
// A thread that stops waiting for another reason takes itself off. Both are
// called under lock_threads; TakeIdle does nothing for a thread not counted.
void CountIdle(int tid);
void TakeIdle(int tid);

// The merge of a finished block into the node it worked for; the caller holds
// lock_threads and the parent's lock.
void CopyFromSMP(SearchState* parent, SearchState* block, int value);

// Stops `block` and every block split below it.
void ThreadStop(SearchState* block);

// Busy wait until threads_ready >= thread_limit.
void WaitForAllThreadsInitialized();

// Starts the worker threads missing for thread_limit (announcing each one) and
// waits until every thread is ready. Workers told to end that have not ended
// yet are waited for first, so the thread counts are settled.
void StartSearchThreads();

// Ends every worker after a search ("terminating SMP processes."): returns once
// all of them have taken themselves off the counts.
void EndSearchThreads();

// Tells worker threads `first` .. 7 to end (thread 0 is never told). They end
// on their own and take themselves off the counts.
void EndThreadsFrom(int first);

// Worker threads still running (their start function has not returned).
int RunningWorkerThreads();
