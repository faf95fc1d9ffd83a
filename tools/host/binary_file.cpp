#include "binary_file.h"

#include "host_error.h"
#include "platform/win/files/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace vsthost {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

std::vector<uint8_t> readBinaryFile(const std::string& path) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) throw HostError("cannot open " + path + ": " + std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t count;
    while ((count = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.insert(bytes.end(), block, block + count);
    if (std::ferror(file.get())) throw HostError("cannot read " + path + ": " + std::strerror(errno));
    return bytes;
}

void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    errno = 0;
    const bool saved = ReplaceDiskFile(path, [&](std::FILE* to) {
        const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), to) == bytes.size();
        return written && std::fflush(to) == 0;
    });
    if (!saved) {
        const std::string why = errno ? std::strerror(errno) : "not a regular file that can be written";
        throw HostError("cannot write " + path + ": " + why + " (the file there is kept)");
    }
}

}  // namespace vsthost
