#pragma once
// Whole files as bytes (chunk files). Both throw HostError naming the file.
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

std::vector<uint8_t> readBinaryFile(const std::string& path);
void writeBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace vsthost
