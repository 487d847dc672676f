// Text sizes of the directory and file names the engine keeps. Every copy
// into one of them is bounded by these sizes.
#pragma once

constexpr int PATH_SIZE = 128;     // a directory ("path" commands, environment)
constexpr int FILENAME_SIZE = 64;  // a file name built in a directory
