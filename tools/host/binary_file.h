#pragma once
// Whole files as bytes (chunk files). Both throw HostError naming the file. A write goes
// into a new file beside the old one and replaces it only once it is whole, so a write that
// fails keeps the old file; a symbolic link is followed and stays, and a name that holds
// anything but a regular file is refused.
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

std::vector<uint8_t> readBinaryFile(const std::string& path);
void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vsthost
