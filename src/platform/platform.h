// What the engine needs from the operating system, and nothing more: reading
// standard input, asking whether input waits without blocking, the tick count,
// zeroed aligned memory, the processor count and console highlighting.
//
// This header and its one implementation file are the only places that know
// about the system's own headers; everything else uses the standard library
// plus these functions. Threads, affinity and memory nodes will join here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// --- Input --------------------------------------------------------------

// Low-level read of up to `size` bytes from the descriptor behind `stream`,
// bypassing the stream's own buffer. Interrupted reads are retried.
// Result: bytes read (> 0), 0 at the end of the stream, -1 on a read error.
long PlatformReadBytes(std::FILE* stream, char* bytes, std::size_t size);

// Bytes that can be read from `stream` at once without blocking (0 when none,
// also at the end of the stream). Never blocks.
long PlatformBytesWaiting(std::FILE* stream);

// Whether the stream is connected to a terminal.
bool PlatformIsTerminal(std::FILE* stream);

// Whether `stream` has reached its end: nothing is left to read and nothing
// more can come (the writer of a pipe has gone, a file is read to its end, a
// terminal gave its end-of-file). Never blocks.
bool PlatformInputEnded(std::FILE* stream);

// --- Files ------------------------------------------------------------

// Whether both paths name the same existing file (same device and inode), so
// a tool never truncates the file it is about to read.
bool PlatformSameFile(const char* a, const char* b);

// Whether path names an existing named pipe (FIFO), nothing else.
bool PlatformIsFifo(const char* path);

// The whole id of this process.
long PlatformProcessId();

// Lets a write to a pipe whose reader has gone fail with an error instead of
// ending the process (on), or restores the default (off).
void PlatformIgnoreBrokenPipe(bool on);

// --- Time ---------------------------------------------------------------

// Milliseconds since an arbitrary fixed point (the system's start), from a
// monotonic clock, in 64 bits so that it never wraps while the engine runs.
uint64_t PlatformTickCountMs();

// --- Memory -------------------------------------------------------------

// `size` bytes of zeroed memory starting at a multiple of `alignment` (a power
// of two). Never returns null: when memory cannot be had, an error line goes
// to standard output and the process ends with code 1.
void* PlatformAllocZeroed(std::size_t size, std::size_t alignment);

// The same, but null when the memory cannot be had: for tables a command
// resizes, where the old table stays in use.
void* PlatformTryAllocZeroed(std::size_t size, std::size_t alignment);

// Bytes of physical memory of the machine (0 when unknown).
uint64_t PlatformPhysicalMemory();

// Returns memory from PlatformAllocZeroed; null is ignored.
void PlatformFree(void* memory);

// --- Processors ---------------------------------------------------------

// Processors available to this process (at least 1).
int PlatformProcessorCount();

// --- Console ------------------------------------------------------------

// Switches highlighted console output on or off. Only does something when
// standard output is a terminal (bold via ANSI escapes); a pipe to a front end
// or a redirected file never sees escape bytes.
void PlatformHighlight(bool on);

// --- Programs -----------------------------------------------------------

// Runs `program` with the one argument `argument` (no shell: neither text is
// interpreted) and waits for it to end. 0 when it ran, -1 when it could not
// be started (missing, not executable).
int PlatformRunProgram(const char* program, const char* argument);
