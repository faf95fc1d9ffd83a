#pragma once
// Conversions between a WAVE file's stored samples and floats of full scale -1..1, one
// specialisation per stored type. Float values become integers only after clamping, so
// that no value (not-a-number included) converts out of range.
#include <cmath>
#include <cstdint>
#include <limits>

namespace wave_detail {

// trunc(v) within lo..hi; not-a-number gives lo.
inline int64_t TruncClamped(double v, int64_t lo, int64_t hi) {
    if (!(v >= static_cast<double>(lo))) return lo;
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(v);
}

// The integer formats: value = the signed sample, scale = full scale.
template <class T, int64_t Scale>
struct IntegerSample {
    static constexpr int64_t kMin = std::numeric_limits<T>::min();
    static constexpr int64_t kMax = std::numeric_limits<T>::max();

    static float ToFloat(int64_t value) { return static_cast<float>(static_cast<double>(value) / Scale); }
    // c = trunc(x x scale) clamped to the type.
    static int64_t FromFloat(float x) { return TruncClamped(static_cast<double>(x) * Scale, kMin, kMax); }
    // c added to the stored value, unless c alone leaves the type: then as overwriting.
    static int64_t AddFloat(int64_t value, float x) {
        const int64_t c = TruncClamped(static_cast<double>(x) * Scale, INT32_MIN, INT32_MAX);
        if (c < kMin || c > kMax) return FromFloat(x);
        const int64_t sum = value + c;
        return sum < kMin ? kMin : sum > kMax ? kMax : sum;
    }
};

template <class T>
struct StoredSample;

// 8-bit: unsigned bytes, silence 128; the stored value is the byte less 128.
template <>
struct StoredSample<int8_t> {
    using Int = IntegerSample<int8_t, 128>;
    static constexpr float kDisplayScale = 1.0f / 128;
    static int8_t Silence() { return static_cast<int8_t>(0x80); }
    static int8_t Value(int8_t s) { return static_cast<int8_t>(static_cast<uint8_t>(s) - 128); }
    static int8_t Store(int64_t value) { return static_cast<int8_t>(static_cast<uint8_t>(value + 128)); }
    static float ToFloat(int8_t s) { return Int::ToFloat(Value(s)); }
    static int8_t FromFloat(float x) { return Store(Int::FromFloat(x)); }
    static int8_t AddFloat(int8_t s, float x) { return Store(Int::AddFloat(Value(s), x)); }
};

template <>
struct StoredSample<int16_t> {
    using Int = IntegerSample<int16_t, 32768>;
    static constexpr float kDisplayScale = 1.0f / 32768;
    static int16_t Silence() { return 0; }
    static int16_t Value(int16_t s) { return s; }
    static float ToFloat(int16_t s) { return Int::ToFloat(s); }
    static int16_t FromFloat(float x) { return static_cast<int16_t>(Int::FromFloat(x)); }
    static int16_t AddFloat(int16_t s, float x) { return static_cast<int16_t>(Int::AddFloat(s, x)); }
};

// 32-bit: full scale 2130706432 both ways; x is limited to -1..1 before scaling (any
// x not at least -1, not-a-number included, counts as -1).
template <>
struct StoredSample<int32_t> {
    static constexpr double kScale = 2130706432.0;
    static constexpr float kDisplayScale = 1.0f / 2147483648.0f;
    static double Limit(float x) { return x > 1.0f ? 1.0 : x >= -1.0f ? static_cast<double>(x) : -1.0; }
    static int32_t Silence() { return 0; }
    static int32_t Value(int32_t s) { return s; }
    static float ToFloat(int32_t s) { return static_cast<float>(s / kScale); }
    static int32_t FromFloat(float x) { return static_cast<int32_t>(Limit(x) * kScale); }
    static int32_t AddFloat(int32_t s, float x) {
        return static_cast<int32_t>(TruncClamped(s + Limit(x) * kScale, INT32_MIN, INT32_MAX));
    }
};

template <>
struct StoredSample<float> {
    static constexpr float kDisplayScale = 1.0f;
    static float Silence() { return 0.0f; }
    static float Value(float s) { return s; }
    static float ToFloat(float s) { return s; }
    static float FromFloat(float x) { return x; }
    static float AddFloat(float s, float x) { return s + x; }
};

}  // namespace wave_detail
