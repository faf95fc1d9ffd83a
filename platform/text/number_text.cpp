/*
 * Reads and writes decimal numbers as text without regard to the process locale. ScanDecimal
 * copies the characters it accepts into a clean string before converting it; GeneralFormat takes
 * rounded digits and an exponent from a scientific rendering and lays them out itself, with '.' as
 * the separator.
 */
#include "number_text.h"

#include <cmath>
#include <cstdlib>

#include "printf_format.h"

namespace numtext {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Formatted(const char* format, long double x) {
    std::string text;
    const PrintfArg arg(x);
    FormatPrintf(text, format, &arg, 1);
    return text;
}

}  // namespace

const char* ScanDecimal(const char* s, char separator, long double& value) {
    value = 0;
    const char* p = s;
    std::string number;
    if (*p == '+' || *p == '-') number += *p++;
    bool digits = false;
    for (; IsDigit(*p); ++p, digits = true) number += *p;
    if (*p == separator) {
        number += '.';
        for (++p; IsDigit(*p); ++p, digits = true) number += *p;
    }
    // Returning s itself tells the caller that no number was found; a lone sign or separator ends
    // here.
    if (!digits) return s;
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        // The exponent is taken only if a digit follows, so "2e" reads as 2 and the result points
        // at the 'e'.
        if (IsDigit(*e)) {
            number.append(p, static_cast<size_t>(e - p));
            for (; IsDigit(*e); ++e) number += *e;
            p = e;
        }
    }
    // Only checked digits reach the conversion, which runs in the "C" locale.
    value = strtold_l(number.c_str(), nullptr, ClassicNumbers::Locale());
    return p;
}

std::string GeneralFormat(long double x, int precision, int exponentDigits) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    if (x == 0) return "0";
    // One digit stands before the point, so precision must be at least 1. Rounding happens here
    // and may raise the exponent: 999.96 at precision 4 becomes 1.000e+03 and ends as "1000".
    const std::string scientific = Formatted(("%." + std::to_string(precision - 1) + "Le").c_str(), x);
    const size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < e; ++i)
        if (IsDigit(scientific[i])) digits += scientific[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    const int integerDigits = exponent + 1;

    std::string text = negative ? "-" : "";
    // 1234567 at precision 3 has 7 integer digits, so it becomes "1.23E06" when exponentDigits is
    // 2.
    if (integerDigits > precision || std::fabs(x) < 0.00001L) {
        text += digits[0];
        if (digits.size() > 1) text.append(1, '.').append(digits, 1);
        std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<int>(power.size()) < exponentDigits) power.insert(0, exponentDigits - power.size(), '0');
        return text + "E" + (exponent < 0 ? "-" : "") + power;
    }
    // The digits "125" give "0.00125" for exponent -3 and "12.5" for exponent 1; with exponent 4
    // zeros fill them up to "12500".
    if (integerDigits <= 0) {
        text.append("0.").append(static_cast<size_t>(-integerDigits), '0').append(digits);
    } else if (static_cast<int>(digits.size()) <= integerDigits) {
        text += digits + std::string(static_cast<size_t>(integerDigits) - digits.size(), '0');
    } else {
        text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return text;
}

}  // namespace numtext
