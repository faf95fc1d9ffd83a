// Well numbers: a number of up to five digits with an optional capital Russian letter.
#include "vformat.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kMaxNumber = 99999;
constexpr uint32_t kNoLetter = 0xFF;
constexpr int kTextCapacity = 20;  // the reader looks at a text of at most 19 characters

bool IsCapital(char c) { return static_cast<unsigned char>(c) >= 0xC0 && static_cast<unsigned char>(c) <= 0xDF; }
bool IsZeroOrBlank(char c) { return c == '0' || c == ' '; }

// Five positions of digits or blanks (a blank counts as 0); false on anything else.
bool ReadNumber(const char* digits, uint32_t& number) {
    number = 0;
    for (int i = 0; i < 5; ++i) {
        const char c = digits[i];
        if (c != ' ' && (c < '0' || c > '9')) return false;
        number = number * 10 + (c == ' ' ? 0 : static_cast<uint32_t>(c - '0'));
    }
    return true;
}

}  // namespace

void WellToText(uint32_t value, char* out) {
    uint32_t number = value & 0xFFFFFF;
    if (number > kMaxNumber) number = kMaxNumber;
    const uint32_t top = value >> 24;
    if (IsCapital(static_cast<char>(top)))
        std::snprintf(out, 8, " %5u%c", number, static_cast<char>(top));
    else
        std::snprintf(out, 6, "%5u", number);
}

int TextToWell(int32_t* value, const char* text) {
    char t[kTextCapacity] = {};
    if (text) std::memcpy(t, text, strnlen(text, kTextCapacity - 1));
    uint32_t number = 0;
    if (t[6] >= '0' && t[6] <= '9') {
        if (!IsZeroOrBlank(t[0]) || !IsZeroOrBlank(t[1])) return 1;
        if (!ReadNumber(t + 2, number)) return 2;
        *value = static_cast<int32_t>(number | kNoLetter << 24);
        return 0;
    }
    if (IsCapital(t[6]) && !IsCapital(t[5])) {
        if (!IsZeroOrBlank(t[0])) return 1;
        if (!ReadNumber(t + 1, number)) return 2;
        *value = static_cast<int32_t>(number | static_cast<uint32_t>(static_cast<unsigned char>(t[6])) << 24);
        return 0;
    }
    if (IsCapital(t[5]) && IsCapital(t[6])) return 2;  // two-letter suffixes: the library defines none
    if (t[4] != 0 && t[5] == 0) {
        // The five-character form of a number without a letter, as WellToText writes it.
        if (!ReadNumber(t, number)) return 2;
        *value = static_cast<int32_t>(number | kNoLetter << 24);
        return 0;
    }
    return 0;
}
