/*
 * Brings the voice pool to its starting state and serves the pan tables built along with it.
 * ResetVoices gives each voice its defaults, sets and publishes the tempo, has the tick timing
 * worked out again and then fills the tables. One table holds random pans and the other an even
 * ramp; PanTableValue reads both through a single index.
 */
#include "engine/host_interface/tolvsampler.h"

#include <chrono>
#include <random>

namespace {

// Random pan values are r / 1000 - 0.5 with r in 0..1000.
constexpr int32_t kRandomPanSteps = 1000;

// The fields a voice reset gives their defaults; the fades stay silent until note on.
void ResetVoice(WInst& voice, int32_t index, vSampler* owner) {
    voice.flags = 0;
    voice.gain = voice.gainTarget = voice.leftGain = voice.rightGain = 1.0f;
    voice.pan = voice.panTarget = 0.5f;
    voice.panOffset = voice.panOffsetTarget = 0.0f;
    voice.gainStep = voice.panStep = 0.0f;
    voice.pitchOffset = voice.pitchTarget = 0.0f;
    voice.volumeOffset = voice.volumeOffsetTarget = voice.volumeOffsetStep = 0.0f;
    voice.volumeOffsetDelay = 0;
    voice.fade1Position = voice.fade1Target = voice.fade1Step = 0.0f;
    voice.fade1EndsObject = 0;
    voice.fade2Delay = 0;
    voice.fade2Position = voice.fade2Target = voice.fade2Value = voice.fade2Step = 0.0f;
    voice.gainStepper = vFormStepper{};
    voice.panStepper = vFormStepper{};
    voice.pitchStepper = vFormStepper{};
    voice.filterCoefficients = nullptr;
    voice.filterCoefficientsArgument = nullptr;
    voice.filterProcess = nullptr;
    voice.filterProcessArgument = nullptr;
    // The index also finds the voice's curve cursors, which stand at the same position in their
    // own arrays.
    voice.poolIndex = static_cast<uint16_t>(index);
    voice.owner = owner;
    voice.free = 1;
}

}  // namespace

void vSampConfig::ResetVoices() {
    // Runs once vSampler's construction has reached its body, so the cast is sound.
    auto* owner = static_cast<vSampler*>(this);
    for (int32_t i = 0; i < voices.count; ++i) ResetVoice(voices.data[i], i, owner);
    if (tempo != 200) {
        tempo = 200;
        // 60 / 200 seconds a beat, and a thirty-second of that: 0.3 / 32 = 0.009375.
        beatSeconds = 0.3f;
        beat32Seconds = 0.009375f;
    }
    owner->PublishTempo();
    voiceHighWater = 0;
    samplesPerTick = 0;
    RecalcTiming();
    BuildPanTables();
}

void vSampConfig::BuildPanTables() {
    std::minstd_rand generator(
        static_cast<std::minstd_rand::result_type>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<int32_t> steps(0, kRandomPanSteps);
    for (float& value : randomTable) value = static_cast<float>(steps(generator)) / kRandomPanSteps - 0.5f;
    // Runs from -0.5 at key 0 to one step short of 0.5 at the last key.
    for (int32_t key = 0; key < kKeyPanCount; ++key) rampTable[key] = static_cast<float>(key) / kKeyPanCount - 0.5f;
}

// The random values come first, the ramp follows from kRandomPanCount on, and an index outside
// both gives 0.
float vSampConfig::PanTableValue(int32_t index) const {
    if (index >= 0 && index < kRandomPanCount) return randomTable[index];
    if (index >= kRandomPanCount && index < kRandomPanCount + kKeyPanCount) return rampTable[index - kRandomPanCount];
    return 0.0f;
}
