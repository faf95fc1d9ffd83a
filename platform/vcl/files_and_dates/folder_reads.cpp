/*
 * Reads a folder's entry names through a DIR stream and keeps the first error. Whichever
 * constructor ran, a stream that did not open leaves error_ nonzero, and Next then gives null at
 * once. A test hook is asked before the open and before each read.
 */
#include "folder_reads.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

std::atomic<vFolderReads::FaultHook> folderFaultHook{nullptr};

int FolderFault(const std::string& path, int64_t entriesRead) {
    const vFolderReads::FaultHook hook = folderFaultHook.load(std::memory_order_acquire);
    return hook ? hook(path.c_str(), entriesRead) : 0;
}

}  // namespace

vFolderReads::vFolderReads(const std::string& linuxPath) : path_(linuxPath.empty() ? "." : linuxPath) {
    error_ = FolderFault(path_, -1);
    if (error_ != 0) return;
    dir_ = opendir(path_.c_str());
    if (!dir_) error_ = errno != 0 ? errno : EIO;
}

vFolderReads::vFolderReads(int folderFd, const std::string& linuxPath) : path_(linuxPath) {
    error_ = FolderFault(path_, -1);
    if (error_ == 0) dir_ = fdopendir(folderFd);
    if (dir_) return;
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    // closedir releases the descriptor once a stream exists; without one it must be closed here.
    // error_ is set first because close may change errno.
    close(folderFd);
}

vFolderReads::~vFolderReads() {
    if (dir_) closedir(dir_);
}

const char* vFolderReads::Next() {
    if (!dir_ || error_ != 0) return nullptr;
    for (;;) {
        if (const int fault = FolderFault(path_, given_); fault != 0) {
            error_ = fault;
            return nullptr;
        }
        // readdir leaves errno alone at the folder's end, so an old value would look like a failed
        // read.
        errno = 0;
        const dirent* entry = readdir(dir_);
        if (!entry) {
            error_ = errno;
            return nullptr;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        ++given_;
        return entry->d_name;
    }
}

void vFolderReads::SetFaultHook(FaultHook hook) { folderFaultHook.store(hook, std::memory_order_release); }
