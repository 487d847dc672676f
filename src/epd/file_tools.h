// Whole-file operations over EPD files: normalise, repair the move operands,
// purge one operation, enumerate move paths, and score analysis results.
//
// Each reads the input line by line as EPD records and (scoring aside) writes
// one record per line. All return true on success. An output that names the
// input file is refused before anything is opened for writing, and every
// write, flush and close is checked so that a full disk is a failure.
#pragma once

#include <cstdint>

#include "epd/codec.h"
#include "epd/records.h"

struct EPDScoreReport {
  int16_t acd_present, acn_present, acs_present;
  int64_t total_count, solve_count, unsol_count;
  int64_t total_acd, solve_acd, unsol_acd;
  int64_t total_acn, solve_acn, unsol_acn;
  int64_t total_acs, solve_acs, unsol_acs;
};

bool EPDRepairEPD(EPDRecord* epd);
void EPDRepairMove(EPDOperation* eop);
void EPDRepairMoveset(EPDOperation* eop);
void EPDRepairVariation(EPDOperation* eop);

bool EPDRepairFile(const char* in, const char* out);
bool EPDScoreFile(const char* in, EPDScoreReport* report);
bool EPDEnumerateFile(int16_t depth, const char* in, const char* out, uint64_t* total);
bool EPDNormalizeFile(const char* in, const char* out);
bool EPDPurgeOpFile(const char* opcode, const char* in, const char* out);

#include <cstdio>

// Reads the next line of file as a record: kLine with *epd set, kEnd at the
// end, kTooLong for a line that is too long or does not decode (*epd null).
EPDLineRead EPDReadRecord(std::FILE* file, EPDRecord** epd);

// Hands every record of file to visit (record numbers from 1) and releases
// it; false when a line does not decode, a read fails or visit returns false.
typedef bool (*EPDRecordVisit)(EPDRecord* epd, long n, void* context);
bool EPDForEachRecord(std::FILE* file, EPDRecordVisit visit, void* context);
// Flushes and closes an output file; false when ok was false or either fails.
bool EPDCloseOutput(std::FILE* output, bool ok);

// The common loop of the rewriting tools: process is given each decoded
// record and returns false to end the run with failure (the record unwritten).
typedef bool (*EPDRecordStep)(EPDRecord* epd, void* context);
bool EPDRewriteFile(const char* in, const char* out, EPDRecordStep process, void* context);
// The same loop over files the caller opened; output is closed, input is not.
bool EPDRewriteStream(std::FILE* input, std::FILE* output, EPDRecordStep process, void* context);
