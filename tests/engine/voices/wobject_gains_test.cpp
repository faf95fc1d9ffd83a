/*
 * Checks how UpdateGains turns gain, pan, offsets, fades and steppers into leftGain and rightGain.
 * The level is gain plus volumeOffset, times the table values of both fades; pan plus panOffset
 * then lowers one side in a straight line and leaves the other at full level. An active stepper
 * adds to the pan, and multiplies the gain or adds to it depending on its form's clamp flag. The
 * tests set fields directly and must call UpdateGains after each change, as an assignment
 * recomputes nothing.
 */
#include "wobject_fixture.h"

#include <gtest/gtest.h>

namespace {

using MixGains = wobject_testing::MixFixture;
using MixStepperGains = wobject_testing::StepperFixture;

TEST_F(MixGains, PanLawSplitsTheLevel) {
    struct Case {
        float pan, left, right;  // in units of the level
    };
    // For a pan p from 0 to 1, left is min(1, 2(1 - p)) and right min(1, 2p) of the level, so the
    // centre has both sides at full.
    for (const Case& c : {Case{0.0f, 1.0f, 0.0f}, {0.25f, 1.0f, 0.5f}, {0.5f, 1.0f, 1.0f}, {0.75f, 0.5f, 1.0f},
                          {1.0f, 0.0f, 1.0f}}) {
        mix.gain = 0.8f;
        mix.pan = c.pan;
        mix.UpdateGains();
        const float level = 0.8f * FullLevel();
        EXPECT_FLOAT_EQ(mix.leftGain, c.left * level) << c.pan;
        EXPECT_FLOAT_EQ(mix.rightGain, c.right * level) << c.pan;
    }
}

TEST_F(MixGains, OffsetsAddToGainAndPan) {
    mix.gain = 0.5f;
    mix.volumeOffset = 0.25f;
    mix.pan = 0.25f;
    mix.panOffset = 0.5f;  // p = 0.75
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.rightGain, 0.75f * FullLevel());
    EXPECT_FLOAT_EQ(mix.leftGain, 0.375f * FullLevel());
}

TEST_F(MixGains, FadePositionsRoundToATableEntryInsideTheTable) {
    struct Case {
        float position;
        int32_t index;
    };
    // The index is the position rounded to the nearest entry, halves upward, and held to 0..999:
    // 998.4 gives 998, 0.5 gives 1, 1500 gives 999.
    const Case cases[] = {{998.6f, 999}, {998.4f, 998}, {0.49f, 0}, {0.5f, 1}, {1500.0f, 999}, {-7.0f, 0},
                          {500.0f, 500}};
    for (const Case& c : cases) {
        mix.fade1Position = c.position;
        mix.UpdateGains();
        EXPECT_EQ(mix.fade1Value, sampler.fadeTable.data[c.index]) << c.position;
        EXPECT_FLOAT_EQ(mix.leftGain, sampler.fadeTable.data[c.index] * mix.fade2Value) << c.position;
    }
    mix.fade2Position = 499.7f;
    mix.UpdateGains();
    EXPECT_EQ(mix.fade2Value, 0.5f);
    EXPECT_EQ(mix.FullFade(), 999.0f);
}

TEST_F(MixStepperGains, GainStepperMultipliesWithClampAndAddsWithout) {
    mix.gain = 1.0f;
    mix.gainStepper.step = 1.0f;
    mix.gainStepper.form = &form;

    form.clamp = 1;
    mix.gainStepper.value = 0.5f;
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.leftGain, 0.5f * FullLevel());

    form.clamp = 0;
    mix.gainStepper.value = 0.25f;
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.leftGain, 1.25f * FullLevel());

    // The sum 1 - 2 = -1 is held at 0, so a gain stepper cannot invert the signal.
    mix.gainStepper.value = -2.0f;
    mix.UpdateGains();
    EXPECT_EQ(mix.leftGain, 0.0f);
    EXPECT_EQ(mix.rightGain, 0.0f);

    // An inactive stepper is not heard.
    mix.gainStepper.step = 0.0f;
    // The value of -2 and the form are still set; the step of 0 alone takes the stepper out.
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.leftGain, FullLevel());
}

TEST_F(MixStepperGains, PanStepperMovesThePanWithinMinusOneToOne) {
    mix.panStepper.step = 1.0f;
    mix.panStepper.form = &form;
    // Added to the pan of 0.5 this makes p = 0.75, so left is 2 * 0.25 = 0.5.
    mix.panStepper.value = 0.25f;
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.leftGain, 0.5f * FullLevel());
    EXPECT_FLOAT_EQ(mix.rightGain, FullLevel());

    mix.panStepper.value = -2.0f;  // p = -1.5, clamped to -1: the right gain turns negative
    mix.UpdateGains();
    EXPECT_FLOAT_EQ(mix.leftGain, FullLevel());
    EXPECT_FLOAT_EQ(mix.rightGain, -2.0f * FullLevel());
}

}  // namespace
