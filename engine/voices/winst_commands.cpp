// The voice's side of the tracker host's effect commands: slides, pans, repeats, the
// filter and the read position. Audio thread; allocates nothing.
#include "engine/rendering/filters.h"
#include "engine/host_interface/tolvsampler.h"
#include "winst.h"
#include "pan_command_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Volume slides: the size of one step of the parameter, up and down.
constexpr float kVolumeUpStep = 0.033f;
constexpr float kVolumeDownStep = 0.067f;
constexpr double kVolumeSlideSeconds = 0.05;
// Fine tune: 128 is no change, 127 steps make one unit.
constexpr float kFineTuneCentre = 128.0f;
constexpr float kFineTuneSteps = 127.0f;
// The filter command: x 0..15 the two-pole filter, 16..31 the ladder; 15 resonance steps.
constexpr int32_t kFilterKindSpan = 16;
constexpr float kResonanceSteps = 15.0f;
constexpr float kCutoffSteps = 35.0f;
// The retrigger volume codes: multiply by M / 16 where M is set, else add A / 64.
constexpr int32_t kRetriggerCodes = 16;
constexpr float kRetriggerMultiply[kRetriggerCodes] = {0, 0, 0, 0, 0, 0, 10, 8, 0, 0, 0, 0, 0, 0, 24, 32};
constexpr float kRetriggerAdd[kRetriggerCodes] = {-4, -1, -2, -4, -8, -16, 0, 0, 0, 1, 2, 4, 8, 16, 0, 0};
constexpr float kRetriggerMultiplyScale = 16.0f;
constexpr float kRetriggerAddScale = 64.0f;
constexpr float kMaxVolumeFactor = 10.0f;

// A value truncated towards zero and kept inside int32 (0 for a value that is not a number).
int32_t TruncClampedToInt32(double value) {
    if (!(value == value)) return 0;
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The step per tick that reaches a distance in that many seconds; infinite (reached at
// the next tick) for no time.
float StepOver(float distance, double seconds, double tickSeconds) {
    const double ticks = tickSeconds > 0.0 ? seconds / tickSeconds : 0.0;
    if (!(ticks > 0.0)) return std::copysign(std::numeric_limits<float>::infinity(), distance);
    return static_cast<float>(distance / ticks);
}

// Fade 2 holds full level for the slice less 0.15 s, then falls to 0 by the slice's end.
void StartRepeatFade(WInst& voice) {
    const double rate = voice.rateAtKey;
    const double tick = voice.owner->tickSeconds;
    voice.fade2Position = voice.FullFade();
    const int32_t fadeFrames = std::min(TruncClampedToInt32(rate * kRepeatFadeSeconds), voice.sliceLength);
    voice.fade2Delay = TruncClampedToInt32(((voice.sliceLength - fadeFrames) / rate) / tick);
    voice.fade2Target = 0.0f;
    voice.fade2Step = StepOver(-voice.fade2Position, fadeFrames / rate, tick);
}

}  // namespace

void WInst::VolumeSlide(int32_t n, int32_t d) {
    if (!owner) return;
    const float current = gain + volumeOffsetTarget;
    const float change = static_cast<float>(d) * (d > 0 ? kVolumeUpStep : kVolumeDownStep);
    const float target = std::max(current + change, 0.0f);
    volumeOffsetDelay = std::max(TruncClampedToInt32(n * static_cast<double>(owner->beat32Seconds) / owner->tickSeconds), 0);
    volumeOffsetTarget += target - current;
    volumeOffsetStep = StepOver(volumeOffsetTarget - volumeOffset, kVolumeSlideSeconds, owner->tickSeconds);
}

void WInst::PitchSlide(int32_t n, int32_t d) {
    if (!owner) return;
    const float unit = (d > -4 && d < 4) ? 1.0f / 32.0f : (d > -8 && d < 8) ? 1.0f / 8.0f : 1.0f / 2.0f;
    pitchTarget = pitchOffset + static_cast<float>(d) * unit;
    pitchStep = StepOver(pitchTarget - pitchOffset, std::max(n, 1) * static_cast<double>(owner->beat32Seconds),
                         owner->tickSeconds);
}

void WInst::ApplyPanCommand(int32_t x, int32_t y) {
    if (y != 0 && x == 0) {
        pan = panTarget = (static_cast<float>(y) / kPanCommandRange + 1.0f) / 2.0f;
        UpdateGains();
    } else if (y == 0 && x != 0) {
        pan = panTarget = (1.0f - static_cast<float>(x) / kPanCommandRange) / 2.0f;
        UpdateGains();
    } else if (x != 0) {
        StartTremolo(x, y);
    }
}

void WInst::StartTremolo(int32_t x, int32_t y) {
    if (!owner || x == 0) return;
    const CURVEFORMSET* form = LookupEntry(owner->curveForms[kVolumeForms], x - 1);
    if (!form) return;
    const float period = static_cast<float>(y) * owner->beat32Seconds;
    if (gainStepper.IsActive()) {
        gainStepper.queuedForm = form;
        gainStepper.queuedPeriod = period;
    } else {
        StartFormStepper(gainStepper, form, period);
    }
}

void WInst::GlidePan(float target, double seconds) {
    if (!owner) return;
    SetPanRamp(target, StepOver(target - pan, seconds, owner->tickSeconds));
}

void WInst::SetFineTune(int32_t x) { pitchOffset = (static_cast<float>(x) - kFineTuneCentre) / kFineTuneSteps; }

void WInst::StartRetrigger(int32_t x, int32_t y) {
    if (!owner || rateAtKey <= 0) return;
    if (y == 0) y = 1;
    repeatVolumeCode = static_cast<uint8_t>(x);
    repeatCount = static_cast<uint8_t>(std::min(y + 1, 255));
    sliceLength = std::min(TruncClampedToInt32(owner->beatSeconds / static_cast<double>(y) * rateAtKey), PlayableLength());
    StartRepeatFade(*this);
    repeatsRemaining = repeatCount;
}

void WInst::StartRepeat(int32_t x, int32_t y) {
    if (!owner || rateAtKey <= 0) return;
    repeatVolumeCode = 0;
    repeatCount = static_cast<uint8_t>(x == 0 ? kNoRepeat : x);
    sliceLength = std::min(TruncClampedToInt32((y + 1) * static_cast<double>(owner->beat32Seconds) * rateAtKey), PlayableLength());
    StartRepeatFade(*this);
    repeatsRemaining = repeatCount;
}

void WInst::ApplyRetriggerVolume(int32_t code) {
    if (code >= 0 && code < kRetriggerCodes) {
        if (kRetriggerMultiply[code] != 0.0f) volumeFactor *= kRetriggerMultiply[code] / kRetriggerMultiplyScale;
        else volumeFactor += kRetriggerAdd[code] / kRetriggerAddScale;
    }
    volumeFactor = std::clamp(volumeFactor, 0.0f, kMaxVolumeFactor);
}

void WInst::SetFilterCommand(int32_t x, int32_t y) {
    if (x < 0 || x >= 2 * kFilterKindSpan) return;
    resonance = static_cast<float>(x % kFilterKindSpan) / kResonanceSteps;
    // Held to the filters' range, 0..1, as a cutoff curve is: beyond it the ladder runs away.
    cutoff = std::min(static_cast<float>(y) / kCutoffSteps, 1.0f);
    SetFilterKind(x / kFilterKindSpan);
    if (filterCoefficients && filterCoefficientsArgument) filterCoefficients(filterCoefficientsArgument);
}

void WInst::SetSampleOffset(int64_t offset) {
    const int64_t length = PlayableLength();
    if (flags & kReversePlay) {
        phasePosition = static_cast<uint32_t>(std::max<int64_t>(0, static_cast<int64_t>(phasePosition) - offset));
        return;
    }
    sliceStart = static_cast<int32_t>(std::clamp<int64_t>(std::min(offset, length - sliceLength), 0, length));
    phasePosition = static_cast<uint32_t>(offset >= length ? std::max<int64_t>(length - 1, 0) : offset);
}
