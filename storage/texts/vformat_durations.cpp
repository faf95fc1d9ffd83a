// Durations written with Russian unit letters, as "1д2ч3м4с".
#include "vformat.h"

#include "platform/text/codepage.h"

#include <cstdlib>
#include <limits>

namespace {

// The field a unit letter names (Windows-1251, either case), or null.
int32_t* FieldOf(char letter, int32_t& days, int32_t& hours, int32_t& minutes, int32_t& seconds) {
    switch (cp1251::ToLower(letter)) {
        case '\xE4': return &days;     // д
        case '\xF7': return &hours;    // ч
        case '\xEC': return &minutes;  // м
        case '\xF1': return &seconds;  // с
        default: return nullptr;
    }
}

int32_t Clamped(long long v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

}  // namespace

void GetDHMS(int32_t& days, int32_t& hours, int32_t& minutes, int32_t& seconds, const AnsiString& text) {
    days = hours = minutes = seconds = 0;
    const char* p = text.c_str();
    const char* end = p + text.Length();
    while (p < end) {
        char* after = nullptr;
        const long long number = std::strtoll(p, &after, 10);
        if (after < end) {
            if (int32_t* field = FieldOf(*after, days, hours, minutes, seconds)) {
                *field = Clamped(number);
                p = after + 1;
                continue;
            }
        }
        // A number without its unit, or a character that is neither: step over it.
        p = after > p ? after : p + 1;
    }
}
