#pragma once
// Whether a path names an existing plain file (not a folder or device).
#include "platform/text/paths.h"
#include "platform/vcl/core/ansi_string.h"

#include <sys/stat.h>

inline bool IsRegularFile(const AnsiString& path) {
    struct stat info {};
    return stat(winpath::ForOpening(path.str()).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
