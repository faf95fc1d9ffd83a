#pragma once
// Whole files as bytes (chunk files). Both throw HostError naming the file. A read takes only
// a regular file of at most limit bytes, looked at before it is opened: a folder, a FIFO (which
// would wait for a writer) or a device (which may read without end) is refused at once, saying
// what it is, as is a file larger than the bound, by its size. A write goes into a new file
// beside the old one and replaces it only once it is whole, so a write that fails keeps the old
// file; a symbolic link is followed and stays, and a name that holds anything but a regular
// file is refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// The largest chunk: what a plug-in is handed in one call, whose size is a 32-bit count.
constexpr size_t kMaxChunkBytes = 0x7FFFFFFF;

std::vector<uint8_t> readBinaryFile(const std::string& path, size_t limit = kMaxChunkBytes);
void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vsthost
