#include "file_replace.h"

#include "write_out.h"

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

// A save in progress: the temporary file it writes, whose descriptor no one else gets, and
// the system's error number of its first step that failed. The error is kept where it is
// seen, whoever made the call: the steps after it, and the writer's own calls, may set errno
// again or drop a result.
struct TemporarySave {
    std::string temporary;
    int fd = -1;
    int error = 0;

    // ok, noting errno (EIO when none) when it is the first failure.
    bool Note(bool ok) {
        if (!ok) Keep(errno);
        return ok;
    }
    // Notes the error number and sets errno to it; false.
    bool Fail(int reason) {
        Keep(reason);
        errno = reason;
        return false;
    }
    // The save's result, with errno the first failure's when it failed.
    bool Result(bool ok) const {
        ok = ok && error == 0;
        if (!ok) errno = error != 0 ? error : EIO;
        return ok;
    }

private:
    void Keep(int reason) {
        if (error == 0) error = reason != 0 ? reason : EIO;
    }
};

// The calls that take the temporary file's bytes to the disk, through the tests' seam.
bool WriteTemporaryBytes(TemporarySave& save, const char* bytes, size_t n) {
    while (n > 0) {
        if (const int fault = WriteOutFault(vWriteOut::kWrite, save.temporary.c_str())) return save.Fail(fault);
        const ssize_t written = write(save.fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return save.Fail(written < 0 && errno != 0 ? errno : EIO);
        bytes += written;
        n -= static_cast<size_t>(written);
    }
    return true;
}

bool SyncTemporary(TemporarySave& save) {
    if (const int fault = WriteOutFault(vWriteOut::kSync, save.temporary.c_str())) return save.Fail(fault);
    return save.Note(fsync(save.fd) == 0);
}

bool CloseTemporary(TemporarySave& save) {
    const int fault = WriteOutFault(vWriteOut::kClose, save.temporary.c_str());
    const bool closed = save.Note(close(save.fd) == 0);
    save.fd = -1;
    return fault != 0 ? save.Fail(fault) : closed;
}

// The writer's stream over the temporary file: its writes go through WriteTemporaryBytes.
ssize_t ReadTemporary(void* cookie, char* bytes, size_t n) {
    const TemporarySave& save = *static_cast<TemporarySave*>(cookie);
    ssize_t got = 0;
    do got = read(save.fd, bytes, n);
    while (got < 0 && errno == EINTR);
    return got;
}

ssize_t WriteTemporary(void* cookie, const char* bytes, size_t n) {
    // The C library takes a short count for a failure: the stream's error flag is set.
    return WriteTemporaryBytes(*static_cast<TemporarySave*>(cookie), bytes, n) ? static_cast<ssize_t>(n) : 0;
}

int SeekTemporary(void* cookie, off64_t* position, int origin) {
    const off64_t at = lseek64(static_cast<TemporarySave*>(cookie)->fd, *position, origin);
    if (at < 0) return -1;
    *position = at;
    return 0;
}

std::FILE* OpenTemporaryStream(TemporarySave& save) {
    // The descriptor stays the save's: it commits and closes it itself.
    return fopencookie(&save, "w+b", cookie_io_functions_t{ReadTemporary, WriteTemporary, SeekTemporary, nullptr});
}

// Gives the written temporary file the old file's owner and permissions and commits it
// to the disk; closes it.
bool Settle(TemporarySave& save, const Target& target) {
    bool ok = true;
    if (target.existed) {
        // Only a privileged process may give a file away: for others it stays theirs.
        [[maybe_unused]] const int owned = fchown(save.fd, target.old.st_uid, target.old.st_gid);
        ok = save.Note(fchmod(save.fd, target.old.st_mode & 07777) == 0);
    }
    ok = ok && SyncTemporary(save);
    return CloseTemporary(save) && ok;
}

// Renames the temporary over the target, or deletes it (the name itself: unlink never
// follows a link) when anything before failed.
bool Commit(TemporarySave& save, bool ok, const Target& target) {
    ok = ok && save.error == 0 && save.Note(std::rename(save.temporary.c_str(), target.path.c_str()) == 0);
    if (ok)
        SyncFolderOf(target.path);
    else
        unlink(save.temporary.c_str());
    return ok;
}

}  // namespace

std::string TemporarySuffix() {
    static std::atomic<unsigned> serial{0};
    return ".~" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
}

bool ReplaceDiskFile(const std::string& path, const std::function<bool(std::FILE* to)>& write) {
    TemporarySave save;
    Target target;
    if (!save.Note(FindTarget(path, true, target))) return save.Result(false);
    save.fd = CreateBeside(target.path, save.temporary);
    if (!save.Note(save.fd >= 0)) return save.Result(false);
    std::FILE* stream = OpenTemporaryStream(save);
    bool ok = save.Note(stream && write(stream));
    if (stream) ok = save.Note(std::fclose(stream) == 0) && ok;
    ok = Settle(save, target) && ok;
    return save.Result(Commit(save, ok, target));
}

bool ReplaceDiskFileByName(const std::string& path, const std::string& temporary, const std::function<bool()>& write) {
    TemporarySave save;
    save.temporary = temporary;
    Target target;
    if (!save.Note(FindTarget(path, false, target))) return save.Result(false);
    int fd = CreateNew(temporary);
    if (!save.Note(fd >= 0)) return save.Result(false);
    close(fd);
    const bool written = save.Note(write());
    // The writer may have made the name anew: only a regular file is taken.
    errno = 0;
    save.fd = open(temporary.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    struct stat made {};
    bool ok = save.Note(save.fd >= 0 && fstat(save.fd, &made) == 0 && S_ISREG(made.st_mode));
    if (save.fd >= 0) ok = Settle(save, target) && ok;
    return save.Result(Commit(save, written && ok, target));
}
