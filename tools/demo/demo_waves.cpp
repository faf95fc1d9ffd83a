#include "demo_waves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace demo {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The same noise on every run: a linear congruential generator giving -1..1.
class Noise {
public:
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t state = 0x2545F491u;
};

int32_t Frames(double seconds) { return static_cast<int32_t>(seconds * kDemoRate); }

// The last 20 ms fall to silence, so that a burst ends without a click.
std::vector<float> FadeTail(std::vector<float> frames) {
    const size_t fade = std::min(frames.size(), static_cast<size_t>(Frames(0.02)));
    for (size_t i = 0; i < fade; ++i) frames[frames.size() - 1 - i] *= static_cast<float>(i) / fade;
    return frames;
}

// A saw of `cycles` periods per `loop` frames, its harmonics up to about 6 kHz falling a
// little faster than a true saw's for a warmer tone.
double SoftSaw(int32_t frame, int32_t cycles, int32_t loop) {
    constexpr double kTopFrequency = 6000.0;
    const double fundamental = static_cast<double>(cycles) * kDemoRate / loop;
    double value = 0.0;
    for (int32_t h = 1; h * fundamental < kTopFrequency; ++h)
        value += std::sin(kTwoPi * h * cycles * frame / loop) / std::pow(h, 1.3);
    return value;
}

}  // namespace

LoopedWave MakePad() {
    // One second holds 131 and 132 whole periods: the loop joins and the two saws beat
    // once a second.
    constexpr int32_t kCycles = 131;
    constexpr double kAmplitude = 0.075;
    LoopedWave wave;
    wave.attack = Frames(0.4);
    wave.loop = kDemoRate;
    wave.frames.resize(static_cast<size_t>(wave.attack + wave.loop));
    for (int32_t i = 0; i < static_cast<int32_t>(wave.frames.size()); ++i) {
        const double fadeIn = i < wave.attack ? std::sin(0.5 * std::numbers::pi * i / wave.attack) : 1.0;
        const double saws = SoftSaw(i, kCycles, wave.loop) + SoftSaw(i, kCycles + 1, wave.loop);
        wave.frames[static_cast<size_t>(i)] = static_cast<float>(kAmplitude * fadeIn * saws);
    }
    return wave;
}

std::vector<float> MakePluck() {
    // A delay line of one period filled with noise, averaged as it goes round.
    constexpr double kFrequency = 220.0;
    constexpr float kDamping = 0.996f;
    constexpr float kAmplitude = 0.5f;
    const auto period = static_cast<size_t>(std::lround(kDemoRate / kFrequency));
    std::vector<float> line(period);
    Noise noise;
    for (float& s : line) s = noise.Next();
    std::vector<float> frames(static_cast<size_t>(Frames(1.6)));
    size_t at = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const size_t next = (at + 1) % period;
        const float out = line[at];
        line[at] = kDamping * 0.5f * (line[at] + line[next]);
        at = next;
        frames[i] = kAmplitude * out;
    }
    return FadeTail(std::move(frames));
}

std::vector<float> MakeKick() {
    constexpr double kStart = 120.0, kEnd = 45.0;
    constexpr double kSweepSeconds = 0.05, kDecaySeconds = 0.12;
    constexpr double kAmplitude = 0.42;
    std::vector<float> frames(static_cast<size_t>(Frames(0.5)));
    double phase = 0.0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i) / kDemoRate;
        const double frequency = kEnd + (kStart - kEnd) * std::exp(-t / kSweepSeconds);
        phase += kTwoPi * frequency / kDemoRate;
        frames[i] = static_cast<float>(kAmplitude * std::exp(-t / kDecaySeconds) * std::sin(phase));
    }
    return FadeTail(std::move(frames));
}

std::vector<float> MakeSnare() {
    constexpr double kTone = 185.0;
    constexpr double kToneDecay = 0.05, kNoiseDecay = 0.08;
    std::vector<float> frames(static_cast<size_t>(Frames(0.35)));
    Noise noise;
    float previous = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i) / kDemoRate;
        // The noise a little brighter: first difference.
        const float n = noise.Next();
        const float bright = n - 0.5f * previous;
        previous = n;
        const double tone = 0.25 * std::exp(-t / kToneDecay) * std::sin(kTwoPi * kTone * t);
        frames[i] = static_cast<float>(tone + 0.25 * std::exp(-t / kNoiseDecay) * bright);
    }
    return FadeTail(std::move(frames));
}

std::vector<float> MakeHat() {
    constexpr double kDecay = 0.025;
    std::vector<float> frames(static_cast<size_t>(Frames(0.15)));
    Noise noise;
    float previous = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        const double t = static_cast<double>(i) / kDemoRate;
        // Differences of the noise keep mostly its high end.
        const float n = noise.Next();
        frames[i] = static_cast<float>(0.18 * std::exp(-t / kDecay) * (n - previous));
        previous = n;
    }
    return FadeTail(std::move(frames));
}

}  // namespace demo
