#pragma once
// The fixed path fields of the settings records (the list file, 262 bytes; the base tone,
// 260; the library path, 1024) are written through one bounded copy that always leaves a
// terminating zero, and read within the field.
#include <cstddef>
#include <cstring>

#include "platform/vcl/core/ansi_string.h"

// Copies the path with its terminating zero into the field and zero-fills the rest. A
// path that does not fit is refused with a "Stop" box and the field keeps its value.
bool CopyPathField(char* field, size_t fieldBytes, const AnsiString& path);

template <size_t N>
bool CopyPathField(char (&field)[N], const AnsiString& path) {
    return CopyPathField(field, N, path);
}

// The path a field holds: up to its first zero, or the whole field when it holds none (a
// record written elsewhere), never beyond it.
template <size_t N>
AnsiString ReadPathField(const char (&field)[N]) {
    return AnsiString(field, static_cast<int>(strnlen(field, N)));
}
