/*
 * Copies, fills, compares and hashes raw memory, and adds scaled integer division, a tick counter
 * and a power function. The differently named copy, fill and compare entry points mostly forward
 * to a few workers built on the C library's memory routines. The functions share no state and can
 * be called in any order, except that a block from VStackAlloc must go back through VStackFree.
 */
#include "optimum.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

void VCopyMemFromTo(const void* source, void* destination, uint32_t bytes) {
    // memcpy requires valid pointers even for size zero, so the test lets an empty block come with
    // a null pointer.
    if (bytes) std::memcpy(destination, source, bytes);
}

void VTinyCopy(const void* source, void* destination, uint32_t bytes) {
    VCopyMemFromTo(source, destination, bytes);
}

void VCopyLongs(const void* source, void* destination, uint32_t words) {
    if (words) std::memcpy(destination, source, static_cast<size_t>(words) * 4);
}

void omemcpy8(void* destination, const void* source, int32_t bytes) {
    if (bytes > 0) std::memcpy(destination, source, static_cast<size_t>(bytes));
}

void VFillChar(void* destination, uint32_t bytes, uint8_t value) {
    if (bytes) std::memset(destination, value, bytes);
}

void VTinyFill(void* destination, uint32_t bytes, uint32_t value) {
    // Just the low byte of value is used: 0x1234 fills with 0x34.
    VFillChar(destination, bytes, static_cast<uint8_t>(value));
}

void VTinyFillMMX(void* destination, uint32_t bytes, uint32_t value) { VTinyFill(destination, bytes, value); }

void VFillLong(uint32_t value, void* destination, uint32_t words) {
    auto* out = static_cast<unsigned char*>(destination);
    // Copying each word through memcpy lets destination have any alignment.
    for (uint32_t i = 0; i < words; ++i) std::memcpy(out + static_cast<size_t>(i) * 4, &value, 4);
}

void VFillZLong(void* destination, uint32_t words) { VFillLong(0, destination, words); }

void VZeroMem(void* destination, uint32_t bytes) { VFillChar(destination, bytes, 0); }

void VZeroMemMMX(void* destination, uint32_t bytes) { VZeroMem(destination, bytes); }

void VFFMem(void* destination, uint32_t bytes) { VFillChar(destination, bytes, 0xFF); }

int VCompareMem(const void* first, const void* second, uint32_t bytes) {
    return bytes == 0 || std::memcmp(first, second, bytes) == 0 ? 1 : 0;
}

int VCompLongs(const void* first, const void* second, uint32_t bytes) { return VCompareMem(first, second, bytes); }

uint32_t GetHashCode(const void* data, uint32_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint16_t h = 0;
    uint32_t i = 0;
    // The count is tested after the body, so p[0] is read in every case. Bytes 1, 2 give 1, then
    // 32 ^ 2 = 34.
    do {
        h = static_cast<uint16_t>((h << 5) | (h >> 11));
        h ^= p[i];
    } while (++i < bytes);
    return h;
}

uint32_t StrHash16(const char* text) {
    uint16_t h = 0;
    // The signed char cast keeps the hash equal on platforms where plain char is unsigned; "ab"
    // gives 97 * 33 + 98 = 3299.
    for (const char* p = text; *p; ++p) h = static_cast<uint16_t>(h * 33 + static_cast<signed char>(*p));
    return h;
}

// A negative size gives a zero-length block, which still has to be released. The bytes are
// uninitialised.
void* VStackAlloc(int32_t bytes) { return new uint8_t[bytes > 0 ? bytes : 0]; }

void VStackFree(void* block) { delete[] static_cast<uint8_t*>(block); }

int32_t _muldiv(int32_t a, int32_t b, int32_t c) {
    const bool negative = ((a ^ b ^ c) < 0);
    // Widening before the negation keeps -2147483648 from overflowing.
    const uint64_t ua = static_cast<uint32_t>(a < 0 ? -static_cast<int64_t>(a) : a);
    const uint64_t ub = static_cast<uint32_t>(b < 0 ? -static_cast<int64_t>(b) : b);
    const uint64_t uc = static_cast<uint32_t>(c < 0 ? -static_cast<int64_t>(c) : c);
    const uint64_t product = ua * ub;
    // The high half reaches uc exactly when the quotient needs more than 32 bits or uc is 0, so
    // this test also prevents a division by zero.
    const uint32_t magnitude = (product >> 32) >= uc ? 0x7FFFFFFFu : static_cast<uint32_t>(product / uc);
    // The sign step works on the low 32 bits, as the unsigned division left them.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

uint64_t GetCPUTick() {
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

float vPow(float x, float y) {
    const long double t = static_cast<long double>(y) * std::log2(static_cast<long double>(x));
    // Infinity and NaN cannot be split into whole and fraction; exp2 turns minus infinity into 0
    // and passes the others on.
    if (!std::isfinite(t)) return static_cast<float>(std::exp2(t));
    // Beyond +-20000 the result is 0 or infinite in any precision; the clamp keeps the
    // exponent an int.
    const long double whole = std::clamp(std::nearbyint(t), -20000.0L, 20000.0L);
    const long double fraction = t - whole;
    const long double scale = std::ldexp(1.0L, static_cast<int>(whole));
    // For x = 2, y = 2.5: t = 2.5, whole = 2 (ties go to even by default), scale = 4, and 0.41421
    // * 4 + 4 = 5.65685.
    return static_cast<float>((std::exp2(fraction) - 1.0L) * scale + scale);
}
