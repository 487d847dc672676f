// Shared set-up of the EPD kit tests: starts the kit once per process and
// loads positions into it from EPD text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "epd/codec.h"
#include "epd/game.h"
#include "epd/kit_board.h"
#include "epd/kit_startup.h"
#include "epd/records.h"
#include "epd/san.h"

inline void InitKitOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  EPDInit();
}

// Makes the position of `line` (an EPD line) the kit's root; false when the
// line does not decode or the position is illegal. The legal list is built
// with every flag.
inline bool SetKitPosition(const char* line) {
  InitKitOnce();
  EPDLimitFaultClear();
  EPDRecord* epd = EPDDecode(line);
  if (!epd) return false;
  EPDCollapse();
  EPDRealize(epd);
  EPDReleaseEPD(epd);
  if (!EPDIsLegal()) return false;
  EPDGenMoves();
  return true;
}

inline std::string Canonical(const EPDMove* m) {
  SAN san;
  EPDSANEncode(m, san);
  return san;
}

// Canonical SAN of the current list, in list order.
inline std::vector<std::string> SanList() {
  std::vector<std::string> list;
  for (int16_t i = 0; i < tse.count; i++) list.push_back(Canonical(&tse.base[i]));
  return list;
}

inline std::string Join(const std::vector<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

// Coordinates of a kit move ("e2e4"), for order tests.
inline std::string Coordinates(const EPDMove& m) {
  std::string s;
  s += static_cast<char>('a' + (m.from & 7));
  s += static_cast<char>('1' + (m.from >> 3));
  s += static_cast<char>('a' + (m.to & 7));
  s += static_cast<char>('1' + (m.to >> 3));
  return s;
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitKitOnce();
    EPDLimitFaultClear();
    EPDReset();
    EPDGenMoves();
  }
  void TearDown() override {
    EPDRetractAll();
    EPDCollapse();
    EPDLimitFaultClear();
  }
};
