/*
 * Moves a file or folder into the desktop trash as two entries sharing one name: a record in info
 * and the item itself in files. MoveToTrash prepares both folders and the record text, then tries
 * numbered names until one is free in both. The record is written and closed before the item is
 * renamed, and is unlinked again when that attempt fails.
 */
#include "trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace fs = std::filesystem;

namespace trash {

namespace {

// Name candidates tried before giving up: "name", "name.2", ... as file managers do.
constexpr int kMaxNameAttempts = 10000;

// The path as the trash records it: every byte but the unreserved ones and "/" as %XX.
std::string EncodePath(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            // A space becomes %20. The unsigned loop variable keeps the shift within 0 to 15 for
            // bytes above 0x7F.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so each round goes on from done. A result of 0
        // counts as failure, which keeps the loop from spinning.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool MakeFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories returns false for a folder that already exists, so the outcome is judged
    // by what is there now.
    return fs::is_directory(folder, error);
}

}  // namespace

std::string TrashFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME. With neither absolute the result
    // is empty, and MoveToTrash fails.
    if (dataHome && dataHome[0] == '/') return (fs::path(dataHome) / "Trash").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (fs::path(home) / ".local/share/Trash").string();
    return {};
}

bool MoveToTrash(const std::string& linuxPath) {
    struct stat status {};
    // lstat looks at the link itself, so a dangling link can be trashed too.
    if (linuxPath.empty() || ::lstat(linuxPath.c_str(), &status) != 0) return false;
    const std::string folder = TrashFolder();
    if (folder.empty()) return false;
    const fs::path files = fs::path(folder) / "files";
    const fs::path info = fs::path(folder) / "info";
    if (!MakeFolder(files) || !MakeFolder(info)) return false;

    std::error_code error;
    // The record needs the full path. Normalizing works on the text alone, so a link in the path
    // is kept, not resolved.
    const fs::path source = fs::absolute(fs::path(linuxPath), error).lexically_normal();
    if (error) return false;
    fs::path base = source.filename();
    // "/home/x/" has an empty last part, so the name comes from its parent path: "x". The root has
    // no name either way and is refused.
    if (base.empty()) base = source.parent_path().filename();
    if (base.empty()) return false;
    const std::string record =
        std::string("[Trash Info]\nPath=").append(EncodePath(source.string())) + "\nDeletionDate=" + LocalTimeNow() + "\n";

    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string name = attempt == 1 ? base.string() : base.string() + "." + std::to_string(attempt);
        const fs::path infoFile = info / (name + ".trashinfo");
        // The record is created exclusively first: it reserves the name against other removers.
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = WriteAll(fd, record);
        const bool closed = ::close(fd) == 0;
        const fs::path target = files / name;
        // rename would replace a file already there, so an item in files that has no record must
        // also count as a taken name.
        const bool nameFree = ::lstat(target.c_str(), &status) != 0;
        if (written && closed && nameFree && std::rename(source.c_str(), target.c_str()) == 0) return true;
        ::unlink(infoFile.c_str());
        // Only a taken name is worth another number. A failed write, or a rename that fails
        // because the trash is on another file system, ends the search.
        if (!written || !closed || nameFree) return false;
    }
    return false;
}

}  // namespace trash
