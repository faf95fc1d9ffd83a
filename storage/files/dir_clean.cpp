// DirectoryClean: deletes the matching content of a folder tree; DeleteFilesTogether: the
// matching files of one folder, all or none. The tree is walked through folder handles (openat,
// renameat and unlinkat relative to the folder being cleaned), and subfolders are opened
// without following links, so a symbolic link, or a folder swapped for one while the walk
// runs, can never lead the deletion out of the tree.
#include "file_system.h"

#include "platform/text/codepage.h"
#include "platform/vcl/files_and_dates/folder_reads.h"
#include "disk_entries.h"
#include "wildcards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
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

std::atomic<FilesDeleteFaultHook> deleteFaultHook{nullptr};

// A step of DeleteFilesTogether on the file at linuxPath: the hook's error, else the system's.
int Step(const std::string& linuxPath, int step, const std::function<int()>& act) {
    if (const FilesDeleteFaultHook hook = deleteFaultHook.load(std::memory_order_acquire))
        if (const int error = hook(linuxPath.c_str(), step); error != 0) return error;
    return act() == 0 ? 0 : errno;
}

std::string LowerMask(const AnsiString& mask) {
    std::string lower = mask.str();
    for (char& c : lower) c = cp1251::ToLower(c);
    return lower;
}

std::string WithoutTrailingSeparators(const AnsiString& folder) {
    std::string base = folder.str();
    while (base.size() > 1 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    return base;
}

}  // namespace

void SetFilesDeleteFaultHook(FilesDeleteFaultHook hook) { deleteFaultHook.store(hook, std::memory_order_release); }

vFilesDelete DeleteFilesTogether(const AnsiString& folder, const std::vector<AnsiString>& masks) {
    vFilesDelete result;
    result.folder = folder;
    const std::string base = WithoutTrailingSeparators(folder);
    std::string linuxPath = disk_entries::ForOpening(base);
    if (linuxPath.empty()) linuxPath.push_back('.');
    const int fd = open(linuxPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) result.error = errno;
        return result;
    }
    std::vector<std::string> lowerMasks;
    for (const AnsiString& mask : masks) lowerMasks.push_back(LowerMask(mask));
    vFolderReads dir(fd, linuxPath);
    std::vector<std::string> names;
    while (const char* name = dir.Next()) {
        struct stat info;
        if (fstatat(dir.Fd(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(info.st_mode)) continue;
        for (const std::string& mask : lowerMasks)
            if (NameMatches(name, mask)) {
                names.emplace_back(name);
                break;
            }
    }
    if (dir.Error() != 0) {
        result.error = dir.Error();
        return result;
    }
    if (names.empty()) return result;

    std::string aside = linuxPath + "/.deleting-XXXXXX";
    if (!mkdtemp(aside.data())) {
        result.error = errno;
        return result;
    }
    const std::string asideName = aside.substr(linuxPath.size() + 1);
    const int asideFd = open(aside.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (asideFd < 0) {
        result.error = errno;
        unlinkat(dir.Fd(), asideName.c_str(), AT_REMOVEDIR);
        return result;
    }
    std::vector<std::string> moved;
    for (const std::string& name : names) {
        const int error = Step(linuxPath + "/" + name, 0, [&] { return renameat(dir.Fd(), name.c_str(), asideFd, name.c_str()); });
        if (error == ENOENT) continue;  // gone meanwhile
        if (error == 0) {
            moved.push_back(name);
            continue;
        }
        // Every one goes back where it was: the folder holds all it held.
        result.error = error;
        for (const std::string& back : moved)
            if (Step(aside + "/" + back, 1, [&] { return renameat(asideFd, back.c_str(), dir.Fd(), back.c_str()); }) != 0)
                ++result.keptAside;
        moved.clear();
        break;
    }
    result.removed = result.error == 0;
    for (const std::string& name : moved) {
        const int error = Step(aside + "/" + name, 2, [&] { return unlinkat(asideFd, name.c_str(), 0); });
        if (error == 0 || error == ENOENT) continue;
        if (result.error == 0) result.error = error;
        ++result.keptAside;
    }
    close(asideFd);
    if (result.keptAside == 0) unlinkat(dir.Fd(), asideName.c_str(), AT_REMOVEDIR);
    else result.asideFolder = AnsiString((base + disk_entries::SeparatorOf(base) + asideName).c_str());
    return result;
}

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
