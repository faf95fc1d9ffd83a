#pragma once
// The plug-in object and its engine configuration, as far as the kernels, the lookup
// tables and the mix state use them: the tick timing and the tables. The plug-in shell
// completes both classes (VST base, voices, channels, libraries, hub, construction order).
#include "engine/lookup_tables.h"
#include "foundation/varray.h"

#include <cstdint>

// The hardware settings record: the registry settings complete it; the engine reads the
// control-tick length.
struct HardSetRecord {
    uint16_t size = 280;
    int32_t tickLength = 128;  // samples per control tick; 0 or less means 0.002 s
};

// The engine configuration, a base of vSampler only.
class vSampConfig {
public:
    // Clears the slicing counters and derives the tick from the tick length and the
    // sample rate. Not on the audio thread while it renders.
    void RecalcTiming();

    HardSetRecord hardSet;
    int32_t sampleRate = 44100;
    double tickSeconds = 0.0;
    int32_t samplesPerTick = 0;
    int32_t tickCounters[3] = {};
    int32_t tempo = 200;
    float beatSeconds = 0.3f;
    float beat32Seconds = 0.009375f;
    float tickFactor = 1.0f;
};

class vSampler : public vSampConfig {
public:
    vSampler() = default;
    // The form presets point into the instance's own sine and cosine tables.
    vSampler(const vSampler&) = delete;
    vSampler& operator=(const vSampler&) = delete;

    // Builds the fade, sine and cosine tables, the form presets and the chords.
    void BuildTables();

    vArray<float> fadeTable;
    vArray<float> sinTable;
    vArray<float> cosTable;
    vArray<CURVEFORMSET> curveForms[kFormSetCount];
    vArray<vChordInfo> chords;
};
