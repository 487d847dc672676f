// The bodies of the EPD commands that do work, and the bridge between the
// engine's game position and the kit's. Each body reads its words from the
// kit's token list (the glue has checked their number) and returns 1 on
// success, 0 on failure; the glue then prints the fault line.
#pragma once

#include <cstdint>

#include "epd/records.h"

// Bridge.
void EGPutHostPosition();
void EGFetchHostPosition();
// The engine's game as PGN under the default game's tags (heap text the
// caller frees with EPDMemoryFree), or null when there is no game history to
// replay or a recorded move does not replay.
char* EGEncodeHostHistory();
int EGIterate(int wtm_side, int type);
// The "ce" value of a search score: mate scores snapped to the mate parity.
int64_t EGMateSnap(int value);

// The engine's handler of referee commands (see epd/comm.h).
EPDRecord* EGCommHandler(EPDRecord* epd, int16_t* flag);

int EGProcessAPGN();
int EGProcessSPGN();
int EGProcessDPGN();
int EGProcessBFIX();
int EGProcessCOMM();
int EGProcessDSML();
int EGProcessDSTR();
int EGProcessDTPV();
int EGProcessENUM();
int EGProcessHELP();
int EGProcessLREC();
int EGProcessMORE();
int EGProcessPFDN();
int EGProcessPFDR();
int EGProcessPFGA();
int EGProcessPFLC();
int EGProcessPFOP();
int EGProcessSCOR();
int EGProcessSHOW();
int EGProcessSTPV();
