/*
 * Searches an array for a run of equal entries, and tests a value against two bounds.
 */
#include "value_run.h"

namespace {
constexpr int32_t kRunEnd = 128;
}

// In 0,3,3,0, searching 3 from 0 gives first 1, last 2 and returns 3.
int32_t FindValueRun(int32_t value, const vArray<int32_t>& a, int32_t start, int32_t& first, int32_t& last) {
    first = last = -1;
    for (int32_t i = start < 0 ? 0 : start; i < a.count; ++i) {
        if (a.data[i] == value) {
            if (first == -1) first = i;
            last = i;
        } else if (first != -1) {
            return i;
        }
    }
    return kRunEnd;
}

bool IsFloatInRange(float value, double boundA, int32_t boundB) {
    // Bounds 10 and 0 are put in order as 0 and 10.
    const double low = boundA < boundB ? boundA : boundB;
    const double high = boundA < boundB ? boundB : boundA;
    return value >= low && value <= high;
}
