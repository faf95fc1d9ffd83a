#pragma once
// A plug-in object with its tables and a mix state owned by it, at full fade level.
#include "engine/host_interface/tolvsampler.h"
#include "engine/voices/wobject.h"

#include <gtest/gtest.h>

namespace wobject_testing {

struct MixFixture : testing::Test {
    MixFixture() {
        sampler.BuildTables();
        sampler.RecalcTiming();
        mix.owner = &sampler;
        const float full = mix.FullFade();
        mix.fade1Position = mix.fade1Target = full;
        mix.fade2Position = mix.fade2Target = full;
    }

    // Level of gain 1 at full fades.
    float FullLevel() const { return sampler.fadeTable.data[999] * sampler.fadeTable.data[999]; }

    void Ticks(int count) {
        for (int i = 0; i < count; ++i) mix.AdvanceRamps();
    }

    vSampler sampler;
    vWObject mix;
};

// A small form of four points for stepping by whole points: with a tick of 0.25 s and a
// period of 1 s, the stepper advances one point per tick.
struct StepperFixture : MixFixture {
    StepperFixture() {
        sampler.tickSeconds = 0.25;
        form.offset = 0.0f;
        form.scale = 1.0f;
        form.minimum = -100.0f;
        form.maximum = 100.0f;
        form.repeatCount = 4;
        form.scaleStep = 0.0f;
        form.periodFactor = 1.0f;
        form.pointCount = 4.0f;
        form.points = points;
        form.clamp = 0;
    }

    float points[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    CURVEFORMSET form{};
};

}  // namespace wobject_testing
