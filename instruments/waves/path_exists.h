#pragma once
// Whether anything (a file or a folder) is at the path, a name in the system's code page.
#include "platform/text/paths.h"
#include "platform/vcl/core/ansi_string.h"

#include <sys/stat.h>

inline bool PathExists(const AnsiString& name) {
    struct stat info;
    return stat(winpath::ForOpening(name.c_str()).c_str(), &info) == 0;
}
