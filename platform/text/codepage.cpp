/*
 * Converts between Windows-1251 bytes and Unicode or UTF-8, and folds case, from tables held here.
 * ToUtf8 sends each byte through ToUnicode and AppendUtf8; FromUtf8 goes back through DecodeOne
 * and FromUnicode. Whatever finds no byte becomes '?' and raises a per-thread counter that is
 * never reset. ToUpper and ToLower share one list of pairs for the letters outside the evenly
 * spaced ranges, and EqualNoCase rests on ToUpper.
 */
#include "codepage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace cp1251 {
namespace {

// Unicode code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Upper-case partners of the lower-case letters among 0x80..0xBF (0 = none).
constexpr unsigned char UpperOfHigh(unsigned char c) {
    // The distance between partners varies (0x9A to 0x8A is 0x10, 0xB3 to 0xB2 is 1), so no single
    // subtraction serves. 0 can mean "none" because every real partner is 0x80 or above.
    switch (c) {
        case 0x90: return 0x80;
        case 0x83: return 0x81;
        case 0x9A: return 0x8A;
        case 0x9C: return 0x8C;
        case 0x9D: return 0x8D;
        case 0x9E: return 0x8E;
        case 0x9F: return 0x8F;
        case 0xA2: return 0xA1;
        case 0xBC: return 0xA3;
        case 0xB4: return 0xA5;
        case 0xB8: return 0xA8;
        case 0xBA: return 0xAA;
        case 0xBF: return 0xAF;
        case 0xB3: return 0xB2;
        case 0xBE: return 0xBD;
        default: return 0;
    }
}

// Writes at most three bytes, so cp must fit in 16 bits; the char16_t table behind ToUnicode
// ensures that. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when malformed.
size_t DecodeOne(std::string_view text, size_t i, char32_t& cp) {
    // The caller must pass i < text.size(), and may use cp only when the returned length is not 0.
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length;
    char32_t min;
    if (lead < 0x80) { cp = lead; return 1; }
    // The lead byte gives the length and the top bits of cp; min is the smallest code point that
    // needs that length. D1 91 starts with 0x11, and the second byte makes it (0x11 << 6) | 0x11 =
    // 0x451.
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is refused before the loop could read past it.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (C0 80 would decode to 0, below its min of 0x80), values beyond
    // Unicode and the surrogate halves.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

// What this thread's conversions found no place for (CharactersLost).
thread_local uint64_t lost = 0;

}  // namespace

char32_t ToUnicode(char c) {
    // char may be signed; without the cast a byte from 0x80 up could turn negative and index
    // outside the table.
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 ? char32_t{b} : char32_t{kHighHalf[b - 0x80]};
}

char FromUnicode(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    // The high half by code point, for a search rather than a walk: pasted texts run long.
    static const std::array<std::pair<char16_t, unsigned char>, 128> kByCodePoint = [] {
        // Built once, at the first call that gets past ASCII. Pairs sort by code point first,
        // which is the order the search below needs.
        std::array<std::pair<char16_t, unsigned char>, 128> sorted{};
        for (size_t i = 0; i < kHighHalf.size(); ++i) sorted[i] = {kHighHalf[i], static_cast<unsigned char>(0x80 + i)};
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }();
    // The comparator looks only at cp, so the pair of zeros is just a placeholder of the type
    // lower_bound expects. cp stays 32 bits wide, so a character above U+FFFF cannot be cut down
    // to match an entry.
    const auto at = std::lower_bound(kByCodePoint.begin(), kByCodePoint.end(), std::pair<char16_t, unsigned char>(0, 0),
                                     [&](const auto& entry, const auto&) { return entry.first < cp; });
    if (at != kByCodePoint.end() && at->first == cp) return static_cast<char>(at->second);
    // A '?' that was in the source text returned early as ASCII, so only replacements are counted.
    ++lost;
    return '?';
}

uint64_t CharactersLost() { return lost; }

std::string ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) AppendUtf8(out, ToUnicode(c));
    return out;
}

std::string FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t cp;
        const size_t length = DecodeOne(text, i, cp);
        if (length == 0) {
            out += '?';
            ++lost;
            ++i;
        } else {
            out += FromUnicode(cp);
            i += length;
        }
    }
    return out;
}

char ToUpper(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
    // 0xE0..0xFF lie exactly 0x20 above their capitals at 0xC0..0xDF.
    if (b >= 0xE0) return static_cast<char>(b - 0x20);
    if (b >= 0x80 && b < 0xC0) {
        const unsigned char upper = UpperOfHigh(b);
        if (upper) return static_cast<char>(upper);
    }
    return c;
}

char ToLower(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 0x20);
    if (b >= 0xC0 && b < 0xE0) return static_cast<char>(b + 0x20);
    if (b >= 0x80 && b < 0xC0) {
        // Searches the upper-case list backwards, so a pair is written down only once: 0xA8 is
        // found as the partner of 0xB8. Bytes without a partner fall through unchanged.
        for (unsigned lower = 0x80; lower < 0xC0; ++lower)
            if (UpperOfHigh(static_cast<unsigned char>(lower)) == b) return static_cast<char>(lower);
    }
    return c;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so texts of different lengths can never be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ToUpper(a[i]) != ToUpper(b[i])) return false;
    return true;
}

}  // namespace cp1251
