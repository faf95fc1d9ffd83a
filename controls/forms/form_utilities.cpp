/*
 * Helpers for display texts, free folder names, folder-tree removal and two lookups about the
 * program; they share no state. The folder functions strip trailing separators from a path and
 * convert it with disk_entries::ForOpening before a system call sees it. RemoveDirectories works
 * downwards by recursion: it cleans a folder's matching entries, descends into the plain
 * subfolders and removes the folder itself last.
 */
#include "form_utilities.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/text/printf_format.h"
#include "platform/text/codepage.h"
#include "platform/text/wildcard_match.h"
#include "platform/win/system/registry.h"
#include "storage/files/disk_entries.h"
#include "storage/files/file_system.h"

namespace {

// The highest number GetUniqueDirNameInDir tries.
constexpr int32_t kLastUniqueNumber = 2147483646;
// The key, under HKEY_CURRENT_USER, whose values name per-program locale overrides.
constexpr const char* kLocaleOverridesKey = "Software\\Tolv\\Locales";

// Strips both kinds of separator, however many there are: "a\b\/" becomes "a\b". A path of
// separators alone becomes empty, which RemoveDirectories refuses.
std::string WithoutTrailingSeparators(std::string path) {
    while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

// lstat reports on a link itself, so a link to a folder is not taken for a folder here.
bool IsFolderNoLink(const std::string& path) {
    struct stat status {};
    return ::lstat(disk_entries::ForOpening(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A folder whose attributes would be exactly "directory": not read-only, not hidden.
bool IsPlainFolder(const std::string& linuxPath, const std::string& name) {
    if (name.empty() || name[0] == '.') return false;
    struct stat status {};
    if (::lstat(linuxPath.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    return ::access(linuxPath.c_str(), W_OK) == 0;
}

// A name found by a search for mask, as Windows searches: case ignored, "*.*" matching
// every name.
bool MatchesSearchMask(const std::string& name, const std::string& mask) {
    // "*.*" needs its own case because a plain wildcard match would demand a dot and miss a name
    // such as "readme".
    return mask == "*.*" || MatchWildcard(mask.c_str(), name.c_str(), '*', '?', true);
}

}  // namespace

AnsiString L(const char* text) { return AnsiString(text); }

AnsiString SafeTxtLineChange(const AnsiString& text, int maxLength, int tailLength) {
    std::string result = text.str();
    // With maxLength 10 and tailLength 3, a text of 20 characters becomes its first 7, "..." and
    // its last 3. The result is then 13 long, so the dots come on top of maxLength. A negative
    // maxLength means no shortening.
    if (text.Length() > maxLength && maxLength >= 0) {
        // Clamping the tail to 0..maxLength keeps both substr arguments from going negative.
        const int tail = tailLength < 0 ? 0 : (tailLength > maxLength ? maxLength : tailLength);
        const std::string& whole = text.str();
        result = whole.substr(0, static_cast<size_t>(maxLength - tail)) + "..." +
                 whole.substr(whole.size() - static_cast<size_t>(tail));
    }
    for (char& c : result)
        if (static_cast<unsigned char>(c) < 31) c = '?';
    return AnsiString(result);
}

AnsiString GetUniqueDirNameInDir(const AnsiString& folder, const AnsiString& pattern) {
    // The formatter below gets exactly one integer argument, so a pattern with any other set of
    // conversions must be turned away first.
    if (!HasExactlyOneConversion(pattern.c_str(), kIntegerConversions)) return AnsiString();
    const std::string base = WithoutTrailingSeparators(folder.str()) + "\\";
    // The bound is one below the largest int32_t, so the last ++n cannot overflow.
    for (int32_t n = 1; n <= kLastUniqueNumber; ++n) {
        std::string name;
        const PrintfArg argument(n);
        if (!FormatPrintf(name, pattern.c_str(), &argument, 1)) return AnsiString();
        struct stat status {};
        const std::string path = disk_entries::ForOpening(base + name);
        // stat follows links, so a link to a folder counts as taken, while a file or a failed stat
        // leaves the name free.
        if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return AnsiString(name);
    }
    return AnsiString();
}

bool RemoveDirectories(const AnsiString& path, const AnsiString& mask) {
    const std::string folder = WithoutTrailingSeparators(path.str());
    if (folder.empty() || !IsFolderNoLink(folder)) return false;
    // rmdir takes only an empty folder, so the matching entries have to go before it is tried.
    DirectoryClean(AnsiString(folder), mask, false);
    const std::string linuxFolder = disk_entries::ForOpening(folder);
    for (const disk_entries::Entry& entry : disk_entries::Read(linuxFolder)) {
        // The entry name is UTF-8 and is used unchanged in the Linux path, but the mask is
        // Windows-1251 text, so the name is converted for the match.
        if (entry.isLink || !IsPlainFolder(linuxFolder + "/" + entry.name, entry.name) ||
            !MatchesSearchMask(cp1251::FromUtf8(entry.name), mask.str()))
            continue;
        // The result can be ignored: a subfolder that stays behind makes the rmdir of this folder
        // fail, and that reaches the caller as false.
        RemoveDirectories(AnsiString(folder + "\\" + cp1251::FromUtf8(entry.name)), mask);
    }
    return ::rmdir(linuxFolder.c_str()) == 0;
}

bool GetLanguageEnveronment(const AnsiString& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kLocaleOverridesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return true;
    char value[256] = {};
    // One byte is held back so that the zeroed array still ends in a null when the stored text has
    // no terminator.
    DWORD size = sizeof(value) - 1;
    DWORD type = 0;
    const LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return status != ERROR_SUCCESS || value[0] == '\0';
}

AnsiString GetProgramVersion(int) { return AnsiString(); }
