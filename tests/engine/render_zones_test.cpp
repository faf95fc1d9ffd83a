// The renderer walking a sample's zones: one-shot play, forward, ping-pong and
// cross-faded loops, sustain loops left on release, chained zones and the tail.
#include "render_fixture.h"

#include "engine/wchanel.h"
#include "engine/winst.h"
#include "instruments/wave_zone.h"

#include <gtest/gtest.h>

namespace {

using render_testing::kUnitStep;
using render_testing::RenderFixture;
using render_testing::StepOf;

// Frame i holds i: a nearest read shows which frame was read.
float Ramp(int32_t, int32_t i) { return static_cast<float>(i); }

using RenderZones = RenderFixture;

TEST_F(RenderZones, AOneShotZonePlaysOnceAndTheVoiceEndsPastItsEnd) {
    MakeSample(1000, 1, Ramp);
    SetKernel(0);
    WInst& voice = StartVoice();
    const std::vector<float> out = Render(1200);
    for (int32_t k = 0; k < 1000; ++k) ASSERT_EQ(out[k], static_cast<float>(k)) << k;
    for (int32_t k = 1000; k < 1200; ++k) ASSERT_EQ(out[k], 0.0f) << k;
    EXPECT_TRUE(voice.free);
    EXPECT_TRUE(voice.flags & vWObject::kEnded);
}

}  // namespace
