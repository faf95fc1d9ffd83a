#pragma once
// Character tests shared by the qx sources.
#include "qx.h"

#include <cstring>

namespace qx_chars {

// Whether c is one of the characters of set (the zero byte always is).
inline bool InSet(const char* set, char c) { return std::strchr(set, c) != nullptr; }

// Whether c is one of the quote characters quotesSymbols names.
inline bool IsQuote(char c) { return c != 0 && InSet(quotesSymbols, c); }

}  // namespace qx_chars
