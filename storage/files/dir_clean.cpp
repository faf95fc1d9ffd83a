// DirectoryClean: deletes the matching content of a folder tree. The tree is walked
// through folder handles (openat and unlinkat relative to the folder being cleaned), and
// subfolders are opened without following links, so a symbolic link, or a folder swapped
// for one while the walk runs, can never lead the deletion out of the tree.
#include "file_system.h"

#include "platform/text/codepage.h"
#include "platform/vcl/files_and_dates/folder_reads.h"
#include "disk_entries.h"
#include "wildcards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// A name matches as a Windows search does: case ignored, "*.*" matching every name.
bool NameMatches(const std::string& utf8Name, const std::string& lowerMask) {
    if (lowerMask == "*.*") return true;
    std::string name = cp1251::FromUtf8(utf8Name);
    for (char& c : name) c = cp1251::ToLower(c);
    return WildcardMatch(name.c_str(), lowerMask.c_str(), '*', '?');
}

// Cleans the open folder at linuxPath; whether anything matched. Takes over the handle. A
// folder that could not be listed whole keeps everything. `error` gets the system's error number
// of the first listing or removal that failed, unless it holds one already.
bool CleanOpenFolder(int folderFd, const std::string& linuxPath, const std::string& lowerMask, int& error) {
    const auto failed = [&error](int number) {
        if (error == 0) error = number;
    };
    vFolderReads dir(folderFd, linuxPath);
    std::vector<std::string> names;
    while (const char* name = dir.Next())
        if (NameMatches(name, lowerMask)) names.emplace_back(name);
    if (dir.Error() != 0) {
        failed(dir.Error());
        return false;
    }
    const int fd = dir.Fd();
    for (const std::string& name : names) {
        struct stat info;
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) failed(errno);
            // A subfolder that keeps entries the mask does not match stays.
            if (child >= 0 && CleanOpenFolder(child, linuxPath + "/" + name, lowerMask, error) &&
                unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOTEMPTY && errno != EEXIST)
                failed(errno);
        } else if (unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
            failed(errno);
        }
    }
    return !names.empty();
}

}  // namespace

int DirectoryClean(const AnsiString& folder, const AnsiString& mask, bool removeFolder) {
    std::string base = folder.str();
    while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    const std::string linuxPath = disk_entries::ForOpening(base);
    const int fd = open(linuxPath.empty() ? "." : linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Nothing there (or a file in the way) holds nothing to delete.
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    std::string lowerMask = mask.str();
    for (char& c : lowerMask) c = cp1251::ToLower(c);
    int error = 0;
    if (CleanOpenFolder(fd, linuxPath.empty() ? "." : linuxPath, lowerMask, error) && removeFolder)
        rmdir(disk_entries::ForOpening(folder.str()).c_str());
    return error;
}
