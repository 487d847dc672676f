/*
 * Turns command words into integers, decimals and sizes, storing a result only after both syntax
 * and range have passed. Integers and sizes share one path: digits are gathered into an unsigned
 * magnitude, which is then fitted to a signed value and compared with the limits. Decimals are
 * screened character by character before strtod converts them. On failure the caller's value keeps
 * its old content.
 */
#include "console/number.h"

#include <cmath>
#include <cstdlib>

namespace {

// The digits of `word` from `c` on as a magnitude; false on no digit or on
// more than fits. Sets `end` to the first character after the digits.
bool Magnitude(const char* c, uint64_t* magnitude, const char** end) {
  uint64_t n = 0;
  const char* start = c;
  for (; *c >= '0' && *c <= '9'; c++) {
    const uint64_t digit = static_cast<uint64_t>(*c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. With digit 5 the
    // largest n let through is UINT64_MAX / 10, which gives UINT64_MAX itself.
    if (n > (UINT64_MAX - digit) / 10) return false;
    n = n * 10 + digit;
  }
  *magnitude = n;
  *end = c;
  return c != start;
}

// The signed value of `magnitude` when it fits int64_t.
bool Signed(uint64_t magnitude, bool negative, int64_t* value) {
  if (negative) {
    // The negative side reaches one further than the positive: a magnitude of 2^63 is INT64_MIN,
    // which cannot be made by negating an int64_t.
    if (magnitude > uint64_t{1} << 63) return false;
    *value = magnitude == uint64_t{1} << 63 ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    if (magnitude > static_cast<uint64_t>(INT64_MAX)) return false;
    *value = static_cast<int64_t>(magnitude);
  }
  return true;
}

}  // namespace

bool ReadInteger(const char* word, int64_t low, int64_t high, int64_t* value) {
  if (!word) return false;
  const char* c = word;
  const bool negative = *c == '-';
  if (*c == '-' || *c == '+') c++;
  uint64_t magnitude = 0;
  const char* end = nullptr;
  // Anything after the digits refuses the word, so "12x" fails here, as do "" and a lone "-".
  if (!Magnitude(c, &magnitude, &end) || *end) return false;
  int64_t v = 0;
  if (!Signed(magnitude, negative, &v) || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ReadInt(const char* word, int low, int high, int* value) {
  int64_t v = 0;
  if (!ReadInteger(word, low, high, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

bool ReadDecimal(const char* word, double low, double high, double* value) {
  if (!word) return false;
  const char* c = word;
  if (*c == '-' || *c == '+') c++;
  int digits = 0, points = 0;
  for (; *c; c++) {
    if (*c >= '0' && *c <= '9')
      digits++;
    else if (*c == '.')
      points++;
    else
      return false;
  }
  if (digits == 0 || digits > 30 || points > 1) return false;
  const double v = std::strtod(word, nullptr);
  if (!std::isfinite(v) || v < low || v > high) return false;
  *value = v;
  return true;
}

bool ReadSize(const char* word, int64_t kilo, int64_t mega, int64_t low, int64_t high,
              int64_t* value) {
  if (!word) return false;
  uint64_t magnitude = 0;
  const char* end = nullptr;
  if (!Magnitude(word, &magnitude, &end)) return false;
  int64_t v = 0;
  if (!Signed(magnitude, false, &v)) return false;
  // Unit letters accumulate: with kilo 1024, "2KK" becomes 2 * 1024 * 1024 = 2097152.
  for (; *end; end++) {
    int64_t factor;
    if (*end == 'K' || *end == 'k')
      factor = kilo;
    else if (*end == 'M' || *end == 'm')
      factor = mega;
    else
      return false;
    // The test for zero keeps the division defined; "0K" simply stays 0.
    if (v != 0 && factor > INT64_MAX / v) return false;
    v *= factor;
  }
  if (v < low || v > high) return false;
  *value = v;
  return true;
}
