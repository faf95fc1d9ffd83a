/*
 * Builds a playable voice by hand, without a note on, so that a test knows each value the renderer
 * starts from. MakeSample comes first, because SetZone and StartVoice both use the sample it
 * creates; StartVoice then attaches a pool voice to channel 0, and Render runs that voice into the
 * fixture's buffers. Consecutive Render calls continue the same voice, so a test can change its
 * fields between slices.
 */
#include "render_fixture.h"

#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <cmath>

namespace render_testing {

uint64_t StepOf(double framesPerSample) { return static_cast<uint64_t>(std::llround(framesPerSample * kUnitStep)); }

RenderFixture::RenderFixture() : sampler(std::make_unique<vSampler>()) {
    buffers.assign(vSampler::kOutputCount, std::vector<float>(kBufferFrames));
    for (std::vector<float>& buffer : buffers) outputs.push_back(buffer.data());
    outputs.push_back(nullptr);
}

RenderFixture::~RenderFixture() {
    // The voice reads the sample: give it back first.
    if (voice && !voice->free) voice->channel->EndVoice(voice);
}

vSample& RenderFixture::MakeSample(int32_t frames, int32_t channels,
                                   const std::function<float(int32_t, int32_t)>& value) {
    // This frees the previous sample, so a voice still attached to it has to be ended first.
    sample = std::make_unique<vSample>();
    const int32_t g = vSample::kGuardCount;
    vArray<float>** arrays[] = {&sample->leftChannel, &sample->rightChannel};
    for (int32_t c = 0; c < channels; ++c) {
        auto* array = new vArray<float>();
        // Guard frames lie on both sides of the data: frame 0 sits at index g, and the array is 2
        // * g longer than the sample.
        array->Resize(frames + 2 * g);
        std::fill_n(array->data, array->count, 0.0f);
        for (int32_t i = 0; i < frames; ++i) array->data[g + i] = value(c, i);
        *arrays[c] = array;
    }
    sample->header.channels = channels;
    sample->PrepareData(g);
    return *sample;
}

vWaveZone& RenderFixture::SetZone(int32_t id, int32_t loopType, int32_t start, int32_t loopStart, int32_t end,
                                  int32_t sustain, int32_t next, int32_t loopEnabled) {
    vWaveZone* zone = sample->GetOrCreateZone(0, id, loopType, start, loopStart, end, loopEnabled);
    zone->record.sustain = sustain;
    zone->record.nextId = next;
    return *zone;
}

WInst& RenderFixture::StartVoice(uint64_t step) {
    voice = sampler->FindFreeVoice();
    WInst& v = *voice;
    v.Attach(sample.get(), &sampler->channels.data[0]);
    v.zone = sample->FindZone(0);
    v.phasePosition = static_cast<uint32_t>(v.zone->record.start);
    v.phaseFraction = 0;
    // The 32.32 step is split in two: 1.5 frames gives a whole part of 1 and a fraction of
    // 2147483648.
    v.incrementWhole = static_cast<uint32_t>(step >> 32);
    v.incrementFraction = static_cast<uint32_t>(step);
    v.ResetPlayState();
    v.tail = 0;
    v.endAtStart = 0;
    v.curveFlags = 0;
    v.outputIndex = 0;
    v.rateAtKey = sample->header.rate;
    v.pitchOffset = v.pitchStep = 0.0f;
    v.gainStepper = v.panStepper = v.pitchStepper = vFormStepper{};
    v.leftGain = v.rightGain = 1.0f;
    // The channel outlives its voices, so gains set for an earlier voice are put back here; its
    // pitch offset is not.
    v.channel->leftGain = v.channel->rightGain = 1.0f;
    v.leftGainNow = v.rightGainNow = 1.0f;
    v.silencing = 0;
    v.filterCoefficients = nullptr;
    v.filterProcess = nullptr;
    v.filterCoefficientsArgument = v.filterProcessArgument = nullptr;
    std::fill_n(&v.filterState[0][0], 16, 0.0f);
    sampler->voiceListDirty = 1;
    return v;
}

std::vector<float> RenderFixture::Render(int32_t n) {
    std::vector<float> right;
    return Render(n, right);
}

std::vector<float> RenderFixture::Render(int32_t n, std::vector<float>& right) {
    EXPECT_LE(n, kBufferFrames);
    n = std::min(n, kBufferFrames);
    // The voice adds to its outputs, so what an earlier call left must be cleared.
    for (std::vector<float>& buffer : buffers) std::fill_n(buffer.begin(), n, 0.0f);
    voice->Render(outputs.data(), n);
    right.assign(buffers[1].begin(), buffers[1].begin() + n);
    return {buffers[0].begin(), buffers[0].begin() + n};
}

}  // namespace render_testing
