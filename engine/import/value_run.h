#pragma once
// Small helpers of the converter import.
#include "foundation/varray.h"

#include <cstdint>

// The run of entries equal to value that begins at or after start: first and last are its
// indexes (-1 when no entry from start on equals value). Returns the index of the first
// unequal entry after the run began, or 128 when the walk reaches the array's end.
int32_t FindValueRun(int32_t value, const vArray<int32_t>& a, int32_t start, int32_t& first, int32_t& last);

// The value lies between the two bounds, both included, in either order.
bool IsFloatInRange(float value, double boundA, int32_t boundB);
