#include "file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

constexpr int kNameAttempts = 100;
constexpr mode_t kNewFileMode = 0666;  // less the process's umask

// What the saved file is to be: its place and, when it replaces one, the old file's
// owner and permissions.
struct Target {
    std::string path;
    bool existed = false;
    struct stat old {};
};

// The file a name stands for, through symbolic links when `follow`; false for anything
// but a regular file that can be opened for writing, or a missing one.
bool FindTarget(const std::string& path, bool follow, Target& target) {
    target.path = path;
    struct stat entry {};
    if (lstat(path.c_str(), &entry) != 0) return errno == ENOENT && !path.empty();
    if (follow && S_ISLNK(entry.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return false;
        target.path = real;
        std::free(real);
    }
    if (stat(target.path.c_str(), &target.old) != 0) return false;
    if (!S_ISREG(target.old.st_mode)) {
        errno = S_ISDIR(target.old.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    const int fd = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    target.existed = true;
    return true;
}

int CreateNew(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
}

// A new file beside `path` that no other save uses; -1 when none could be made.
int CreateBeside(const std::string& path, std::string& made) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        made = path + TemporarySuffix();
        const int fd = CreateNew(made);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Commits the folder's entries, so that the rename survives a power cut.
void SyncFolderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Gives the written temporary file the old file's owner and permissions and commits it
// to the disk; closes fd.
bool Settle(int fd, const Target& target) {
    bool ok = true;
    if (target.existed) {
        // Only a privileged process may give a file away: for others it stays theirs.
        [[maybe_unused]] const int owned = fchown(fd, target.old.st_uid, target.old.st_gid);
        ok = fchmod(fd, target.old.st_mode & 07777) == 0;
    }
    ok = ok && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// Renames the temporary over the target, or deletes it (the name itself: unlink never
// follows a link) when anything before failed.
bool Commit(bool ok, const std::string& temporary, const Target& target) {
    ok = ok && std::rename(temporary.c_str(), target.path.c_str()) == 0;
    if (ok)
        SyncFolderOf(target.path);
    else
        unlink(temporary.c_str());
    return ok;
}

// The system's error number of the first step of a save that failed: the steps that clean up
// after it may set errno again, and the caller is to be told the first.
class FirstError {
public:
    bool Note(bool ok) {
        if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
        return ok;
    }
    // The save's result, with errno the first failure's when it failed.
    bool Result(bool ok) const {
        if (!ok) errno = error_ != 0 ? error_ : EIO;
        return ok;
    }

private:
    int error_ = 0;
};

}  // namespace

std::string TemporarySuffix() {
    static std::atomic<unsigned> serial{0};
    return ".~" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
}

bool ReplaceDiskFile(const std::string& path, const std::function<bool(std::FILE* to)>& write) {
    FirstError first;
    Target target;
    if (!first.Note(FindTarget(path, true, target))) return first.Result(false);
    std::string temporary;
    const int fd = CreateBeside(target.path, temporary);
    if (!first.Note(fd >= 0)) return first.Result(false);
    const int streamFd = dup(fd);
    std::FILE* stream = streamFd < 0 ? nullptr : fdopen(streamFd, "w+b");
    if (!stream && streamFd >= 0) close(streamFd);
    bool ok = first.Note(stream && write(stream));
    if (stream) ok = first.Note(std::fclose(stream) == 0) && ok;
    ok = first.Note(Settle(fd, target)) && ok;
    return first.Result(first.Note(Commit(ok, temporary, target)));
}

bool ReplaceDiskFileByName(const std::string& path, const std::string& temporary, const std::function<bool()>& write) {
    FirstError first;
    Target target;
    if (!first.Note(FindTarget(path, false, target))) return first.Result(false);
    int fd = CreateNew(temporary);
    if (!first.Note(fd >= 0)) return first.Result(false);
    close(fd);
    const bool written = first.Note(write());
    // The writer may have made the name anew: only a regular file is taken.
    errno = 0;
    fd = open(temporary.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {};
    bool ok = first.Note(fd >= 0 && fstat(fd, &made) == 0 && S_ISREG(made.st_mode));
    if (fd >= 0) ok = first.Note(Settle(fd, target)) && ok;
    return first.Result(first.Note(Commit(written && ok, temporary, target)));
}
