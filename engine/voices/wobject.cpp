/*
 * Moves a mix object's gain, pan, offsets, fades and pitch one tick at a time and folds all but
 * the pitch into a left and a right gain. The setters only store targets and steps; AdvanceRamps
 * then applies them, and calls UpdateGains when something that feeds the gains moved. A ramp step
 * of 0 means at rest, and an infinite one lands on its target at the next tick. Form steppers walk
 * the points of a curve in the same ticks, for a number of passes or without end, and the gain and
 * pan steppers can queue a following form. The tick length, the fade table and the curve forms
 * come from the owner.
 */
#include "wobject.h"

#include "engine/host_interface/tolvsampler.h"

#include <cmath>

namespace {

// One tick of a ramp: true when it moved. A step that carries the value past the target
// lands on the target and ends the ramp.
bool Ramp(float& value, float& step, float target) {
    if (step == 0.0f) return false;
    value += step;
    // Only passing the target ends the ramp. From 0 to 1 in steps of 0.25 the value is 1 after
    // four ticks, and the fifth overshoots, lands on 1 and zeroes the step. A step pointing away
    // from the target snaps to it at once.
    if ((step > 0.0f && value > target) || (step < 0.0f && value < target)) {
        value = target;
        step = 0.0f;
    }
    return true;
}

// A ramp that first waits its delay out, one tick at a time.
bool DelayedRamp(float& value, float& step, float target, int32_t& delay) {
    if (step == 0.0f) return false;
    // A delay of 3 lets three ticks pass and moves on the fourth. Waiting ticks return false, so
    // they cause no gain update.
    if (delay > 0) {
        --delay;
        return false;
    }
    return Ramp(value, step, target);
}

// Table index of a float position: trunc(position + 0.5), kept inside 0 .. count - 1.
int32_t TableIndex(float position, int32_t count) {
    // Position 2.4 gives index 2 and 2.5 gives 3. The upper limit is tested before the cast, so a
    // huge position cannot overflow. A count of 0 would return -1, so callers rule out an empty
    // table first.
    const double x = static_cast<double>(position) + 0.5;
    if (x >= count) return count - 1;
    return x > 0.0 ? static_cast<int32_t>(x) : 0;
}

// Points of a form, 0 for a form without a table.
int32_t PointCount(const CURVEFORMSET* form) {
    // The count is stored as a float; the negated test also turns away one that is not a number,
    // and the cast drops a fraction.
    if (!form || !form->points || !(form->pointCount >= 1.0f)) return 0;
    return static_cast<int32_t>(form->pointCount);
}

float FormValue(const CURVEFORMSET& form, int32_t index, float scale) {
    // The offset is added before scaling and the limits apply last: point 0.5, offset 0.1 and
    // scale 2 give 1.2, which a maximum of 1 cuts to 1.
    float value = (form.points[index] + form.offset) * scale;
    if (form.clamp) {
        if (value < form.minimum) value = form.minimum;
        if (value > form.maximum) value = form.maximum;
    }
    return value;
}

// The step per tick of a form whose pass lasts periodFactor * periodSeconds; a period
// of 0 (or no tick length) holds the first point.
float FormStep(const CURVEFORMSET& form, float periodSeconds, double tickSeconds) {
    if (!(tickSeconds > 0.0)) return vFormStepper::kHoldStep;
    // A form of 64 points with factor 1, a period of 0.5 s and ticks of 0.005 s takes 100 ticks a
    // pass, so the step is 0.64 points.
    const double ticksPerPass = static_cast<double>(form.periodFactor) * periodSeconds / tickSeconds;
    if (!(ticksPerPass > 0.0)) return vFormStepper::kHoldStep;
    return static_cast<float>(form.pointCount / ticksPerPass);
}

}  // namespace

float vWObject::FadeAt(float position) const {
    // Without a table a fade counts as full level, so it drops out of the product in UpdateGains.
    if (!owner || owner->fadeTable.count == 0) return 1.0f;
    const vArray<float>& table = owner->fadeTable;
    return table.data[TableIndex(position, table.count)];
}

float vWObject::FullFade() const {
    // Fade positions are table indices, so full level is the last one: 255 for a table of 256
    // entries.
    return owner && owner->fadeTable.count > 0 ? static_cast<float>(owner->fadeTable.count - 1) : 0.0f;
}

void vWObject::UpdateGains() {
    const double g = static_cast<double>(gain) + volumeOffset;
    fade1Value = FadeAt(fade1Position);
    fade2Value = FadeAt(fade2Position);
    const double f = static_cast<double>(fade1Value) * fade2Value;

    double level = g * f;
    if (gainStepper.IsActive()) {
        // A clamped form scales the level, any other is added to the gain before the fades. With g
        // = 0.8, f = 0.5 and a stepper value of 0.5 the first gives 0.2 and the second 0.65. The
        // sum is floored at 0 because a negative level would invert the signal.
        if (gainStepper.form && gainStepper.form->clamp) {
            level = g * f * gainStepper.value;
        } else {
            level = f * (g + gainStepper.value);
            if (level < 0.0) level = 0.0;
        }
    }

    double p = static_cast<double>(pan) + panOffset;
    if (panStepper.IsActive()) {
        p += panStepper.value;
        if (p < -1.0) p = -1.0;
        if (p > 1.0) p = 1.0;
    }

    // The centre plays both sides at full level, and moving off it lowers only the opposite side.
    // At 0.75 the left gain is half the level and the right one is unchanged.
    if (p > 0.5) {
        leftGain = static_cast<float>(level * (1.0 - p) * 2.0);
        rightGain = static_cast<float>(level);
    } else if (p < 0.5) {
        leftGain = static_cast<float>(level);
        rightGain = static_cast<float>(level * p * 2.0);
    } else {
        leftGain = rightGain = static_cast<float>(level);
    }
}

void vWObject::SetGainRamp(float target, float step) {
    gainTarget = target;
    gainStep = step;
}

void vWObject::SetPanRamp(float target, float step) {
    panTarget = target;
    panStep = step;
}

void vWObject::StartFadeIn(float ticks) {
    fade1Position = 0.0f;
    // A full fade of 255 over 51 ticks rises by 5 a tick. The gains themselves follow at the next
    // UpdateGains.
    fade1Target = FullFade();
    fade1Step = ticks > 0.0f ? fade1Target / ticks : std::numeric_limits<float>::infinity();
}

void vWObject::StartFadeOut(float ticks) {
    // The fall starts from the present position, not from full level, so releasing a voice during
    // its fade-in makes no jump: from position 100 over 50 ticks the step is -2.
    fade1Target = 0.0f;
    // 0 / 0 would leave a step that never lands, and the voice would never end.
    fade1Step = ticks > 0.0f ? -fade1Position / ticks : -std::numeric_limits<float>::infinity();
}

void vWObject::StartFormStepper(vFormStepper& stepper, const CURVEFORMSET* form, float periodSeconds) {
    // A null form leaves the stepper running as it was.
    if (!form) return;
    stepper.owner = owner;
    stepper.form = form;
    stepper.repeatCount = form->repeatCount;
    stepper.step = FormStep(*form, periodSeconds, owner ? owner->tickSeconds : 0.0);
    // Runs after the form is stored, because it reads the first point and the scale from it. It
    // also empties the queue.
    RewindFormStepper(stepper);
}

void vWObject::RewindFormStepper(vFormStepper& stepper) {
    stepper.position = 0.0f;
    if (PointCount(stepper.form) > 0) {
        stepper.value = stepper.form->points[0];
        stepper.scale = stepper.form->scale;
    } else {
        stepper.value = 0.0f;
        stepper.scale = 1.0f;
    }
    stepper.queuedForm = nullptr;
    stepper.queuedPeriod = 0.0f;
}

void vWObject::StartVibrato(int32_t formIndex, int32_t period32) {
    if (!owner) return;
    const CURVEFORMSET* form = LookupEntry(owner->curveForms[kPitchForms], formIndex);
    const float period = static_cast<float>(period32 * (static_cast<double>(owner->beatSeconds) / 32.0));
    // Unlike StartPanbrello this replaces a running form at once. A period32 of 16 with a beat of
    // 0.5 s lasts 0.25 s.
    StartFormStepper(pitchStepper, form, period);
}

void vWObject::StartPanbrello(int32_t formIndex, int32_t period32) {
    if (!owner) return;
    const CURVEFORMSET* form = LookupEntry(owner->curveForms[kPanForms], formIndex);
    // Tested before queueing, since a null here would wipe out a form already waiting. A later
    // call replaces the queued form, so only the last one is played.
    if (!form) return;
    const float period = static_cast<float>(period32 * (static_cast<double>(owner->beatSeconds) / 32.0));
    if (panStepper.IsActive()) {
        panStepper.queuedForm = form;
        panStepper.queuedPeriod = period;
    } else {
        StartFormStepper(panStepper, form, period);
    }
}

bool vWObject::StepFormStepper(vFormStepper& stepper) {
    if (stepper.step == 0.0f) return false;
    const CURVEFORMSET* form = stepper.form;
    const int32_t count = PointCount(form);
    const float before = stepper.value;
    if (count == 0) {
        stepper.value = 0.0f;
        return stepper.value != before;
    }
    // An infinite step stays on the first point; adding it would make the position infinite.
    if (std::isinf(stepper.step)) {
        stepper.value = FormValue(*form, 0, stepper.scale);
        return stepper.value != before;
    }

    stepper.position += stepper.step;
    const double x = static_cast<double>(stepper.position) + 0.5;
    if (x >= count) {
        if (stepper.queuedForm) {
            // Copied first because starting the form clears the queue. With the queue empty, the
            // call below cannot reach this branch again, so it goes one level deep at most.
            const CURVEFORMSET* next = stepper.queuedForm;
            StartFormStepper(stepper, next, stepper.queuedPeriod);
            return StepFormStepper(stepper);
        }
        // One pass off; whole passes when the step is a period or more.
        const double passes = std::floor(x / count);
        // The overshoot is kept so the timing does not drift: with 64 points, position 63.6 rounds
        // past the end and becomes -0.4, which reads point 0.
        stepper.position = static_cast<float>(static_cast<double>(stepper.position) - passes * count);
        stepper.scale += form->scaleStep;
        if (stepper.scale < 0.0f) stepper.scale = 0.0f;
        // A count of 1 marks the last pass, after which the stepper rests on the first point. The
        // test precedes the decrement, or a count of 2 would stop one pass early. A count of 0 is
        // never lowered and repeats without end.
        if (stepper.repeatCount == 1) {
            stepper.step = 0.0f;
            stepper.position = 0.0f;
        }
        if (stepper.repeatCount > 0) --stepper.repeatCount;
    }
    stepper.value = FormValue(*form, TableIndex(stepper.position, count), stepper.scale);
    return true;
}

void vWObject::AdvanceRamps() {
    bool changed = false;
    if (gainStep != 0.0f || panStep != 0.0f || panOffsetStep != 0.0f || volumeOffsetStep != 0.0f ||
        fade1Step != 0.0f || fade2Step != 0.0f || gainStepper.step != 0.0f || panStepper.step != 0.0f) {
        // The |= form runs each ramp whatever the earlier ones returned; a short-circuiting ||
        // would stall the later ones.
        changed |= Ramp(gain, gainStep, gainTarget);
        changed |= Ramp(pan, panStep, panTarget);
        changed |= Ramp(panOffset, panOffsetStep, panOffsetTarget);
        changed |= DelayedRamp(volumeOffset, volumeOffsetStep, volumeOffsetTarget, volumeOffsetDelay);
        changed |= Ramp(fade1Position, fade1Step, fade1Target);
        changed |= DelayedRamp(fade2Position, fade2Step, fade2Target, fade2Delay);
        changed |= StepFormStepper(gainStepper);
        changed |= StepFormStepper(panStepper);
    }
    // Pitch does not enter the gains, so it moves outside the test above and its results are not
    // added to changed.
    Ramp(pitchOffset, pitchStep, pitchTarget);
    StepFormStepper(pitchStepper);
    if (changed) UpdateGains();
}
