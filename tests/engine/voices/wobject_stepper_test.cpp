/*
 * Checks how a form stepper walks the points of a repeating curve and turns the current point into
 * a value. For a period above zero, a start sets the step to pointCount * tickSeconds / period;
 * each tick adds it to the position. Passing the end wraps the position, uses up a repeat, changes
 * the scale and lets a queued form take over. The value is (point + offset) * scale, limited if
 * the form's clamp flag is set. The FormStepper tests mostly use a four-point form, the Panbrello
 * tests the sampler's own forms.
 */
#include "wobject_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using FormStepper = wobject_testing::StepperFixture;

std::vector<float> StepValues(vWObject& mix, vFormStepper& stepper, int ticks) {
    std::vector<float> values;
    for (int i = 0; i < ticks; ++i) {
        mix.StepFormStepper(stepper);
        values.push_back(stepper.value);
    }
    return values;
}

TEST_F(FormStepper, StartTakesTheFormsFirstPointAndScale) {
    form.scale = 2.0f;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    const vFormStepper& s = mix.gainStepper;
    EXPECT_EQ(s.form, &form);
    EXPECT_EQ(s.owner, &sampler);
    EXPECT_EQ(s.repeatCount, 4);
    EXPECT_EQ(s.step, 1.0f);
    EXPECT_EQ(s.position, 0.0f);
    // The bare first point, 10 and not 10 * 2: the scale comes in with the first step.
    EXPECT_EQ(s.value, 10.0f);
    EXPECT_EQ(s.scale, 2.0f);
    EXPECT_EQ(s.queuedForm, nullptr);

    // A form without points: value 0, scale 1.
    form.points = nullptr;
    mix.StartFormStepper(mix.panStepper, &form, 1.0f);
    EXPECT_EQ(mix.panStepper.value, 0.0f);
    EXPECT_EQ(mix.panStepper.scale, 1.0f);
}

TEST_F(FormStepper, RunsItsRepeatCountOfPeriodsThenRestsOnItsFirstPoint) {
    form.offset = 1.0f;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    // Points 2, 3, 4 and then 1, each plus the offset of 1: the fourth tick already wraps, so a
    // pass ends on the first point.
    const std::vector<float> period = {21, 31, 41, 11};
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(StepValues(mix, mix.gainStepper, 4), period) << pass;
        EXPECT_EQ(mix.gainStepper.repeatCount, 3 - pass);
    }
    EXPECT_EQ(StepValues(mix, mix.gainStepper, 4), period);
    EXPECT_FALSE(mix.gainStepper.IsActive());
    EXPECT_EQ(mix.gainStepper.position, 0.0f);
    EXPECT_EQ(mix.gainStepper.repeatCount, 0);
    EXPECT_EQ(mix.gainStepper.value, 11.0f);
    EXPECT_FALSE(mix.StepFormStepper(mix.gainStepper));
}

TEST_F(FormStepper, RepeatCountOfZeroNeverStops) {
    // 0 means endless, so the count must stay 0 instead of falling below it. Each step gives true
    // because neighbouring points differ.
    form.repeatCount = 0;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(mix.StepFormStepper(mix.gainStepper));
    EXPECT_TRUE(mix.gainStepper.IsActive());
    EXPECT_EQ(mix.gainStepper.repeatCount, 0);
}

TEST_F(FormStepper, ScaleChangesEveryPeriodAndStaysAtLeastZero) {
    form.scaleStep = -0.6f;
    form.repeatCount = 0;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    // The scale moves at the wrap, before the first point is read: 1 - 0.6 = 0.4, so the value is
    // 10 * 0.4 = 4. The next pass would reach -0.2 and is held at 0, since a negative scale would
    // turn the curve upside down.
    StepValues(mix, mix.gainStepper, 4);
    EXPECT_FLOAT_EQ(mix.gainStepper.scale, 0.4f);
    EXPECT_FLOAT_EQ(mix.gainStepper.value, 4.0f);
    StepValues(mix, mix.gainStepper, 4);
    EXPECT_EQ(mix.gainStepper.scale, 0.0f);
    EXPECT_EQ(mix.gainStepper.value, 0.0f);
}

TEST_F(FormStepper, ClampFlagKeepsTheValueInItsRange) {
    form.clamp = 1;
    form.minimum = 15.0f;
    form.maximum = 35.0f;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    EXPECT_EQ(StepValues(mix, mix.gainStepper, 4), (std::vector<float>{20, 30, 35, 15}));
}

// A period of 0 (controller 1 below 127 starts the vibrato so) holds the first point.
TEST_F(FormStepper, PeriodOfZeroHoldsTheFirstPoint) {
    form.offset = 1.0f;
    form.scale = 3.0f;
    mix.StartFormStepper(mix.gainStepper, &form, 0.0f);
    EXPECT_TRUE(mix.gainStepper.IsActive());
    // The result tells whether the value changed, not whether the stepper runs: 10 becomes (10 +
    // 1) * 3 = 33, then 33 stays 33 while the stepper is still active.
    EXPECT_TRUE(mix.StepFormStepper(mix.gainStepper));
    EXPECT_FALSE(mix.StepFormStepper(mix.gainStepper));
    for (int i = 0; i < 10; ++i) mix.AdvanceRamps();
    EXPECT_EQ(mix.gainStepper.value, 33.0f);
    EXPECT_EQ(mix.gainStepper.position, 0.0f);
    EXPECT_EQ(mix.gainStepper.repeatCount, 4);

    mix.StartVibrato(0, 0);
    EXPECT_EQ(mix.pitchStepper.form, &sampler.curveForms[kPitchForms].data[0]);
    for (int i = 0; i < 10; ++i) mix.AdvanceRamps();
    EXPECT_EQ(mix.pitchStepper.value, 0.0f);
    EXPECT_EQ(mix.pitchStepper.position, 0.0f);
}

// A period shorter than a tick: the stepper still reads only points of its form and
// counts one pass per tick.
TEST_F(FormStepper, StepOfMoreThanAPeriodStaysWithinThePoints) {
    form.repeatCount = 3;
    mix.StartFormStepper(mix.gainStepper, &form, 0.1f);  // 10 points per tick
    // Position 10 wraps to 2, value 30; then 2 + 10 = 12 wraps to 0, value 10. Each tick uses one
    // repeat although it spans two periods or more.
    EXPECT_EQ(StepValues(mix, mix.gainStepper, 2), (std::vector<float>{30, 10}));
    EXPECT_EQ(mix.gainStepper.repeatCount, 1);
    mix.StepFormStepper(mix.gainStepper);
    EXPECT_FALSE(mix.gainStepper.IsActive());
    // Position 10 would wrap to the point of value 30, but a stepper that has used its last repeat
    // goes back to the first point.
    EXPECT_EQ(mix.gainStepper.value, 10.0f);
}

TEST_F(FormStepper, RewindKeepsTheStep) {
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    StepValues(mix, mix.gainStepper, 2);
    // A rewind also drops a waiting form, which would otherwise take over at the end of the
    // period.
    mix.gainStepper.queuedForm = &form;
    mix.RewindFormStepper(mix.gainStepper);
    EXPECT_EQ(mix.gainStepper.position, 0.0f);
    EXPECT_EQ(mix.gainStepper.value, 10.0f);
    EXPECT_EQ(mix.gainStepper.step, 1.0f);
    EXPECT_EQ(mix.gainStepper.queuedForm, nullptr);
}

TEST_F(FormStepper, GainStepperDrivesTheGainsThroughTheTick) {
    form.clamp = 1;
    form.minimum = 0.0f;
    form.maximum = 1.0f;
    // The first tick reaches this point. As the clamp flag is set, its 0.5 multiplies the gain
    // instead of being added.
    points[1] = 0.5f;
    mix.StartFormStepper(mix.gainStepper, &form, 1.0f);
    mix.AdvanceRamps();
    EXPECT_FLOAT_EQ(mix.leftGain, 0.5f * FullLevel());
}

// With a tick of 0.25 s and 32 s per beat, a period of one thirty-second of a beat is
// four ticks: a set C form walks 1571 points per tick.
struct Panbrello : wobject_testing::MixFixture {
    Panbrello() {
        sampler.tickSeconds = 0.25;
        sampler.beatSeconds = 32.0f;
    }
    const CURVEFORMSET* PanForm(int32_t index) const { return &sampler.curveForms[kPanForms].data[index]; }
};

TEST_F(Panbrello, StartsAtOnceWhenThePanStepperRests) {
    mix.StartPanbrello(0, 1);
    EXPECT_EQ(mix.panStepper.form, PanForm(0));
    EXPECT_EQ(mix.panStepper.step, 1571.0f);
    mix.AdvanceRamps();
    EXPECT_FLOAT_EQ(mix.panStepper.value, sampler.sinTable.data[1571] * 0.1f);
}

TEST_F(Panbrello, QueuedFormTakesOverAtTheEndOfThePeriod) {
    mix.StartPanbrello(0, 1);
    // The pan stepper is already running, so this form has to wait, while StartVibrato restarts
    // its stepper at once.
    mix.StartPanbrello(10, 2);
    EXPECT_EQ(mix.panStepper.form, PanForm(0));
    EXPECT_EQ(mix.panStepper.queuedForm, PanForm(10));
    Ticks(3);
    EXPECT_EQ(mix.panStepper.form, PanForm(0));
    EXPECT_EQ(mix.panStepper.position, 4713.0f);
    // 4713 + 1571 = 6284 ends the period. The queued form starts and takes its first step within
    // this same tick, so its position is one step and not 0. Its two thirty-seconds of a beat are
    // 2 s, doubled by the period factor to 4 s, or 16 ticks.
    Ticks(1);
    // Form 10: scale 0.5, period factor 2, period 2 * 1 s: 6284 / 16 points per tick.
    EXPECT_EQ(mix.panStepper.form, PanForm(10));
    EXPECT_EQ(mix.panStepper.queuedForm, nullptr);
    EXPECT_EQ(mix.panStepper.step, 392.75f);
    EXPECT_EQ(mix.panStepper.position, 392.75f);
    // Position 392.75 reads the nearest point, 393, not the truncated 392.
    EXPECT_FLOAT_EQ(mix.panStepper.value, sampler.sinTable.data[393] * 0.5f);
}

TEST_F(Panbrello, VibratoRestartsOnTheFormOfSetB) {
    mix.StartVibrato(30, 4);
    const CURVEFORMSET* form = &sampler.curveForms[kPitchForms].data[30];
    EXPECT_EQ(mix.pitchStepper.form, form);
    EXPECT_EQ(mix.pitchStepper.step, 392.75f);  // 6284 / (4 s / 0.25 s)
    EXPECT_EQ(mix.pitchStepper.repeatCount, 64);
    EXPECT_EQ(mix.pitchStepper.scale, 0.01f);
    mix.AdvanceRamps();
    EXPECT_FLOAT_EQ(mix.pitchStepper.value, sampler.sinTable.data[393] * 0.01f);
    // A running vibrato restarts.
    Ticks(5);
    mix.StartVibrato(30, 4);
    EXPECT_EQ(mix.pitchStepper.position, 0.0f);
}

TEST_F(Panbrello, FormIndexOutsideTheSetChangesNothing) {
    // The sets have their own ranges: 36 is outside the pitch forms, 254 outside the pan forms. A
    // refused index leaves the stepper untouched, so its form stays null.
    mix.StartVibrato(36, 4);
    mix.StartPanbrello(-1, 4);
    mix.StartPanbrello(254, 4);
    EXPECT_EQ(mix.pitchStepper.form, nullptr);
    EXPECT_EQ(mix.panStepper.form, nullptr);
    EXPECT_FALSE(mix.pitchStepper.IsActive());
    EXPECT_FALSE(mix.panStepper.IsActive());
}

}  // namespace
