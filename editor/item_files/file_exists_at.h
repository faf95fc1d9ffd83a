#pragma once
#include "platform/vcl/core/wide_string.h"
#include "storage/files/file_system.h"

// Whether a file is at the path, a name in the system's code page.
inline bool FileExistsAt(const AnsiString& path) { return FileExistsW(WideString(path)); }
