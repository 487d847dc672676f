// Start-up: the constant tables, the game position, the book, log and history
// files, the hash tables and the main thread's split blocks.
#pragma once

// Runs once on the main thread, between the two passes over the command-line
// arguments and the rc file, before any worker thread exists.
void Initialize();

// The main program: start-up, then the game loop; ends the process itself.
int BramikMain(int argc, char** argv);

// The game loop; never returns.
[[noreturn]] void MainLoop();
