#pragma once
// TMemoryStream: a growable byte buffer with a position. Writing past the end extends it
// (a gap before the written bytes reads as zeros); reading returns the bytes up to the end.
// Sizes and positions are 32-bit; a request that would leave that range, or a negative
// position, is refused. Running out of memory throws std::bad_alloc.
#include <cstdint>
#include <vector>

enum TSeekOrigin : uint16_t { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TMemoryStream {
public:
    int32_t GetSize() const { return static_cast<int32_t>(bytes_.size()); }
    // Cuts or extends (with zeros) the buffer; a position past the new end moves to it.
    // A negative size is ignored.
    void SetSize(int32_t size);
    int32_t GetPosition() const { return position_; }

    // Moves the position (which may lie past the end) and returns it; returns -1 and
    // keeps the position when the target is negative, out of range or the origin unknown.
    int32_t Seek(int32_t offset, uint16_t origin);
    // Number of bytes copied into buffer, at most count; the position moves past them.
    int32_t Read(void* buffer, int32_t count);
    // Number of bytes stored (count, or 0 when refused); the position moves past them.
    int32_t Write(const void* buffer, int32_t count);

    const uint8_t* Memory() const { return bytes_.data(); }
    void Clear();

private:
    std::vector<uint8_t> bytes_;
    int32_t position_ = 0;
};
