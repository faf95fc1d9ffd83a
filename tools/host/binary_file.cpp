/*
 * Wraps the platform's file helpers so that their failures reach callers as HostError with a
 * readable reason.
 */
#include "binary_file.h"

#include "host_error.h"
#include "platform/win/files/file_replace.h"
#include "platform/win/files/regular_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vsthost {

std::vector<uint8_t> readBinaryFile(const std::string& path, size_t limit) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(path, limit, bytes, why)) throw HostError(path + " " + why);
    return bytes;
}

void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    struct stat entry {};
    const bool existed = lstat(path.c_str(), &entry) == 0;
    // Cleared so that a failure that sets no errno gets the general text, not a leftover such as
    // lstat's ENOENT for a new file.
    errno = 0;
    const bool saved = ReplaceDiskFile(path, [&](std::FILE* to) {
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size();
        // Flushing here makes an error on buffered bytes, such as a full disk, count as a failed
        // write.
        return written && std::fflush(to) == 0;
    });
    if (!saved) {
        const std::string why = errno ? std::strerror(errno) : "not a regular file that can be written";
        throw HostError("cannot write " + path + ": " + why + (existed ? " (the file there is kept)" : ""));
    }
}

}  // namespace vsthost
