#pragma once
// Integers of 1, 2, 4 or 8 bytes in a byte buffer, little-endian ("Intel" order) or
// reversed, and fixed big-endian 16- and 32-bit accessors. Every change of byte order
// is a reversal of the value's bytes by SwapNumberOrder.
#include <cstdint>

// Reverses the order of the n elements at p in place; returns n / 2, the number of swaps.
template <class T>
unsigned SwapNumberOrder(T* p, unsigned n) {
    for (unsigned i = 0; i < n / 2; ++i) {
        T kept = p[i];
        p[i] = p[n - 1 - i];
        p[n - 1 - i] = kept;
    }
    return n / 2;
}

// The size bytes at data as a signed (GetSizedINT) or unsigned (GetSizedUINT) integer,
// read big-endian when intelOrder is false; data is not changed. Other sizes give 0.
int64_t GetSizedINT(const char* data, int size, bool intelOrder);
uint64_t GetSizedUINT(const char* data, int size, bool intelOrder);
// The low size bytes of value at dest, big-endian when intelOrder is false. A size other
// than 1, 2, 4 or 8 writes nothing.
void PutSizedINT(char* dest, int64_t value, int size, bool intelOrder);
void PutSizedUINT(char* dest, uint64_t value, int size, bool intelOrder);

// Big-endian accessors; the writers return the number of bytes written.
int PutNotIntel32(char* dest, uint32_t value);
int PutNotIntel16(char* dest, uint16_t value);
int32_t GetNotIntel32(const char* p);
int16_t GetNotIntel16(const char* p);
