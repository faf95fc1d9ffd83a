/*
 * Tells what a path names and reads whole regular files up to a byte limit. Both ReadWholeFile
 * overloads share one template, which looks at the path, opens it, checks the opened descriptor
 * again and then reads in blocks until the end of the file. A failure leaves its reason in why and
 * an empty result in bytes.
 */
#include "regular_file.h"

#include "platform/text/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WhatIs(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// A bound in words: whole gibibytes or mebibytes where it is a number of them, or one less.
std::string Size(size_t limit) {
    constexpr size_t kMiB = size_t{1} << 20, kGiB = size_t{1} << 30;
    // The bound itself is tried before one more than it: 1048576 and 1048575 both read "1 MiB".
    // GiB is tested first, or 2^30 would read "1024 MiB".
    for (const size_t whole : {limit, limit + 1}) {
        // Zero divides evenly by everything and would read "0 GiB"; it comes from a limit of 0 or
        // from limit + 1 wrapping round.
        if (whole == 0) continue;
        if (whole % kGiB == 0) return std::to_string(whole / kGiB) + " GiB";
        if (whole % kMiB == 0) return std::to_string(whole / kMiB) + " MiB";
    }
    return std::to_string(limit) + " bytes";
}

std::string SystemReason(const char* doing) { return std::string(doing) + ": " + std::strerror(errno); }

}  // namespace

PathKind KindOfDiskPath(const std::string& path, std::string* what) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as a folder and a dangling link as missing.
    // Every other failure, such as a denied search permission, is Missing too, with the reason in
    // what.
    if (stat(path.c_str(), &info) != 0) {
        if (what) *what = std::strerror(errno);
        return PathKind::Missing;
    }
    if (S_ISREG(info.st_mode)) return PathKind::File;
    if (what) *what = WhatIs(info.st_mode);
    return PathKind::Other;
}

PathKind KindOfPath(std::string_view systemPath) { return KindOfDiskPath(winpath::ForOpening(systemPath)); }

namespace {

// Bytes: a std::string or a std::vector<uint8_t>.
template <class Bytes>
bool ReadWhole(const std::string& path, size_t limit, Bytes& bytes, std::string& why) {
    bytes.clear();
    std::string what;
    const PathKind kind = KindOfDiskPath(path, &what);
    if (kind != PathKind::File) {
        why = kind == PathKind::Missing ? "cannot be read: " + what : "is " + what + ", not a file";
        return false;
    }
    // Without waiting: a FIFO put in the file's place meanwhile opens at once, and fstat tells.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = SystemReason("cannot be read");
        return false;
    }
    struct stat info {};
    // Checks the file actually opened, which need not be the one the path named a moment ago.
    bool ok = fstat(fd, &info) == 0;
    if (!ok) why = SystemReason("cannot be read");
    else if (!S_ISREG(info.st_mode)) why = "is " + WhatIs(info.st_mode) + ", not a file";
    else if (static_cast<uint64_t>(info.st_size) > limit) why = "is larger than " + Size(limit);
    ok = ok && why.empty();
    // Reserved only after the size check, so the limit bounds this allocation.
    if (ok) bytes.reserve(static_cast<size_t>(info.st_size));
    // A file that grows while it is read is still cut off one byte past the bound.
    char buffer[65536];
    while (ok) {
        // With limit 10, at most 11 bytes are asked for in total; an eleventh proves the file too
        // large.
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit + 1 - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = SystemReason("cannot be read");
            ok = false;
        } else if (n == 0) {
            break;
        } else {
            bytes.insert(bytes.end(), buffer, buffer + n);
            if (bytes.size() > limit) {
                why = "is larger than " + Size(limit);
                ok = false;
            }
        }
    }
    close(fd);
    // Swapping with an empty object gives up the storage as well, which clear() need not do.
    if (!ok) Bytes().swap(bytes);
    return ok;
}

}  // namespace

bool ReadWholeFile(const std::string& path, size_t limit, std::string& bytes, std::string& why) {
    return ReadWhole(path, limit, bytes, why);
}

bool ReadWholeFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes, std::string& why) {
    return ReadWhole(path, limit, bytes, why);
}
