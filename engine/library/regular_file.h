#pragma once
// What a path names: nothing, a plain file, or something else that is there (a folder, a pipe,
// a device), which opening as a file may hold for ever (a pipe without a writer) or read
// without end.
#include "platform/text/paths.h"
#include "platform/vcl/core/ansi_string.h"

#include <sys/stat.h>

enum class PathKind { Missing, File, Other };

inline PathKind KindOfPath(const AnsiString& path) {
    struct stat info {};
    if (stat(winpath::ForOpening(path.str()).c_str(), &info) != 0) return PathKind::Missing;
    return S_ISREG(info.st_mode) ? PathKind::File : PathKind::Other;
}

inline bool IsRegularFile(const AnsiString& path) { return KindOfPath(path) == PathKind::File; }
