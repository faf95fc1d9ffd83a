/*
 * Converts integers of 1, 2, 4 or 8 bytes to and from a byte buffer, low byte first, or high byte
 * first when intelOrder is false. Readers go through Gather and writers through PutSizedUINT, byte
 * by byte, so the buffer needs no alignment. With other widths reads give 0 and writes leave the
 * buffer alone.
 */
#include "sized_ints.h"

namespace {

bool IsIntegerWidth(int size) { return size == 1 || size == 2 || size == 4 || size == 8; }

// The size bytes at data, little-endian after reversal when intelOrder is false.
uint64_t Gather(const char* data, int size, bool intelOrder) {
    // Callers check the width first, which keeps the size within these eight bytes.
    unsigned char scratch[8];
    for (int i = 0; i < size; ++i) scratch[i] = static_cast<unsigned char>(data[i]);
    if (!intelOrder) SwapNumberOrder(scratch, static_cast<unsigned>(size));
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<uint64_t>(scratch[i]) << (8 * i);
    return v;
}

}  // namespace

int64_t GetSizedINT(const char* data, int size, bool intelOrder) {
    if (!IsIntegerWidth(size)) return 0;
    const uint64_t v = Gather(data, size, intelOrder);
    if (size == 8) return static_cast<int64_t>(v);
    // Extends the sign without a branch: the single byte 0xFE becomes 0x7E after the xor, and
    // subtracting 0x80 gives -2.
    const uint64_t sign = uint64_t{1} << (8 * size - 1);
    return static_cast<int64_t>((v ^ sign) - sign);
}

uint64_t GetSizedUINT(const char* data, int size, bool intelOrder) {
    return IsIntegerWidth(size) ? Gather(data, size, intelOrder) : 0;
}

void PutSizedUINT(char* dest, uint64_t value, int size, bool intelOrder) {
    if (!IsIntegerWidth(size)) return;
    // Bytes of value above the given size are dropped: 0x12345 in two bytes is stored as 0x2345.
    for (int i = 0; i < size; ++i) dest[i] = static_cast<char>(value >> (8 * i));
    if (!intelOrder) SwapNumberOrder(dest, static_cast<unsigned>(size));
}

void PutSizedINT(char* dest, int64_t value, int size, bool intelOrder) {
    PutSizedUINT(dest, static_cast<uint64_t>(value), size, intelOrder);
}

int PutNotIntel32(char* dest, uint32_t value) {
    PutSizedUINT(dest, value, 4, false);
    return 4;
}

int PutNotIntel16(char* dest, uint16_t value) {
    PutSizedUINT(dest, value, 2, false);
    return 2;
}

int32_t GetNotIntel32(const char* p) { return static_cast<int32_t>(GetSizedINT(p, 4, false)); }

int16_t GetNotIntel16(const char* p) { return static_cast<int16_t>(GetSizedINT(p, 2, false)); }
