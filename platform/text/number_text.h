#pragma once
// Decimal numbers to and from text without the process locale: our own scanner (the C
// library's accepts "inf", "nan" and hexadecimal forms and follows the locale) and the
// VCL's general number format.
#include <string>

namespace numtext {

// Reads the longest decimal number at s: an optional sign, digits with at most one
// separator among or around them (at least one digit in all), then optionally "e" or "E",
// an optional sign and digits. Returns the end of the number with its value in value, or s
// (value 0) when none begins there. Blanks are not skipped; a number beyond the range of
// long double gives an infinite value.
const char* ScanDecimal(const char* s, char separator, long double& value);

// The VCL's general format with "." as the separator: precision significant digits, fixed
// while the integer digits fit the precision and |x| >= 0.00001, else scientific with at
// least exponentDigits digits in an exponent that carries only a "-" sign. "NAN", "INF"
// and "-INF" for the values that are not finite.
std::string GeneralFormat(long double x, int precision, int exponentDigits);

}  // namespace numtext
