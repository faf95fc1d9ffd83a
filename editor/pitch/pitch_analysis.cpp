/*
 * Turns a block of samples into a pitch, and a pitch into a note shift and octave lines.
 * DetectPitch transforms the block, smooths the magnitudes and scores candidate frequencies by the
 * energy at their octaves. The other two functions are pure arithmetic on a frequency and need no
 * spectrum.
 */
#include "pitch_analysis.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLowestCandidate = 220.0, kCandidateLimit = 880.0;
constexpr int kOctaveSteps = 5;
constexpr int kSmoothReach = 4;
constexpr double kSmoothDivisor = 4.0;

// s[bin] of the candidate's octave f, or false when the bin lies outside the spectrum.
bool OctaveBin(const vPitchSpectrum& spectrum, double f, double& value) {
    // Rounds to the nearest bin: 440 Hz at 5.383 Hz per bin gives 82.23, so bin 82. The negated
    // test also rejects NaN before the cast to an index.
    const double at = f / spectrum.binWidth + 0.5;
    if (!(at >= 0.0 && at < kPitchBins)) return false;
    value = spectrum.smoothed[static_cast<size_t>(at)];
    return true;
}

}  // namespace

double DetectPitch(vDSLibHolder::FftEntry fft8192, const float* input, double rate, vPitchSpectrum& spectrum) {
    // Cleared first, so the early return leaves an empty spectrum.
    spectrum = {};
    if (!fft8192 || !(rate > 0.0)) return 0.0;
    std::vector<float> a(kPitchWindow), b(kPitchWindow);
    fft8192(input, a.data(), b.data());
    spectrum.binWidth = rate / kPitchWindow;
    spectrum.magnitude.resize(kPitchBins);
    spectrum.smoothed.resize(kPitchBins);
    for (int i = 0; i < kPitchBins; ++i) {
        const double re = a[static_cast<size_t>(i)], im = b[static_cast<size_t>(i)];
        spectrum.magnitude[static_cast<size_t>(i)] = std::sqrt(im * im + re * re);
    }
    for (int i = 0; i < kPitchBins; ++i) {
        double sum = 0.0;
        // The window shrinks at both ends: bin 0 sums only bins 0 to 4.
        for (int j = std::max(0, i - kSmoothReach); j <= std::min(i + kSmoothReach, kPitchBins - 1); ++j)
            sum += spectrum.magnitude[static_cast<size_t>(j)];
        spectrum.smoothed[static_cast<size_t>(i)] = sum / kSmoothDivisor;
    }

    double best = 0.0, bestScore = 0.0;
    for (double f = kLowestCandidate; f < kCandidateLimit; f += spectrum.binWidth) {
        double score = 0.0, value = 0.0;
        // The candidate itself counts once, at k = 0. Each loop ends at the first octave outside
        // the spectrum.
        for (int k = 0; k < kOctaveSteps && OctaveBin(spectrum, f * std::exp2(k), value); ++k) score += value;
        for (int k = 1; k <= kOctaveSteps && OctaveBin(spectrum, f / std::exp2(k), value); ++k) score += value;
        // The strict comparison keeps the lower candidate on a tie, and leaves 0 for silence.
        if (score > bestScore) {
            bestScore = score;
            best = f;
        }
    }
    return static_cast<float>(best);
}

double AutoTuneShift(double frequency) {
    if (!(frequency > 0.0)) return 0.0;
    // Semitones above 27.5 Hz, so 440 Hz is 48. 300 Hz gives 41.37, is raised to 53.37 and returns
    // 5.37.
    double t = 12.0 * std::log2(frequency / 27.5);
    while (t < 48.0) t += 12.0;
    return t - 48.0;
}

std::vector<double> OctaveLineFrequencies(double base) {
    std::vector<double> lines;
    for (const double factor : {2.0, 0.5}) {
        double f = base;
        for (int i = 0; i < 20; ++i) {
            f *= factor;
            // For 440 Hz the downward run keeps 220 to 3.4375 and drops 1.72. A base of 0 yields
            // no lines.
            if (f > 2.0) lines.push_back(f);
        }
    }
    return lines;
}
