#include "storage/replace_file.h"

#include "platform/text/paths.h"
#include "storage/dfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kNameAttempts = 100;

bool WriteInPlace(xFile& file, const std::function<bool(xFile&)>& write) {
    if (file.GetSize() != 0 && file.ChSize(0) != 0) return false;
    if (file.Seek(0, 0) != 0) return false;
    const bool written = write(file);
    file.Flush();
    return written;
}

// The file a path names, through any symbolic links; empty when there is none.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return {};
    std::string result(real);
    std::free(real);
    return result;
}

bool OpensForWriting(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    close(fd);
    return true;
}

// A new file beside `path`, open for writing, that no other save uses; -1 when none
// could be made.
int CreateBeside(const std::string& path, std::string& made) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        made = path + ".~" + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
        const int fd = open(made.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// Writes the content into a temporary file beside `path` and commits it to disk; the
// file is removed again when anything fails.
bool WriteBeside(const std::string& path, mode_t mode, const std::function<bool(xFile&)>& write,
                 std::string& temporary) {
    const int fd = CreateBeside(path, temporary);
    if (fd < 0) return false;
    dFile content;
    content.stream = fdopen(fd, "w+b");
    if (!content.stream) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool ok = fchmod(fd, mode) == 0 && write(content);
    ok = std::fflush(content.stream) == 0 && ok;
    ok = ok && fsync(fd) == 0;
    ok = std::fclose(content.stream) == 0 && ok;
    content.stream = nullptr;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace

bool ReplaceFileContent(xFile& file, const std::function<bool(xFile& to)>& write) {
    auto* disk = dynamic_cast<dFile*>(&file);
    if (!disk || file.isMemory || file.GetSize() <= 0) return WriteInPlace(file, write);

    const std::string path = RealPath(winpath::ForOpening(file.fileName));
    struct stat old;
    if (path.empty() || stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || !OpensForWriting(path))
        return false;
    std::string temporary;
    if (!WriteBeside(path, old.st_mode & 07777, write, temporary)) return false;

    const AnsiString name(file.fileName);
    file.Close();
    const bool renamed = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (renamed)
        SyncFolderOf(path);
    else
        unlink(temporary.c_str());
    // The object opens again on whatever the name holds now.
    return file.Assign(name) == 0 && renamed;
}
