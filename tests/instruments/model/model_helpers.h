#pragma once
// Small model objects built in code for the instrument and sample tests.
#include "instruments/model/instr.h"
#include "instruments/model/instr_owner.h"
#include "instruments/samples/sample.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The guard elements on either side of a sample's data.
inline constexpr int32_t kG = vSample::kGuardCount;

// Stands in for the plug-in object and records what the model asked of it.
class OwnerStandIn : public vInstrOwner {
public:
    void StopInstrumentVoices(vInstr* instr) override { stopped.push_back(instr); }
    void DetachSampleVoices(vSample* sample) override { detached.push_back(sample); }

    std::vector<vInstr*> stopped;
    std::vector<vSample*> detached;
};

// A sample with `frames` frames per channel, frame i of channel c holding
// value(c, i), guards not yet mirrored (PrepareData not run).
template <class Value>
vSample* MakeSample(int32_t frames, int32_t channels, Value value) {
    auto* sample = new vSample();
    sample->header.channels = channels;
    const int32_t g = vSample::kGuardCount;
    for (int32_t c = 0; c < channels; ++c) {
        auto* array = new vArray<float>();
        array->Resize(frames + 2 * g);
        for (int32_t i = 0; i < frames; ++i) array->data[g + i] = value(c, i);
        (c == 0 ? sample->leftChannel : sample->rightChannel) = array;
    }
    return sample;
}

// Frame i of channel c in a ramp sample: distinct for every frame and channel below
// 10000, exact in float, and within the loudest value a sample keeps for up to 65536
// frames of one channel.
inline float RampValue(int32_t c, int32_t i) { return static_cast<float>(i + 10000 * c) / 8192; }

inline vSample* MakeRampSample(int32_t frames, int32_t channels = 1) {
    return MakeSample(frames, channels, RampValue);
}

inline vSample* MakeIndexedSample(uint16_t index) {
    auto* sample = new vSample();
    sample->header.index = index;
    return sample;
}

// Little-endian fields of a record image.
inline uint32_t ImageU32(const uint8_t* image, size_t at) {
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 | static_cast<uint32_t>(image[at + 3]) << 24;
}
inline uint16_t ImageU16(const uint8_t* image, size_t at) {
    return static_cast<uint16_t>(image[at] | image[at + 1] << 8);
}
inline float ImageF32(const uint8_t* image, size_t at) {
    const uint32_t bits = ImageU32(image, at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
