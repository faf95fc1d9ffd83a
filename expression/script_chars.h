// Character classes shared by the formula parser, the script engine and the text scans.
#pragma once

// The character's code as 0..255 (a plain char may be signed).
inline unsigned char CharCode(char c) { return static_cast<unsigned char>(c); }
inline bool IsQuoteChar(char c) { return c == '"' || c == '\''; }
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
// A character of a name: letters, digits, '_', the quotes and the code page's upper letters.
inline bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigitChar(c) || c == '_' || IsQuoteChar(c) ||
           CharCode(c) >= 192;
}
