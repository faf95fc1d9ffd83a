#pragma once
// Numbers a stored record gives, brought into the range they are used in.
#include <algorithm>
#include <cmath>

// The loudest gain a stored volume keeps: +24 dB, as loud as the loudest frame a sample
// keeps. A file meaning a level gives no more; beyond it a voice's gain is no sane one.
constexpr float kLoudestStoredGain = 15.848932f;

// v held to lo..hi, an infinity to the bound of its sign; `none` for a value that is no number.
template <class T>
T StoredWithin(T v, T lo, T hi, T none) {
    return std::isnan(v) ? none : std::clamp(v, lo, hi);
}
