// The command handlers that the table of Option calls. Each takes the main
// thread's record and reads its words from args/nargs; each returns an
// OptionStatus.
#pragma once

#include "search/records.h"

using OptionHandler = int (*)(SearchState* tree);

// Front-end protocol and program end.
int CommandXboard(SearchState* tree);
int CommandEnd(SearchState* tree);

// Diagnostics.
int CommandPerft(SearchState* tree);

// Board set-up.
int CommandSetboard(SearchState* tree);
int CommandFenWord(SearchState* tree);

// Files, command files, the log and the directories.
int CommandSavepos(SearchState* tree);
int CommandInput(SearchState* tree);
int CommandExit(SearchState* tree);
int CommandLog(SearchState* tree);
int CommandLogpath(SearchState* tree);
int CommandPerspath(SearchState* tree);
int CommandBookpath(SearchState* tree);
int CommandTbpath(SearchState* tree);

// Passes the move of the side to move (how a game with Black to move starts).
void Pass();

// Search limits, pondering and the front end's search commands.
int CommandSd(SearchState* tree);
int CommandDepth(SearchState* tree);
int CommandSt(SearchState* tree);
int CommandNoise(SearchState* tree);
int CommandPonder(SearchState* tree);
int CommandHard(SearchState* tree);
int CommandEasy(SearchState* tree);
int CommandPost(SearchState* tree);
int CommandNopost(SearchState* tree);
int CommandProtover(SearchState* tree);
int CommandNew(SearchState* tree);
int CommandForce(SearchState* tree);
int CommandGo(SearchState* tree);
int CommandMoveNow(SearchState* tree);  // "?" when no search runs

// Tools.
int CommandBench(SearchState* tree);
int CommandTest(SearchState* tree);
