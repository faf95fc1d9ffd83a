#pragma once
// The system's texts of result codes (FormatMessageA with FORMAT_MESSAGE_FROM_SYSTEM) for
// the codes this system meets: the common COM failures and the Win32 errors the layers
// return. Any other code has no text, as a code unknown to Windows has none. The texts are
// Windows' own, ending in a line break as there.
#include <cstdarg>

#include "win_types.h"

using HLOCAL = void*;

constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

constexpr DWORD LANG_NEUTRAL = 0x00;
constexpr DWORD SUBLANG_DEFAULT = 0x01;
constexpr DWORD LANG_USER_DEFAULT = 0x0400;

// Only FORMAT_MESSAGE_FROM_SYSTEM is served; the language and the arguments are not used.
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is really a char** that receives a text the
// caller releases with LocalFree; otherwise the text goes into buffer (size bytes, zero
// included). Returns the length of the text without its zero, or 0 when there is none or it
// does not fit.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments);
// Releases a buffer of FormatMessageA; null is fine. Returns null.
HLOCAL LocalFree(HLOCAL memory);
