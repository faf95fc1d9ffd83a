/*
 * Bounds and terminates texts passing between plug-in and host, and prints numbers into short
 * fields. A TextAnswer starts filled with a marker byte, a method writes through buffer(), and
 * deliver() passes the text on only if some byte changed. copyText takes a whole buffer size, zero
 * included, while formatFixed takes a character count and so hands it one more.
 */
#include "vst_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace vst {

namespace {
// Fill byte of an unanswered TextAnswer; no method writes a whole buffer of it.
constexpr char kUnwritten = '\x7f';
}  // namespace

void copyText(char* target, const char* source, size_t size) {
    if (!target || size == 0) return;
    const size_t length = source ? strnlen(source, size - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = 0;
}

TextAnswer::TextAnswer() { std::fill(std::begin(text_), std::end(text_), kUnwritten); }

bool TextAnswer::written() const {
    return std::any_of(std::begin(text_), std::end(text_), [](char c) { return c != kUnwritten; });
}

void TextAnswer::deliver(void* hostBuffer, size_t size) const {
    if (!hostBuffer || !written()) return;
    // A size above kCapacity would let copyText read past text_ when the method left no zero, so
    // the text is first cut to 511 characters.
    char terminated[kCapacity];
    copyText(terminated, text_, kCapacity);
    copyText(static_cast<char*>(hostBuffer), terminated, size);
}

HostText::HostText(const void* source, size_t maxChars) {
    const char* text = static_cast<const char*>(source);
    const size_t length = text ? strnlen(text, std::min(maxChars, kCapacity - 1)) : 0;
    if (length) std::memcpy(text_, text, length);
    text_[length] = 0;
}

void formatFixed(double value, char* text, size_t maxChars) {
    if (!text) return;
    char digits[64];
    if (!std::isfinite(value)) {
        copyText(text, std::isnan(value) ? "NaN" : (value < 0 ? "-oo" : "oo"), maxChars + 1);
        return;
    }
    // Drops one decimal at a time until the rounded text fits: 3.14159 with maxChars 4 gives
    // "3.1416", "3.142", then "3.14".
    for (int decimals = static_cast<int>(std::min<size_t>(maxChars, 20)); decimals >= 0; --decimals) {
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits - 1, value,
                                                std::chars_format::fixed, decimals);
        if (error != std::errc{}) continue;
        const size_t length = static_cast<size_t>(end - digits);
        if (length <= maxChars) {
            *end = 0;
            copyText(text, digits, maxChars + 1);
            return;
        }
    }
    copyText(text, "Huge", maxChars + 1);
}

}  // namespace vst
