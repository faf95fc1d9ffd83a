/*
 * Reports and changes the process-wide working folder through getcwd and chdir, converting path
 * texts on the way.
 */
#include "current_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text/codepage.h"
#include "platform/text/paths.h"

DWORD GetCurrentDirectoryA(DWORD size, LPSTR buffer) {
    char* folder = ::getcwd(nullptr, 0);
    if (!folder) return 0;
    const std::string text = cp1251::FromUtf8(folder);
    std::free(folder);
    // The zero needs room too: a 10-byte path with size 10 returns 11, and with size 11 is copied.
    if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

BOOL SetCurrentDirectoryA(LPCSTR path) {
    if (!path || !*path) return FALSE;
    return ::chdir(winpath::ForOpening(path).c_str()) == 0 ? TRUE : FALSE;
}
