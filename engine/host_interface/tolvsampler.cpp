#include "tolvsampler.h"

#include "frm_dummy.h"
#include "shared_records.h"
#include "engine/rendering/std_res.h"
#include "instruments/live_edit/whole_field.h"

#include <algorithm>
#include <cmath>

namespace {

// Tick length used when the settings give none (or a negative one).
constexpr double kDefaultTickSeconds = 0.002;
// Longest tick: releases, ramps and curves advance only at ticks, so a far too long tick
// length from the settings would hold them still.
constexpr double kLongestTickSeconds = 1.0;
// Numerator of tickFactor: a tick of 0.15 s has the factor 1.
constexpr double kTickFactorSeconds = 0.15;

}  // namespace

vSampConfig::vSampConfig() = default;

vSampConfig::~vSampConfig() {
    dummyForm.reset();
    resampler.reset();
    // The cursor arrays go from the last to the first, then the pool: their declaration order.
}

ObjArray<vCurveInst>* vSampConfig::GetCurveInsts(int32_t kind) {
    for (int32_t i = 0; i < kCurveKindCount; ++i)
        if (kind == 1 << i) return &curveInsts[i];
    return nullptr;
}

void vSampConfig::RecalcTiming() { RecalcTiming(HardSetOf(*this).tickLength); }

void vSampConfig::RecalcTiming(int32_t tickLength) {
    for (int32_t& counter : tickCounters) counter = 0;
    const int32_t block = tickLength;
    // The editor reads the tick length while the audio thread sets it.
    WriteWhole(tickSeconds, block > 0 && sampleRate > 0
                                ? std::min(static_cast<double>(block) / sampleRate, kLongestTickSeconds)
                                : kDefaultTickSeconds);
    // The product in extended precision: 48000 * (128 / 48000) falls just short of 128,
    // so that tick has 127 samples. At least one sample per tick: the block slicing
    // advances by whole ticks. A tick of at most a second fits in 32 bits at any rate.
    const long double samples = std::trunc(static_cast<long double>(sampleRate) * tickSeconds);
    samplesPerTick = samples < 1.0L ? 1 : static_cast<int32_t>(samples);
    tickFactor = static_cast<float>(kTickFactorSeconds / tickSeconds);
}
