// Checked reading of the numbers in command words. Every command reads its
// numbers through these functions: a word is taken only when all of it is a
// number inside the range the command allows. A typo, a value that would
// overflow, "nan" or "inf" is refused, so the command can print its usage or
// error line and change nothing, instead of storing the 0 or the undefined
// result that atoi or a cast would give.
#pragma once

#include <cstdint>

// A whole word as a decimal integer with an optional sign ("-12", "+5"),
// within [low, high].
bool ReadInteger(const char* word, int64_t low, int64_t high, int64_t* value);
bool ReadInt(const char* word, int low, int high, int* value);

// A whole word as a decimal number with an optional sign and at most one
// point ("2.5", ".5", "-1"), within [low, high]. No exponent, hexadecimal,
// NaN or infinity.
bool ReadDecimal(const char* word, double low, double high, double* value);

// A size: a whole number followed by optional unit letters, each of which
// multiplies it: "K" or "k" by `kilo`, "M" or "m" by `mega` ("64M", "512K").
// The result must lie within [low, high].
bool ReadSize(const char* word, int64_t kilo, int64_t mega, int64_t low, int64_t high,
              int64_t* value);
