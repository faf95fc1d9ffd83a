#pragma once
// vWObject: the mix state that channels and voices share. It turns gain, volume offset,
// pan, two fades and the gain and pan form steppers into one left and one right gain, and
// advances all its ramps once per engine tick.
//
//   level = (gain + volume offset) * fade 1 * fade 2   (the gain stepper multiplies it,
//                                                       or adds to the gain, by its form)
//   p     = pan + pan offset (+ pan stepper, clamped to -1..1)
//   p > 0.5: left = level * (1 - p) * 2, right = level
//   p < 0.5: left = level, right = level * p * 2
//
// A form stepper walks a table of points (the sine or cosine table through a
// CURVEFORMSET) by a step per tick; its value is (point + offset) * scale. A stepper
// started with a period of 0 holds its first point: its step is then infinite, which
// keeps it active without moving it.
//
// Everything here runs on the audio thread (the tick, the event intake) and touches only
// the record and the owner's constant tables: no allocation, no lock.
#include "lookup_tables.h"

#include <cstdint>
#include <limits>

class vSampler;
struct WInst;

// A periodic modulation walking a form preset.
struct vFormStepper {
    float position = 0.0f;                     // in table points
    float value = 0.0f;                        // the output
    int32_t repeatCount = 0;                   // passes left; 0 or less never stops
    float step = 0.0f;                         // points per tick; 0 = inactive
    float scale = 0.0f;
    const CURVEFORMSET* form = nullptr;
    const CURVEFORMSET* queuedForm = nullptr;  // takes over at the end of the period
    float queuedPeriod = 0.0f;                 // seconds
    vSampler* owner = nullptr;

    static constexpr float kHoldStep = std::numeric_limits<float>::infinity();

    bool IsActive() const { return step != 0.0f; }
};

using vFilterCoefficients = void (*)(WInst* voice);
using vFilterProcess = float (*)(WInst* voice, float* state, float x);

struct vWObject {
    // Voice flags.
    static constexpr uint32_t kReversePlay = 1u << 1;
    static constexpr uint32_t kMovingBackwards = 1u << 2;
    static constexpr uint32_t kEnded = 1u << 3;
    static constexpr uint32_t kReleased = 1u << 6;

    vSampler* owner = nullptr;
    uint32_t flags = 0;
    float pan = 0.5f;
    float gain = 1.0f;
    float rightGain = 1.0f;
    float leftGain = 1.0f;
    float panStep = 0.0f;
    float panTarget = 0.5f;
    float gainStep = 0.0f;
    float gainTarget = 1.0f;
    float volumeOffset = 0.0f;
    float volumeOffsetTarget = 0.0f;
    float volumeOffsetStep = 0.0f;
    int32_t volumeOffsetDelay = 0;  // ticks the volume offset ramp waits
    float panOffset = 0.0f;
    float panOffsetTarget = 0.0f;
    float panOffsetStep = 0.0f;
    float fade1Position = 0.0f;  // fade table index: 0 silence .. FullFade() full level
    float fade1Target = 0.0f;
    float fade1Value = 0.0f;
    float fade1Step = 0.0f;
    uint8_t fade1EndsObject = 0;  // a voice ends when fade 1 falls below 0.00001
    int32_t fade2Delay = 0;
    float fade2Position = 0.0f;
    float fade2Target = 0.0f;
    float fade2Value = 0.0f;
    float fade2Step = 0.0f;
    vFormStepper gainStepper;
    vFormStepper panStepper;
    vFormStepper pitchStepper;
    float pitchStep = 0.0f;
    float pitchTarget = 0.0f;
    float pitchOffset = 0.0f;  // one unit is two semitones
    vFilterCoefficients filterCoefficients = nullptr;
    WInst* filterCoefficientsArgument = nullptr;
    vFilterProcess filterProcess = nullptr;
    WInst* filterProcessArgument = nullptr;
    float filterCoefficient[3] = {};
    float resonance = 0.0f;
    float cutoff = 0.0f;
    float filterState[2][8] = {};

    // The fade position of full level: the owner's last fade table index (0 without one).
    float FullFade() const;

    // Recomputes leftGain and rightGain from the state.
    void UpdateGains();
    void SetGainRamp(float target, float step);
    void SetPanRamp(float target, float step);
    // Fade 1 from silence to full level, or from where it is to silence, over a number
    // of ticks; 0 ticks or less reach the target in the next tick.
    void StartFadeIn(float ticks);
    void StartFadeOut(float ticks);
    // Starts stepper on form (one of the owner's presets) with one pass lasting the
    // form's period factor times periodSeconds; no form leaves it as it is.
    void StartFormStepper(vFormStepper& stepper, const CURVEFORMSET* form, float periodSeconds);
    // Position 0 and the form's first point and scale, the queue cleared; the step stays.
    void RewindFormStepper(vFormStepper& stepper);
    // The pitch stepper restarts on form formIndex of set B, the period being count
    // thirty-seconds of a beat. An index outside the set changes nothing.
    void StartVibrato(int32_t formIndex, int32_t period32);
    // The pan stepper on form formIndex of set C; a running one only queues it for the end
    // of its current period. An index outside the set changes nothing.
    void StartPanbrello(int32_t formIndex, int32_t period32);
    void SetPitchOffset(float value) { pitchOffset = value; }
    // One tick of a stepper; false when it is inactive or its value cannot have changed.
    bool StepFormStepper(vFormStepper& stepper);
    // The per-tick advance of every ramp and stepper; the gains when something changed.
    void AdvanceRamps();

private:
    float FadeAt(float position) const;
};
