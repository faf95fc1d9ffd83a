/*
 * Derives a voice's filter coefficients and runs single samples through them. SetFilterKind
 * installs a matched pair: one routine fills the three filterCoefficient slots and the other reads
 * them, so coefficients must be computed before a sample is processed. The slots mean different
 * things to each filter, so the pair changes together.
 */
#include "filters.h"

#include "engine/host_interface/tolvsampler.h"
#include "engine/voices/winst.h"

#include <cmath>

namespace {

// Two-pole cutoff: 110 Hz * 2^(c * 256 * 512 / 10752 + 1/4), held to 120..10000 Hz.
constexpr float kCutoffBase = 110.0f;
constexpr float kCutoffOctaves = 256.0f * 512.0f / 10752.0f;
constexpr float kCutoffOffset = 0.25f;
constexpr float kLowestCutoff = 120.0f;
constexpr float kHighestCutoff = 10000.0f;
// 2 pi / 44100: the angular step of 1 Hz, whatever the output rate is.
constexpr float kRadiansPerHertz = 0.00014247585204429924f;
// Damping q = 10^(-r * 0.1875 * 100 * 0.05) = 2^(-r * 0.9375 * log2(10)).
constexpr float kDampingOctaves = 0.9375f * 3.32192809488736234787f;
constexpr float kLargestU = 2.0f;

// Ladder: f = (c + 0.001) * 1.16; k = 4 r (1 - 0.15 f^2); G = 0.35013 f^4.
constexpr float kLadderCutoffFloor = 0.001f;
constexpr float kLadderCutoffScale = 1.16f;
constexpr float kLadderFeedback = 4.0f;
constexpr float kLadderFeedbackDroop = 0.15f;
constexpr float kLadderGain = 0.35013f;

}  // namespace

void TwoPoleCoefficients(WInst* voice) {
    // Cutoff 0 gives about 131 Hz and 0.5 about 8.9 kHz; from roughly 0.513 upwards the result is
    // held at 10000 Hz.
    float fc = kCutoffBase * std::exp2(voice->cutoff * kCutoffOctaves + kCutoffOffset);
    if (!(fc >= kLowestCutoff)) fc = kLowestCutoff;  // also a cutoff that is not a number
    if (fc > kHighestCutoff) fc = kHighestCutoff;
    if (voice->owner) {
        const int32_t rate = voice->owner->sampleRate;
        // Applied after the range limits, so a low output rate overrides them: at 16000 Hz, 10000
        // becomes 8000.
        if (static_cast<float>(rate) < 2.0f * fc) fc = static_cast<float>(rate / 2);
    }
    const float w = fc * kRadiansPerHertz;
    const float q = std::exp2(-kDampingOctaves * voice->resonance);
    float u = (1.0f - 2.0f * q) * w;
    if (u > kLargestU) u = kLargestU;
    const float a = (2.0f * q - u) / w;
    const float inverse = 1.0f / w;
    const float b = inverse * inverse;
    const float d = 1.0f + a + b;
    // Since d - a - b is 1, the three coefficients add up to 1, which gives a constant signal
    // unity gain at any cutoff and resonance.
    voice->filterCoefficient[0] = 1.0f / d;
    voice->filterCoefficient[1] = (a + 2.0f * b) / d;
    voice->filterCoefficient[2] = -b / d;
}

void MoogVar2Coefficients(WInst* voice) {
    // The small offset keeps f above zero at cutoff 0, where the pole 1 - f would otherwise reach
    // 1 and the input gain 0.
    const float f = (voice->cutoff + kLadderCutoffFloor) * kLadderCutoffScale;
    voice->filterCoefficient[0] = kLadderFeedback * voice->resonance * (1.0f - kLadderFeedbackDroop * f * f);
    voice->filterCoefficient[1] = 1.0f - f;
    voice->filterCoefficient[2] = kLadderGain * (f * f * f * f);
}

float TwoPoleProcess(WInst* voice, float* state, float x) {
    const float* c = voice->filterCoefficient;
    return TwoPoleStep(c[0], c[1], c[2], state[0], state[1], x);
}

float MoogVar2Process(WInst* voice, float* state, float x) {
    const float* c = voice->filterCoefficient;
    return MoogVar2Step(c[0], c[1], c[2], state, x);
}

void WInst::SetFilterKind(int32_t kind) {
    switch (kind) {
    case 0:
        filterCoefficients = TwoPoleCoefficients;
        filterProcess = TwoPoleProcess;
        break;
    case 1:
        filterCoefficients = MoogVar2Coefficients;
        filterProcess = MoogVar2Process;
        break;
    // An unknown kind keeps the installed pair and its arguments.
    default: return;
    }
    filterCoefficientsArgument = this;
    filterProcessArgument = this;
}
