// The test-suite runner: sets up each position of a file, searches it as a
// normal think search, judges whether the move chosen is among the listed
// best moves (or avoids the listed bad ones) and prints a verdict per
// position and a summary. Two formats: a command file of "title", "solution"
// and "end" lines (any other line is a command), and EPD lines with "bm" or
// "am".
#pragma once

// Runs the suite in `filename`; a file whose first line has no "title" is
// taken as EPD. Afterwards early_exit is 99, input comes from standard input
// again and the opening book files are closed.
void Test(const char* filename);
void TestEPD(const char* filename);
