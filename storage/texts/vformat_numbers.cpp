// Numbers to and from text, with "." as the decimal point whatever the process locale.
#include "vformat.h"

#include "platform/text/number_text.h"
#include "platform/text/printf_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The leading decimal integer of s: blanks, sign, digits.
std::string DecimalPrefix(const char* s) {
    const char* p = s;
    while (IsBlank(*p)) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    const char* digits = p;
    while (IsDigit(*p)) ++p;
    // A sign without digits counts as no number, so the caller returns 0 for it.
    return p == digits ? std::string() : std::string(start, p);
}

int64_t DecimalInteger(const char* s) {
    const std::string number = DecimalPrefix(s);
    if (number.empty()) return 0;
    return std::strtoll(number.c_str(), nullptr, 10);  // saturates at the 64-bit bounds
}

// Like scanf's "%x" into a 32-bit unsigned: blanks, sign, optional "0x", hex digits.
uint32_t Hexadecimal(const char* s) {
    const char* p = s;
    while (IsBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The prefix is skipped only before a hex digit; "0xg" is read as the digit 0 and ends at the
    // x. As atoI has already cut one prefix, "$0x1F" still gives 31.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2])) p += 2;
    uint32_t value = 0;
    for (; IsHexDigit(*p); ++p) {
        const int digit = IsDigit(*p) ? *p - '0' : (*p | 0x20) - 'a' + 10;
        // The shift drops the high bits, so of more than eight digits the last eight remain:
        // "123456789" gives 0x23456789.
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    // The negation wraps in 32 unsigned bits: atoI gives 4294967295 for "$-1", not -1.
    return negative ? 0u - value : value;
}

std::string Formatted(const char* format, double x) {
    std::string text;
    const PrintfArg arg(x);
    FormatPrintf(text, format, &arg, 1);
    return text;
}

void DropTrailingZeros(std::string& text) {
    const size_t point = text.find('.');
    if (point == std::string::npos) return;
    size_t end = text.size();
    while (end > point + 1 && text[end - 1] == '0') --end;
    if (end == point + 1) --end;
    text.erase(end);
}

}  // namespace

long double StrToLDouble(const AnsiString& s) {
    const char* p = s.c_str();
    while (IsBlank(*p)) ++p;
    long double value = 0;
    numtext::ScanDecimal(p, '.', value);
    return value;
}

int32_t StrToLong(const AnsiString& s) {
    // Only sign and digits are read, so "2.9" gives 2 and "1e3" gives 1. Going through 64 bits
    // lets the bounds be tested before narrowing: "3000000000" gives 2147483647.
    const int64_t v = DecimalInteger(s.c_str());
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int64_t atoI(const char* s) {
    if (!s) return 0;
    // The prefix must be the very first character: "$1F" gives 31, but " $1F" is read as decimal
    // and gives 0.
    if (std::strlen(s) > 2 && (s[0] == '$' || (s[0] == '0' && s[1] == 'x'))) return Hexadecimal(s + (s[0] == '$' ? 1 : 2));
    return DecimalInteger(s);
}

int64_t atoI(const AnsiString& s) { return atoI(s.c_str()); }

long double atoN(const char* s) {
    if (!s) return 0;
    if (std::strlen(s) > 1 && (s[0] == '$' || (s[0] == '0' && s[1] == 'x'))) return static_cast<long double>(atoI(s));
    return StrToLDouble(AnsiString(s));
}

long double atoN(const AnsiString& s) { return atoN(s.c_str()); }

void ReplaceDotOnComma(char* s, bool toComma) {
    if (!s) return;
    const char from = toComma ? '.' : ',';
    const char to = toComma ? ',' : '.';
    for (; *s; ++s)
        if (*s == from) *s = to;
}

AnsiString DoubleToStr(const double x, const AnsiString& format, bool trimZeros) {
    std::string text;
    const PrintfArg arg(x);
    // The test is on x itself, not its size, so negative numbers get 6 digits however large they
    // are.
    if (format.IsEmpty() || !FormatPrintf(text, format.c_str(), &arg, 1))
        text = x >= 1 ? numtext::GeneralFormat(x, 9, 4) : numtext::GeneralFormat(x, 6, 4);
    const size_t comma = text.find(',');
    if (comma != std::string::npos) text[comma] = '.';
    // In scientific notation the last zeros belong to the exponent; trimming "1.5E0010" would
    // leave "1.5E001".
    if (trimZeros && text.find_first_of("eE") == std::string::npos) {
        DropTrailingZeros(text);
        // One character assigned, not a literal copied: GCC 12 warns on the copy at -O3
        // (-Wrestrict, a false positive).
        if (text.empty() || text == "-") text.assign(1, '0');
    }
    return AnsiString(text);
}

AnsiString DoubleToStrAsIs(const double x, int) {
    if (x == 0) return AnsiString("0");
    if (!std::isfinite(x)) return AnsiString(numtext::GeneralFormat(x, 9, 4));
    std::string text = Formatted("%.9f", x);
    DropTrailingZeros(text);
    const size_t zero = text[0] == '-' ? 1 : 0;
    // -0.25 arrives as "-0.25" and leaves as "-.25". A tiny -1e-10 was printed as "-0.000000000"
    // and trimmed to "-0"; without a point it is not shortened here, and the next line makes it
    // "0".
    if (text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
    if (text == "0" || text == "-0") text = "0";  // rounds to nothing
    return AnsiString(text);
}
