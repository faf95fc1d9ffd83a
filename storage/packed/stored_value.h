#pragma once
// Numbers a stored record gives, brought into the range they are used in.
#include <algorithm>
#include <cmath>

// v held to lo..hi, an infinity to the bound of its sign; `none` for a value that is no number.
template <class T>
T StoredWithin(T v, T lo, T hi, T none) {
    return std::isnan(v) ? none : std::clamp(v, lo, hi);
}
