/*
 * Converts text between the single-byte code page 1251 and UTF-16 units. Widening maps each byte
 * to one unit; narrowing joins surrogate pairs, builds UTF-8 and leaves the last step to
 * cp1251::FromUtf8.
 */
#include "platform/vcl/wide_string.h"

#include "platform/text/codepage.h"
#include "platform/text/collation.h"

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // The lead byte takes the high bits and the next byte the low six: U+0416 becomes D0 96.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

WideString::WideString(const AnsiString& text) {
    units_.reserve(text.str().size());
    for (char c : text.str()) units_ += static_cast<char16_t>(cp1251::ToUnicode(c));
}

WideString WideString::SubString(int index, int count) const {
    // Positions count from 1. An index below 1 is moved to 1 without shortening count, and substr
    // cuts a count that runs past the end.
    if (index < 1) index = 1;
    if (count <= 0 || index > Length()) return WideString();
    return WideString(units_.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

AnsiString WideString::ToAnsiString() const {
    std::string utf8;
    for (size_t i = 0; i < units_.size(); ++i) {
        char32_t cp = units_[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 && units_[i + 1] <= 0xDFFF) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // increment consumes the low half, so the loop does not meet it again as a lone
            // surrogate.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units_[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = U'?';  // a lone surrogate
        }
        AppendUtf8(utf8, cp);
    }
    return AnsiString(cp1251::FromUtf8(utf8));
}
