// Memory nodes: the one-time discovery of the machine's memory nodes with its
// start-up report, memory for the search records and tables taken from the
// node of a thread, and thread start on the nodes in turn.
//
// The kernel lists the online nodes and each node's processors under
// /sys/devices/system/node. Memory lands on the node of the thread that first
// touches it, so node-local memory means: bind the allocating thread to the
// node, take fresh pages and zero them there. With one node (or no node
// information) everything degrades to plain allocation and plain thread start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/threads.h"

constexpr int kNumaMaxNodes = 256;

// What the system says about its nodes, gathered before the discovery proper
// so that the discovery can be run on made-up answers as well.
struct NumaQuery {
  int nodes_known;                    // the system reports nodes at all
  int64_t highest_node;               // highest node number, -1 when the query failed
  uint64_t node_mask[kNumaMaxNodes];  // processors 0..63 of each node, bit i for processor i
  CpuSet node_cpus[kNumaMaxNodes];    // every processor of each node
  int ideal_known;                    // the current processor can be asked for
  uint32_t ideal;  // the processor the calling thread runs on (all ones: unknown)
};

// The discovery's result.
struct NumaState {
  int fSystemIsNUMA;                         // node-aware allocation and thread start in force
  uint32_t ulNumaNodes;                      // highest node number, at most 255
  uint64_t ullProcessorMask[kNumaMaxNodes];  // entry 0 is the node of the main thread
  CpuSet node_cpus[kNumaMaxNodes];           // the same nodes with all their processors
  uint32_t ulNumaNode;                       // node of the thread started last
};

// Reads a kernel list text such as "0-3,8-11\n" (the format of cpulist and of
// the node lists). Returns 1 when it is well formed (an empty list is), else 0.
// `set` gets the numbers that fit in it, `highest` the largest number or -1.
int ParseCpuList(const char* text, CpuSet* set, int64_t* highest);

// Fills `query` from a sysfs-style node directory: `root`/online lists the
// nodes, `root`/node<n>/cpulist each node's processors. When `allowed` is not
// null every node keeps only those processors (the ones this process may use).
// Without a readable, well-formed node list the nodes are unknown.
void ReadNumaQuery(const std::string& root, const CpuSet* allowed, NumaQuery* query);

// The discovery proper on the system's answers: fills `state` and appends the
// report lines (everything after the "Initializing" line) to `report`.
void NumaDiscover(const NumaQuery& query, NumaState* state, std::string* report);

// The node whose memory thread number `tid` gets.
uint32_t NumaNodeOfThread(const NumaState& state, int tid);

// Advances to the node of the next thread started: 1, 2, .., highest, 0, 1, ...
uint32_t NumaNextNode(NumaState* state);

// Allocation, release and thread start under a given discovery result; the
// calls below use the real one.
void* NumaAllocate(const NumaState& state, std::size_t size, int tid);
void NumaFree(const NumaState& state, void* memory);
PlatformThread* NumaStart(NumaState* state, void (*func)(int), int arg);

// The one-time discovery on the real system; prints the report the first
// time only. Called by WinMalloc and NumaStartThread.
void WinNumaInit();

// The state the discovery left (all zero before it ran).
const NumaState& NumaSystemState();

// `size` zeroed bytes for thread number `tid`, starting on a 128-byte boundary.
// Never returns null: the process ends when memory cannot be had.
void* WinMalloc(std::size_t size, int tid);

// The same, but null when the memory cannot be had (a table a command
// resizes keeps its old size then).
void* WinTryMalloc(std::size_t size, int tid);

// Returns memory from WinMalloc (a table that a command replaces); null is ignored.
void WinFree(void* memory);

// Starts a thread running func(arg); on a machine with nodes the thread runs
// on the next node in turn and the calling thread returns to node 0. Null when
// no thread can be started.
PlatformThread* NumaStartThread(void (*func)(int), int arg);
