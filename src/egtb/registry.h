// Finding the table files and registering them: each run forgets the last,
// looks in every directory of a list for the files of every table and side,
// checks their sizes and compressed headers, and enters what it finds into
// the descriptors and the count tree.
//
// A file that is present but wrong is reported with a "*** " line and left
// unregistered; the run goes on with the other files. Runs happen on the
// command thread while no search probes.
#pragma once

#include <cstdint>

// Counters of the last run (cCompressed counts since start-up).
extern int cOpenFilesAttempts;
extern int cOpenFilesSuceed;
extern int cCompressed;

// Registers the tables found in `list` (directories separated by ',' or ';';
// an empty name is the working directory). Returns the most men of a table
// found (3 to 6), or 0 when none was found or the list is null.
int IInitializeTb(const char* list);

bool FCheckExistance(const char* directory, int id, int side);
bool FCheckExtentExistance(const char* directory, int id, int side, int extent);
// Whether a file of `size` entries fits an extent of the side; prints the
// "corrupted" line when it does not.
bool VCheckSize(int id, int side, int extent, uint64_t size, const char* path);
