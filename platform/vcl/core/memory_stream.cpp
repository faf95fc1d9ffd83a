/*
 * Keeps a byte vector and a position that may lie beyond its end. Seeking past the end allocates
 * nothing; the buffer grows only when a later write lands there. Positions are computed in 64 bits
 * and checked before they are stored as 32-bit values.
 */
#include "memory_stream.h"

#include <cstring>
#include <limits>

void TMemoryStream::SetSize(int32_t size) {
    if (size < 0) return;
    bytes_.resize(static_cast<size_t>(size));
    if (position_ > size) position_ = size;
}

int32_t TMemoryStream::Seek(int32_t offset, uint16_t origin) {
    int64_t base;
    switch (origin) {
        case soFromBeginning: base = 0; break;
        case soFromCurrent: base = position_; break;
        case soFromEnd: base = GetSize(); break;
        default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > std::numeric_limits<int32_t>::max()) return -1;
    position_ = static_cast<int32_t>(target);
    return position_;
}

int32_t TMemoryStream::Read(void* buffer, int32_t count) {
    // Zero or negative when the position is at or past the end, which reads as no bytes.
    const int64_t available = static_cast<int64_t>(bytes_.size()) - position_;
    if (count <= 0 || available <= 0) return 0;
    const int32_t taken = count < available ? count : static_cast<int32_t>(available);
    std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(taken));
    position_ += taken;
    return taken;
}

int32_t TMemoryStream::Write(const void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t end = static_cast<int64_t>(position_) + count;
    // Refused as a whole: no part of the data is stored and the position stays.
    if (end > std::numeric_limits<int32_t>::max()) return 0;
    // resize zero-fills, so a gap left by Seek reads as zeros: size 2, position 5 and count 3 give
    // size 8 with bytes 2 to 4 zero.
    if (end > static_cast<int64_t>(bytes_.size())) bytes_.resize(static_cast<size_t>(end));
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ = static_cast<int32_t>(end);
    return count;
}

void TMemoryStream::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    position_ = 0;
}
