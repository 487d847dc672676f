/*
 * Formats times, node-style counts and scores as short texts. Each public function owns a static
 * buffer, so its result lasts until the same function is called again; two results of one function
 * cannot be used in a single print call.
 */
#include "console/format.h"

#include <cstdio>
#include <cstdlib>

#include "search/records.h"

namespace {

constexpr int kTextSize = 16;
constexpr int kInfinity = 32769;

// Both time forms; `pad` selects the fixed-column console form.
const char* FormatTime(char* text, unsigned t, bool pad) {
  // Times are in hundredths of a second: 5999 gives "59.99", while 12345 gives "2:03", with the
  // fraction dropped.
  if (t < 6000)
    std::snprintf(text, kTextSize, pad ? "%6.2f" : "%.2f", t / 100.0);
  else
    std::snprintf(text, kTextSize, pad ? "%3u:%02u" : "%u:%02u", t / 6000, (t / 100) % 60);
  return text;
}

}  // namespace

const char* DisplayTime(unsigned t) {
  static char text[kTextSize];
  return FormatTime(text, t, true);
}

const char* DisplayTimeKibitz(unsigned t) {
  static char text[kTextSize];
  return FormatTime(text, t, false);
}

// Thousands are truncated, so 1999 shows as "1K".
const char* DisplayKM(unsigned n) {
  static char text[kTextSize];
  if (n < 1000)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
  else if (n < 1000000)
    std::snprintf(text, sizeof text, "%dK", static_cast<int>(n / 1000));
  else
    std::snprintf(text, sizeof text, "%.1fM", n / 1000000.0);
  return text;
}

namespace {

// Both score forms; `pad` selects the fixed-column console form.
const char* FormatEvaluation(char* text, int value, int wtm, bool pad) {
  // The score comes in from the side to move and is shown from White's side, so it is negated when
  // Black is to move.
  const int white_view = wtm ? value : -value;
  const int magnitude = std::abs(value);
  if (magnitude < kMateBound) {  // the bound itself is shown as a mate already
    std::snprintf(text, kTextSize, pad ? "%7.2f" : "%+.2f", white_view / 100.0);
  } else if (magnitude >= kInfinity) {
    // Must come before the mate forms, where 32769 would come out as mate in 0.
    std::snprintf(text, kTextSize, "%s%s", pad ? " " : "", white_view >= 0 ? "+infnty" : "-infnty");
  } else if ((value == 32766 && wtm) || (value == -32767 && !wtm)) {
    std::snprintf(text, kTextSize, "%s", pad ? "   Mate" : "Mate");
  } else if ((value == 32766 && !wtm) || (value == -32767 && wtm)) {
    std::snprintf(text, kTextSize, "%s", pad ? "  -Mate" : "-Mate");
  } else {
    // Converts plies to moves: 32764 is 4 below 32768 and gives "Mat02".
    const int moves = (32768 - magnitude) / 2;
    if (white_view > 0)
      std::snprintf(text, kTextSize, pad ? "  Mat%.2d" : "Mat%.2d", moves);
    else
      std::snprintf(text, kTextSize, pad ? " -Mat%.2d" : "-Mat%.2d", moves);
  }
  return text;
}

}  // namespace

const char* DisplayEvaluation(int value, int wtm) {
  static char text[kTextSize];
  return FormatEvaluation(text, value, wtm, true);
}

const char* DisplayEvaluationKibitz(int value, int wtm) {
  static char text[kTextSize];
  return FormatEvaluation(text, value, wtm, false);
}
