/*
 * Edits path texts and carries out file and folder operations on them. Paths for the direct system
 * calls first pass through OnDisk, which yields the Linux path; the current folder goes through
 * the Win32 calls instead. Failures come back as false or an empty text, and the cause is not
 * passed on.
 */
#include "file_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text/paths.h"
#include "platform/win/files/current_directory.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string OnDisk(const AnsiString& path) { return winpath::ForOpening(path.str()); }

bool IsFolderAt(const std::string& linuxPath) {
    struct stat info;
    return ::stat(linuxPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

AnsiString ChangeFileExt(const AnsiString& fileName, const AnsiString& ext) {
    const std::string& name = fileName.str();
    // The last of these four characters decides: in "dir.x\name" it is the backslash, so the dot
    // belongs to the folder and ext is simply added. ext brings its own dot.
    const size_t dot = name.find_last_of(".\\/:");
    const std::string stem = dot != std::string::npos && name[dot] == '.' ? name.substr(0, dot) : name;
    return AnsiString(stem) + ext;
}

bool DirectoryExists(const AnsiString& name) { return !name.IsEmpty() && IsFolderAt(OnDisk(name)); }

bool DeleteFile(const AnsiString& fileName) {
    if (fileName.IsEmpty()) return false;
    const std::string path = OnDisk(fileName);
    struct stat info;
    // lstat looks at the link itself, so a link to a folder counts as a link and is removed, while
    // a real folder is refused.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const AnsiString& oldName, const AnsiString& newName) {
    if (oldName.IsEmpty() || newName.IsEmpty()) return false;
    const std::string from = OnDisk(oldName);
    const std::string to = OnDisk(newName);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two errors mean that the no-replace flag is not supported; others, such as EEXIST
    // for a taken name, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the no-replace rename: test first, then rename.
    struct stat info;
    // With lstat a dangling link counts as a taken name. ENOENT is required because another
    // failure does not show that the name is free.
    return ::lstat(to.c_str(), &info) != 0 && errno == ENOENT && ::rename(from.c_str(), to.c_str()) == 0;
}

bool ForceDirectories(const AnsiString& dir) {
    std::string path = dir.str();
    while (path.size() > 1 && IsSeparator(path.back())) path.pop_back();
    if (path.empty()) return false;
    // The levels from the whole path up to the first one that is there, then made downwards.
    std::vector<std::string> missing;
    for (std::string level = path; !level.empty() && !DirectoryExists(AnsiString(level));) {
        missing.push_back(level);
        const size_t cut = level.find_last_of("\\/");
        // Stops at the first level of a relative path, or below a leading separator, where no
        // parent text is left to test.
        if (cut == std::string::npos || cut == 0) break;
        level.erase(cut);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        const std::string linuxPath = OnDisk(AnsiString(*it));
        // EEXIST is accepted when a folder is there, made by another process meanwhile or named
        // twice through a doubled separator; a file in the way fails.
        if (::mkdir(linuxPath.c_str(), 0777) != 0 && !(errno == EEXIST && IsFolderAt(linuxPath))) return false;
    }
    return true;
}

AnsiString GetCurrentDir() {
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return AnsiString();
    std::string text(size, '\0');
    const DWORD length = GetCurrentDirectoryA(size, text.data());
    // The first call counts the closing null, the second does not: 7, then 6 for "C:\dir". A
    // length not below size means that the folder's path grew in between, and the answer is empty.
    text.resize(length < size ? length : 0);
    return AnsiString(text);
}

bool SetCurrentDir(const AnsiString& dir) { return SetCurrentDirectoryA(dir.c_str()) != FALSE; }
