#pragma once
// A plug-in object with one sample and one voice set up as note on leaves it, for tests of
// the renderer: the voice reads the sample at a chosen step and adds into outputs 0 and 1
// of 32 buffers of its own.
#include "engine/rendering/std_res.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/samples/sample.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace render_testing {

inline constexpr uint64_t kUnitStep = 1ull << 32;  // one frame per output sample

// A 32.32 step of a ratio of frames per output sample.
uint64_t StepOf(double framesPerSample);

class RenderFixture : public testing::Test {
public:
    RenderFixture();
    ~RenderFixture() override;

    // A free sample of that many frames per channel, frame i of channel c holding
    // value(c, i); zone 0 covers it without loop.
    vSample& MakeSample(int32_t frames, int32_t channels, const std::function<float(int32_t, int32_t)>& value);
    // A zone of the sample (created or changed).
    vWaveZone& SetZone(int32_t id, int32_t loopType, int32_t start, int32_t loopStart, int32_t end,
                       int32_t sustain = 0, int32_t next = -1, int32_t loopEnabled = 1);
    // Takes a voice from the pool on the sample, at zone 0's start, stepping by step, at
    // full gain without slew, no curves, no filter, on outputs 0 and 1.
    WInst& StartVoice(uint64_t step = kUnitStep);
    // The kernel of the plug-in's resampler (mode 2 is the default).
    void SetKernel(int32_t mode) { sampler->resampler->SetMode(mode); }

    // Renders n samples into cleared buffers; the left and right outputs.
    std::vector<float> Render(int32_t n);
    std::vector<float> Render(int32_t n, std::vector<float>& right);

    static constexpr int32_t kBufferFrames = 32768;

    std::unique_ptr<vSampler> sampler;
    std::unique_ptr<vSample> sample;
    WInst* voice = nullptr;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> outputs;
};

}  // namespace render_testing
