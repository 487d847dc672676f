// Analysis mode: the engine thinks about the game position with no time
// limit until a line arrives; the line may be a move (played into the game),
// "back" with a count, "exit", or any command. After each line the position
// is searched afresh. Serves the console and a front end's analyse modes.
#pragma once

// Runs the analysis loop until "exit" or the end of input. Main thread only,
// never during a search.
void Analyze();

// The half-moves "back" with `requested` takes from the side to move at
// `move_number`: at most the half-moves that lead there from White's first
// move, none for a count below 1.
int AnalyzeBackCount(int requested, int move_number, int wtm);
