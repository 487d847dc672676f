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
int CommandBench(SearchState* tree);
int CommandEvtest(SearchState* tree);
int CommandTest(SearchState* tree);
int CommandAnalyze(SearchState* tree);
int CommandAnnotate(SearchState* tree);  // annotate, annotateh, annotatet

// The evaluation: weights, personality files, the term-by-term score
// (option_evaluation.cpp).
int CommandEvaluation(SearchState* tree);
int CommandPersonality(SearchState* tree);
int CommandScore(SearchState* tree);
// Prints an array of weights as the commands show it: `size` as in EvalTerm
// (below 0 a square table, rank 8 first; 0 nothing; n values otherwise).
void DisplayArray(const int* values, int size);

// Display, information and console settings (option_display.cpp).
int CommandDisplay(SearchState* tree);
int CommandInfo(SearchState* tree);
int CommandHelp(SearchState* tree);
int CommandHistory(SearchState* tree);
int CommandOutput(SearchState* tree);
int CommandAnsi(SearchState* tree);
int CommandAlarm(SearchState* tree);
int CommandSpeech(SearchState* tree);
int CommandBatch(SearchState* tree);
int CommandPerf(SearchState* tree);

// Board set-up, and the two mirror transforms "flip" and "flop".
int CommandFlip(SearchState* tree);
int CommandFlop(SearchState* tree);
int CommandSetboard(SearchState* tree);
int CommandFenWord(SearchState* tree);

// The opening book, book learning and the opponent lists.
int CommandBook(SearchState* tree);
int CommandCreate(SearchState* tree);
int CommandBookw(SearchState* tree);
int CommandShow(SearchState* tree);
int CommandLearn(SearchState* tree);
int CommandList(SearchState* tree);

// Files, command files, the log and the directories.
int CommandSavepos(SearchState* tree);
int CommandInput(SearchState* tree);
int CommandExit(SearchState* tree);
int CommandLog(SearchState* tree);
int CommandLogpath(SearchState* tree);
int CommandPerspath(SearchState* tree);
int CommandBookpath(SearchState* tree);
int CommandTbpath(SearchState* tree);

// Games: front-end protocol, chess server, opponent (option_protocol.cpp).
int CommandIgnore(SearchState* tree);        // accepted, echo, title, eot
int CommandProtocolOnly(SearchState* tree);  // beep, bogus, random: 1 under xboard, else 0
int CommandRejected(SearchState* tree);
int CommandBk(SearchState* tree);
int CommandWhite(SearchState* tree);
int CommandBlack(SearchState* tree);
int CommandPlayother(SearchState* tree);
int CommandPing(SearchState* tree);  // the pending pings: console/pings.h
int CommandHint(SearchState* tree);
int CommandResult(SearchState* tree);
int CommandComputer(SearchState* tree);
int CommandName(SearchState* tree);
int CommandRating(SearchState* tree);
int CommandIcs(SearchState* tree);
int CommandChannel(SearchState* tree);
int CommandKibitz(SearchState* tree);
int CommandWhisper(SearchState* tree);
int CommandVariant(SearchState* tree);
// Clock, time control, draws and resignation (option_clock.cpp).
int CommandClock(SearchState* tree);
int CommandSettc(SearchState* tree);
int CommandTime(SearchState* tree);
int CommandOtime(SearchState* tree);
int CommandTimeleft(SearchState* tree);
int CommandLevel(SearchState* tree);
int CommandOperator(SearchState* tree);
int CommandSurplus(SearchState* tree);
int CommandTimebook(SearchState* tree);
int CommandUsage(SearchState* tree);
int CommandTt(SearchState* tree);
int CommandFlag(SearchState* tree);
int CommandDraw(SearchState* tree);
int CommandDrawscore(SearchState* tree);
int CommandResign(SearchState* tree);
int CommandMode(SearchState* tree);
// Search and memory settings (option_settings.cpp).
int CommandSn(SearchState* tree);
int CommandSearch(SearchState* tree);
int CommandHash(SearchState* tree);
int CommandHashp(SearchState* tree);
int CommandAdaptive(SearchState* tree);
int CommandExtensions(SearchState* tree);
int CommandSelective(SearchState* tree);
int CommandReduce(SearchState* tree);
int CommandSwindle(SearchState* tree);
int CommandTrace(SearchState* tree);
// Board editing and the game history (option_board.cpp).
void Edit(SearchState* tree);
int CommandEdit(SearchState* tree);
int CommandWild(SearchState* tree);
int CommandReset(SearchState* tree);
int CommandUndo(SearchState* tree);
int CommandRemove(SearchState* tree);
int CommandMn(SearchState* tree);
// Game files (option_files.cpp).
int CommandSavegame(SearchState* tree);
int CommandPgn(SearchState* tree);
int CommandTags(SearchState* tree);
int CommandLoad(SearchState* tree);
int CommandRead(SearchState* tree);  // read and reada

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

// Tablebases (option_egtb.cpp).
int CommandEgtb(SearchState* tree);
int CommandCache(SearchState* tree);

// Thread settings.
int CommandMt(SearchState* tree);
int CommandSmpgroup(SearchState* tree);
int CommandSmpmin(SearchState* tree);
int CommandSmpnice(SearchState* tree);
int CommandSmproot(SearchState* tree);
