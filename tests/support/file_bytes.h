#pragma once
// The whole content of a file as bytes (empty when it cannot be read).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

inline std::string FileBytes(const std::filesystem::path& path) {
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    std::ifstream in(path, std::ios::binary | (regular ? std::ios::ate : std::ios::openmode{}));
    const std::streamoff size = regular && in ? static_cast<std::streamoff>(in.tellg()) : -1;
    // A regular file is read in one piece; anything else (a pipe, a device) byte by byte.
    if (size < 0) return std::string(std::istreambuf_iterator<char>(in), {});
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}
