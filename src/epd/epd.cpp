/*
 * Splits a command line at whitespace and looks its first word up, case-sensitively, in the table
 * of command words. The words share one list that each EPDTokenize call replaces, so a pointer
 * from EPDFirstToken must not be kept across calls.
 */
#include "epd/epd.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* egcommstrv[kEPDCommandCount] = {};

namespace {
std::vector<std::string> tokens;
}

void EGInit() {
  std::fputs("EPD Kit revision date: 1996.04.21\n", stdout);
  std::fflush(stdout);
}

void EPDTokenize(const char* text) {
  tokens.clear();
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') p++;
    if (!*p) break;
    const char* start = p;
    while (*p && !(*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v'))
      p++;
    tokens.emplace_back(start, static_cast<size_t>(p - start));
  }
}

const char* EPDFirstToken() { return tokens.empty() ? "" : tokens.front().c_str(); }

int EGCommandIndex(const char* word) {
  for (int i = 0; i < kEPDCommandCount; i++) {
    // Empty slots are skipped, because strcmp must not be given a null pointer.
    if (egcommstrv[i] && std::strcmp(egcommstrv[i], word) == 0) return i;
  }
  return -1;
}

int EGCommand(const char* line) {
  EPDTokenize(line);
  return EGCommandIndex(EPDFirstToken()) >= 0;
}
