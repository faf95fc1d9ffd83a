#pragma once
// Memory primitives and two numeric helpers. The copying functions take the source first
// and the destination second (only omemcpy8 takes the destination first); VFillLong takes
// the value first. VCompareMem answers equality (1) and no ordering. No function checks
// its pointers.
#include <cstdint>

void VCopyMemFromTo(const void* source, void* destination, uint32_t bytes);
void VTinyCopy(const void* source, void* destination, uint32_t bytes);
void VCopyLongs(const void* source, void* destination, uint32_t words);
void omemcpy8(void* destination, const void* source, int32_t bytes);

void VFillChar(void* destination, uint32_t bytes, uint8_t value);
void VTinyFill(void* destination, uint32_t bytes, uint32_t value);
void VTinyFillMMX(void* destination, uint32_t bytes, uint32_t value);
void VFillLong(uint32_t value, void* destination, uint32_t words);
void VFillZLong(void* destination, uint32_t words);
void VZeroMem(void* destination, uint32_t bytes);
void VZeroMemMMX(void* destination, uint32_t bytes);
void VFFMem(void* destination, uint32_t bytes);

// 1 when the blocks hold the same bytes (also for 0 bytes), else 0.
int VCompareMem(const void* first, const void* second, uint32_t bytes);
// The same; count is a byte count.
int VCompLongs(const void* first, const void* second, uint32_t bytes);

// 16-bit hash: per byte, rotate left by 5 within 16 bits, then xor the byte into the low
// 8 bits. bytes must be at least 1.
uint32_t GetHashCode(const void* data, uint32_t bytes);
// 16-bit hash of a zero-terminated text: h = h * 33 + c (c a signed byte), modulo 65536.
uint32_t StrHash16(const char* text);

// A scratch block from the heap, released with VStackFree.
void* VStackAlloc(int32_t bytes);
void VStackFree(void* block);

// a * b / c through a 64-bit product, truncated toward zero; saturates at 2147483647
// (with the sign of the result) when the quotient does not fit or c is 0.
int32_t _muldiv(int32_t a, int32_t b, int32_t c);
// The processor's time-stamp counter.
uint64_t GetCPUTick();
// x to the power y through 2^(y*log2 x), split into a rounded integer and a fraction.
float vPow(float x, float y);
