#pragma once
// The one converter between the system's texts (Windows-1251 bytes) and the operating
// system's texts (UTF-8), and the case rules of Windows-1251. Nothing here depends on
// the process locale.
#include <cstdint>
#include <string>
#include <string_view>

namespace cp1251 {

// Windows-1251 bytes to UTF-8. Every byte maps (0x98, unassigned, maps to U+0098), so
// FromUtf8(ToUtf8(x)) == x for every byte string x.
std::string ToUtf8(std::string_view text);

// UTF-8 to Windows-1251 bytes. A character the code page lacks, and every byte of a
// malformed sequence, becomes '?'.
std::string FromUtf8(std::string_view text);

// The Unicode character of one Windows-1251 byte, and the byte of a Unicode character
// ('?' for a character the code page lacks).
char32_t ToUnicode(char c);
char FromUnicode(char32_t cp);

// How many characters the calling thread's conversions from Unicode and UTF-8 found no byte
// for (each became '?', as did each byte of a malformed sequence), since the thread began:
// the difference between two readings is what a piece of work could not keep.
uint64_t CharactersLost();

// Case of one Windows-1251 byte: Latin a-z and the Cyrillic letters of the code page
// (the Russian alphabet with Ё, and the Ukrainian, Belarusian, Serbian and Macedonian
// letters). Other bytes come back unchanged.
char ToUpper(char c);
char ToLower(char c);

// Equality of two Windows-1251 texts ignoring case as ToUpper folds it.
bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace cp1251
