#pragma once
// What the fuzz targets that open their input by a path share: a failed check ends the run
// (the fuzzer keeps the input that made it), and an anonymous memory file opened again by
// its path, so that the files a target reads never touch a disk.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

inline void Require(bool condition) {
    if (!condition) std::abort();
}

struct MemoryFile {
    explicit MemoryFile(const char* name) : fd(memfd_create(name, 0)), path("/proc/self/fd/" + std::to_string(fd)) {
        Require(fd >= 0);
    }
    // The file holds these bytes and nothing else.
    void Store(const uint8_t* data, size_t size) const {
        Require(ftruncate(fd, 0) == 0);
        Require(size == 0 || pwrite(fd, data, size, 0) == static_cast<ssize_t>(size));
    }

    const int fd;
    const std::string path;
};
