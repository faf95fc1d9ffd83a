#pragma once
// Whether a pointer position lies within tolerance pixels of a press on both axes. The distance
// is taken in 64 bits: a press may be marked with the largest int (no longer a click) while the
// pointer stands far off the chart.
#include <cstdint>
#include <cstdlib>

inline bool NearPress(int x, int y, int pressX, int pressY, int tolerance) {
    return std::llabs(int64_t{x} - pressX) < tolerance && std::llabs(int64_t{y} - pressY) < tolerance;
}
