// The referee link loop: a pair of named pipes made by the referee, one EPD
// record a line each way. The loop signs on, hands every referee command to
// a handler and writes the handler's reply.
#pragma once

#include <cstdint>

#include "epd/records.h"

// The handler sets *flag to 1 on entry and clears it to end the link; it
// returns a reply record (the loop sends and releases it) or null.
typedef EPDRecord* (*EPDCommHandlerFn)(EPDRecord* epd, int16_t* flag);

// Runs the link on base ".pc0" (written) and base ".pc1" (read). Both must
// already exist as named pipes: the engine never creates files in their place.
// 1 when the referee disconnected, 0 when the link ended any other way
// (missing pipes, the referee gone, a bad line, a handler failure).
int16_t EPDComm(EPDCommHandlerFn handler, const char* base);
