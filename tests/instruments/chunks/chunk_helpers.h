#pragma once
// Streams in memory for the chunk tests: the bytes of a memory file, memory files made
// from bytes, and a little-endian builder for streams written by hand.
#include "storage/files/mfile.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using ChunkBytes = std::vector<uint8_t>;

// Where a chunk's record begins: after the chunk's tag and size.
inline constexpr size_t kHeaderAt = 6;

inline ChunkBytes FileBytes(xFile& file) {
    ChunkBytes bytes(static_cast<size_t>(file.GetSize()));
    file.Seek(0, 0);
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    return bytes;
}

inline std::unique_ptr<mFile> FileOf(const ChunkBytes& bytes) {
    auto file = std::make_unique<mFile>();
    if (!bytes.empty()) file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), 1);
    file->Seek(0, 0);
    return file;
}

// Writes a stream with `save` into a fresh memory file and returns its bytes.
template <class Save>
ChunkBytes Saved(Save save) {
    mFile file;
    save(file);
    return FileBytes(file);
}

inline uint16_t U16At(const ChunkBytes& b, size_t at) { return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8); }
inline uint32_t U32At(const ChunkBytes& b, size_t at) {
    return U16At(b, at) | static_cast<uint32_t>(U16At(b, at + 2)) << 16;
}
inline void PutU16At(ChunkBytes& b, size_t at, uint16_t v) {
    b.at(at) = static_cast<uint8_t>(v);
    b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void PutU32At(ChunkBytes& b, size_t at, uint32_t v) {
    PutU16At(b, at, static_cast<uint16_t>(v));
    PutU16At(b, at + 2, static_cast<uint16_t>(v >> 16));
}

// A stream written by hand.
struct StreamBuilder {
    StreamBuilder& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    StreamBuilder& U32(uint32_t v) { return U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v >> 16)); }
    StreamBuilder& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return U32(bits);
    }
    StreamBuilder& Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    StreamBuilder& Zeros(size_t n) {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }

    ChunkBytes bytes;
};
