#pragma once
// Measurements on rendered audio.
#include <cmath>
#include <cstddef>
#include <vector>

namespace integration {

// Frequency from the rising zero crossings in [begin, end), interpolated between samples;
// 0 when there are fewer than two.
inline double measureFrequency(const std::vector<float>& samples, size_t begin, size_t end, double sampleRate) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = begin + 1; i < end && i < samples.size(); ++i) {
        const float a = samples[i - 1], b = samples[i];
        if (a < 0.0f && b >= 0.0f) {
            const double at = static_cast<double>(i - 1) + a / (a - b);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * sampleRate / (last - first);
}

inline float peak(const std::vector<float>& samples) {
    float level = 0.0f;
    for (float s : samples) level = std::fmax(level, std::fabs(s));
    return level;
}

inline bool allFinite(const std::vector<float>& samples) {
    for (float s : samples)
        if (!std::isfinite(s)) return false;
    return true;
}

// Index of the first sample that is not zero, or the size when all are.
inline size_t firstSound(const std::vector<float>& samples) {
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0.0f) ++i;
    return i;
}

// Root mean square of the samples in [begin, end).
inline double rms(const std::vector<float>& samples, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

}  // namespace integration
