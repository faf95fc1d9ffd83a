#pragma once
// The entries of one folder read one by one from the system, a read that fails told from
// the folder's end: readdir gives null for both, and only errno tells them apart.
#include <dirent.h>

#include <cerrno>
#include <cstdint>
#include <string>

class vFolderReads {
public:
    // Opens the folder at a Linux path (the empty path: the current folder).
    explicit vFolderReads(const std::string& linuxPath);
    // Reads the folder open at the descriptor, which it takes over; linuxPath names it.
    vFolderReads(int folderFd, const std::string& linuxPath);
    ~vFolderReads();
    vFolderReads(const vFolderReads&) = delete;
    vFolderReads& operator=(const vFolderReads&) = delete;

    bool IsOpen() const { return dir_ != nullptr; }
    // The open folder's descriptor, for reading its entries' states.
    int Fd() const { return dirfd(dir_); }
    // The next entry's name, "." and ".." passed over; null at the folder's end, or when the
    // folder did not open or a read failed (Error() then says why). Valid until the next call.
    const char* Next();
    // 0 while the folder reads; else the system's error number of the open or of the read
    // that failed (ENOENT or ENOTDIR: nothing is at the path, or not a folder).
    int Error() const { return error_; }
    // The open failed because no folder is at the path.
    bool Missing() const { return !dir_ && (error_ == ENOENT || error_ == ENOTDIR); }

    // Tests: asked with the folder's Linux path before it is opened (entriesRead -1) and
    // before each read of an entry (the entries given so far); an error number other than 0
    // fails that open or read as a failing disk does. Any thread; null: none.
    using FaultHook = int (*)(const char* linuxPath, int64_t entriesRead);
    static void SetFaultHook(FaultHook hook);

private:
    DIR* dir_ = nullptr;
    std::string path_;
    int64_t given_ = 0;
    int error_ = 0;
};
