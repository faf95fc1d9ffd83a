/*
 * Converts between text and numbers without the C locale. Integers are parsed here digit by digit,
 * while floating-point scanning and formatting go through numtext with DecimalSeparator applied.
 * Text that does not convert as a whole throws EConvertError quoting the input, so a caller never
 * receives a partial result.
 */
#include "sys_utils.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "platform/text/number_text.h"

char DecimalSeparator = '.';

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Setting bit 0x20 maps 'A'..'F' onto 'a'..'f', so one range test serves both cases.
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The digits of an integer in base, at most limit; false for no digit, a foreign
// character or a value beyond the limit.
bool ReadDigits(const char* p, int base, uint64_t limit, uint64_t& value) {
    value = 0;
    if (!*p) return false;
    for (; *p; ++p) {
        const int digit = HexDigit(*p);
        if (digit < 0 || digit >= base) return false;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        // Checked after each digit: the limits passed in fit in 32 bits, so value * base + digit
        // cannot overflow 64 bits however long the text is.
        if (value > limit) return false;
    }
    return true;
}

// The text without blanks at either end.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

AnsiString Format(const AnsiString& format, std::initializer_list<PrintfArg> args) {
    std::string text;
    if (!FormatPrintf(text, format.c_str(), args.begin(), static_cast<int>(args.size())))
        throw EConvertError(AnsiString("Format '") + format + "' invalid or incompatible with argument");
    return AnsiString(text);
}

int StrToInt(const AnsiString& text) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    int base = 10;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        base = 16;
        ++p;
    } else if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    }
    // A negative decimal may reach 2147483648, one more than a positive one, so that the lowest
    // int can be read. Hexadecimal gets all 32 bits with either sign.
    const uint64_t limit = base == 16 ? UINT32_MAX : negative ? uint64_t{INT32_MAX} + 1 : INT32_MAX;
    uint64_t value = 0;
    if (!ReadDigits(p, base, limit, value))
        throw EConvertError(AnsiString("'") + text + "' is not a valid integer value");
    // Negation wraps in unsigned arithmetic and the low 32 bits are kept: "$FFFFFFFF" gives -1,
    // "-$10" gives -16, and "-2147483648" gives the lowest int without signed overflow.
    const uint32_t bits = static_cast<uint32_t>(negative ? 0 - value : value);
    return static_cast<int32_t>(bits);
}

long double StrToFloat(const AnsiString& text) {
    // Blanks go first because the check below refuses whatever is left after the number.
    const std::string number = Trimmed(text.str());
    long double value = 0;
    const char* end = numtext::ScanDecimal(number.c_str(), DecimalSeparator, value);
    // Three refusals: no number at the start, characters left over after it, and a value that
    // overflowed to infinity.
    if (end == number.c_str() || *end || !std::isfinite(value))
        throw EConvertError(AnsiString("'") + text + "' is not a valid floating point value");
    return value;
}

AnsiString FloatToStr(long double value) {
    std::string text = numtext::GeneralFormat(value, 15, 0);
    // The formatted number has '.' as its separator, which is swapped for the current one.
    for (char& c : text)
        if (c == '.') c = DecimalSeparator;
    return AnsiString(text);
}

AnsiString AnsiLowerCase(const AnsiString& text) { return text.LowerCase(); }

AnsiString LowerCase(const AnsiString& text) {
    std::string bytes = text.str();
    // Bytes above 127 stay as they are, so Cyrillic letters keep their case, unlike in
    // AnsiLowerCase.
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return AnsiString(bytes);
}
