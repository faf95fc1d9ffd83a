/*
 * Converts between Windows-1251 bytes and UTF-16 units and cuts substrings. Lengths and indexes
 * count units, so a character outside the 16-bit range takes two.
 */
#include "wide_string.h"

#include "platform/text/codepage.h"

WideString::WideString(const AnsiString& text) {
    units_.reserve(text.str().size());
    for (char c : text.str()) units_ += static_cast<char16_t>(cp1251::ToUnicode(c));
}

WideString WideString::SubString(int index, int count) const {
    // The count is not shortened: index -1 with count 3 gives the first three units.
    if (index < 1) index = 1;
    if (count <= 0 || index > Length()) return WideString();
    return WideString(units_.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

AnsiString WideString::ToAnsiString() const {
    std::string bytes;
    for (size_t i = 0; i < units_.size(); ++i) {
        char32_t cp = units_[i];
        const bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 && units_[i + 1] <= 0xDFFF) {
            // Joins the pair and steps over its second half, so it yields one character: D83D DE00
            // gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units_[++i] - 0xDC00);
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = U'?';  // a lone surrogate
        }
        bytes += cp1251::FromUnicode(cp);
    }
    return AnsiString(bytes);
}
