// The benchmark: six fixed positions, each searched to a fixed depth from
// empty hash tables, with the total node count, the raw node rate and the
// time taken, so that builds and machines can be compared.
#pragma once

// Searches the six positions and prints "Total nodes", "Raw nodes per
// second" and "Total elapsed time". Every setting it changes is put back
// (the bench command then starts a new game). Main thread only, never during
// a search.
void Bench();
