// The referee link loop; see comm.h.
#include "epd/comm.h"

#include <cstdio>
#include <string>

#include "epd/codec.h"
#include "epd/file_tools.h"
#include "epd/kit_board.h"
#include "platform/platform.h"

namespace {

bool Send(std::FILE* out, EPDRecord* epd) {
  char* text = EPDEncode(epd);
  const bool ok = std::fprintf(out, "%s\n", text) >= 0 && std::fflush(out) == 0;
  EPDMemoryFree(text);
  return ok;
}

}  // namespace

int16_t EPDComm(EPDCommHandlerFn handler, const char* base) {
  EPDInitArray();
  const std::string out_name = std::string(base) + ".pc0";
  const std::string in_name = std::string(base) + ".pc1";
  if (!PlatformIsFifo(out_name.c_str()) || !PlatformIsFifo(in_name.c_str())) return 0;
  // A referee that goes away must end the link, not the engine.
  PlatformIgnoreBrokenPipe(true);
  int16_t flag = 0;
  std::FILE* out = std::fopen(out_name.c_str(), "ab");
  // Read-only: with the engine itself holding no writer, the referee's exit
  // is seen as the end of the input.
  std::FILE* in = out ? std::fopen(in_name.c_str(), "rb") : nullptr;
  if (out && in) {
    EPDRecord* sign_on = EPDSet(EPDboard, ese.actc, ese.cast, ese.epsq);
    EPDAddOpSym(sign_on, epdso_refreq, "sign_on");
    flag = Send(out, sign_on) ? 1 : 0;
    EPDReleaseEPD(sign_on);
  }
  bool done = false;
  while (flag == 1 && !done) {
    EPDRecord* epd = nullptr;
    if (EPDReadRecord(in, &epd) != EPDLineRead::kLine) {
      flag = 0;
      break;
    }
    const int16_t command = EPDExtractRefcomIndex(epd);
    if (command < 0) {
      EPDReleaseEPD(epd);
      flag = 0;
      break;
    }
    EPDRecord* reply = handler(epd, &flag);
    EPDReleaseEPD(epd);
    if (reply) {
      if (flag == 1 && !Send(out, reply)) flag = 0;
      EPDReleaseEPD(reply);
    }
    if (flag == 1 && std::string(EPDFetchRefcomStr(command)) == "disconnect") done = true;
  }
  if (out) std::fclose(out);
  if (in) std::fclose(in);
  PlatformIgnoreBrokenPipe(false);
  return flag;
}
