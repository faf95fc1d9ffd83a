#include "wobject_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using MixRamps = wobject_testing::MixFixture;

TEST_F(MixRamps, OvershootingRampLandsOnItsTargetAndStops) {
    mix.gain = 0.0f;
    mix.SetGainRamp(1.0f, 0.3f);
    Ticks(3);
    EXPECT_NEAR(mix.gain, 0.9f, 1e-6f);
    EXPECT_EQ(mix.gainStep, 0.3f);
    Ticks(1);
    EXPECT_EQ(mix.gain, 1.0f);
    EXPECT_EQ(mix.gainStep, 0.0f);
    EXPECT_FLOAT_EQ(mix.leftGain, FullLevel());

    mix.SetPanRamp(0.0f, -0.2f);
    Ticks(3);
    EXPECT_NEAR(mix.pan, 0.0f, 1e-6f);
    Ticks(2);
    EXPECT_EQ(mix.pan, 0.0f);
    EXPECT_EQ(mix.panStep, 0.0f);
    EXPECT_FLOAT_EQ(mix.rightGain, 0.0f);
}

// Only a step that passes the target ends a ramp: one that meets it exactly runs one more
// tick and then lands.
TEST_F(MixRamps, RampMeetingItsTargetLandsOnTheNextTick) {
    mix.gain = 0.0f;
    mix.SetGainRamp(1.0f, 0.5f);
    Ticks(2);
    EXPECT_EQ(mix.gain, 1.0f);
    EXPECT_EQ(mix.gainStep, 0.5f);
    Ticks(1);
    EXPECT_EQ(mix.gain, 1.0f);
    EXPECT_EQ(mix.gainStep, 0.0f);
}

TEST_F(MixRamps, DelayedRampsWaitTheirTicks) {
    mix.volumeOffsetTarget = -0.5f;
    mix.volumeOffsetStep = -0.25f;
    mix.volumeOffsetDelay = 3;
    mix.fade2Target = 0.0f;
    mix.fade2Step = -500.0f;
    mix.fade2Delay = 3;
    const float left = mix.leftGain;
    Ticks(3);
    EXPECT_EQ(mix.volumeOffset, 0.0f);
    EXPECT_EQ(mix.volumeOffsetDelay, 0);
    EXPECT_EQ(mix.fade2Position, 999.0f);
    EXPECT_EQ(mix.fade2Delay, 0);
    EXPECT_EQ(mix.leftGain, left);  // waiting ticks change nothing
    Ticks(1);
    EXPECT_EQ(mix.volumeOffset, -0.25f);
    EXPECT_EQ(mix.fade2Position, 499.0f);
    EXPECT_EQ(mix.fade2Value, sampler.fadeTable.data[499]);
    Ticks(2);
    EXPECT_EQ(mix.fade2Position, 0.0f);
    EXPECT_EQ(mix.fade2Step, 0.0f);
    EXPECT_EQ(mix.leftGain, 0.0f);
}

TEST_F(MixRamps, FadesRunOverTheirTicks) {
    mix.StartFadeIn(4.0f);
    EXPECT_EQ(mix.fade1Position, 0.0f);
    EXPECT_EQ(mix.fade1Target, 999.0f);
    EXPECT_EQ(mix.fade1Step, 249.75f);
    Ticks(2);
    EXPECT_EQ(mix.fade1Position, 499.5f);
    EXPECT_EQ(mix.fade1Value, sampler.fadeTable.data[500]);
    Ticks(3);
    EXPECT_EQ(mix.fade1Position, 999.0f);
    EXPECT_EQ(mix.fade1Step, 0.0f);

    mix.StartFadeOut(10.0f);
    EXPECT_EQ(mix.fade1Target, 0.0f);
    EXPECT_FLOAT_EQ(mix.fade1Step, -99.9f);
    Ticks(11);
    EXPECT_EQ(mix.fade1Position, 0.0f);
    EXPECT_EQ(mix.leftGain, 0.0f);
}

// A fade of no ticks reaches its target in the next tick, also a fade out from silence,
// whose step would otherwise be 0 / 0 and never land.
TEST_F(MixRamps, FadesOfNoTicksLandAtTheNextTick) {
    mix.StartFadeIn(0.0f);
    Ticks(1);
    EXPECT_EQ(mix.fade1Position, 999.0f);
    EXPECT_EQ(mix.fade1Step, 0.0f);

    mix.StartFadeOut(0.0f);
    Ticks(1);
    EXPECT_EQ(mix.fade1Position, 0.0f);
    EXPECT_EQ(mix.fade1Step, 0.0f);

    mix.StartFadeOut(0.0f);
    EXPECT_FALSE(std::isnan(mix.fade1Step));
    Ticks(1);
    EXPECT_EQ(mix.fade1Position, 0.0f);
    EXPECT_EQ(mix.fade1Step, 0.0f);
}

TEST_F(MixRamps, GainsAreRecomputedOnlyWhenSomethingMoved) {
    const float left = mix.leftGain;
    mix.gain = 0.5f;  // set directly: no ramp moved
    mix.pitchTarget = 1.0f;
    mix.pitchStep = 0.25f;
    Ticks(5);
    EXPECT_EQ(mix.pitchOffset, 1.0f);
    EXPECT_EQ(mix.pitchStep, 0.0f);
    EXPECT_EQ(mix.leftGain, left);

    mix.SetPanRamp(0.5f, 0.1f);  // lands at once, but it moved
    Ticks(1);
    EXPECT_FLOAT_EQ(mix.leftGain, 0.5f * FullLevel());
}

}  // namespace
