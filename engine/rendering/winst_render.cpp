// WInst::Render: the once-per-call set-up of a voice (pitch, kernel, outputs, start
// delay, region, curves, filter coefficients, gains) before its samples are rendered, and
// the renderer's own set-up (zone, region, bounds, gains), kept here to be inlined.
#include "std_res.h"
#include "instruments/live_edit/whole_field.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/voices/wchanel.h"
#include "winst_render.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "instruments/samples/sample.h"
#include "instruments/samples/sample_head.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace {

// One engine pitch unit is two semitones: a factor of 2^(1/6).
constexpr double kUnitsPerOctave = 6.0;
// The lowest a modulated increment falls: 128 semitones below 1.0, 2^32 * 2^(-128/12).
constexpr double kLowestIncrement = 2642245.949629134;
// A step beyond 2^30 frames per output sample leaves any sample at once.
constexpr double kLargestIncrement = kPhaseOne * 1073741824.0;

// Curve kinds by their slot in the cursor arrays and their bit in the curve flags.
enum CurveSlot : int32_t { kVolumeSlot, kPanSlot, kPitchSlot, kCutoffSlot, kResonanceSlot };
constexpr uint32_t CurveBit(CurveSlot slot) { return 1u << slot; }
constexpr float kCentrePan = 0.5f;
constexpr float kPanLawScale = 2.0f;

// The value of the voice's cursor of a curve kind.
float CursorValue(const vSampler& owner, const WInst& voice, CurveSlot slot) {
    const ObjArray<vCurveInst>& cursors = owner.curveInsts[slot];
    return voice.poolIndex < cursors.count ? cursors.data[voice.poolIndex].value : 0.0f;
}

// The pitch curve's scale: the voice's profile, else the instrument's default one.
float FreqShiftScale(const WInst& voice) {
    const vInstr* instr = voice.sample->owner;
    if (!instr) return 0.0f;
    const vInstr::vProf* profile = instr->GetProfile(voice.profileIndex);
    if (!profile) profile = instr->GetProfile(instr->header.defaultProfile);
    return profile ? ReadWhole(profile->record.freqShiftScale) : 0.0f;
}

// ModulateIncrement, or its last result when base and pitch are the same.
uint64_t ModulatedIncrement(WInst& voice, float pitch, uint64_t base) {
    WInst::RenderMemo& memo = voice.renderMemo;
    if (memo.baseIncrement != base || memo.pitch != pitch || memo.increment == 0) {
        memo.baseIncrement = base;
        memo.pitch = pitch;
        memo.increment = ModulateIncrement(pitch, base);
    }
    return memo.increment;
}

// The coefficient routine, unless the voice's coefficients are still the ones it gave
// for the same routine, cutoff, resonance and output rate.
void UpdateFilterCoefficients(WInst& voice) {
    WInst::RenderMemo& memo = voice.renderMemo;
    const int32_t rate = voice.owner->sampleRate;
    const bool own = voice.filterCoefficientsArgument == &voice;
    if (own && memo.routine == voice.filterCoefficients && memo.cutoff == voice.cutoff &&
        memo.resonance == voice.resonance && memo.rate == rate &&
        std::equal(memo.coefficient, memo.coefficient + 3, voice.filterCoefficient))
        return;
    voice.filterCoefficients(voice.filterCoefficientsArgument);
    if (!own) return;
    memo.routine = voice.filterCoefficients;
    memo.cutoff = voice.cutoff;
    memo.resonance = voice.resonance;
    memo.rate = rate;
    std::copy_n(voice.filterCoefficient, 3, memo.coefficient);
}

}  // namespace

// 2^(e / 12) * 2^32 with e = 12 log2(increment / 2^32) + 2 pitch is increment * 2^(pitch / 6);
// e below -128 is the lowest increment.
uint64_t ModulateIncrement(float pitch, uint64_t increment) {
    double result = static_cast<double>(increment) * std::exp2(pitch / kUnitsPerOctave);
    if (!(result >= kLowestIncrement)) result = kLowestIncrement;  // also a pitch that is not a number
    return static_cast<uint64_t>(std::min(std::trunc(result), kLargestIncrement));
}

vVoiceRenderer::vVoiceRenderer(WInst& voice, const vReadGeometry& left, const float* rightData, float* outLeft,
                               float* outRight, int32_t count)
    : voice(voice), left(left), right(left), outLeft(outLeft), outRight(outRight), remaining(count) {
    right.data = rightData;
    backwards = (voice.flags & vWObject::kMovingBackwards) != 0;
    phase = static_cast<uint64_t>(voice.phasePosition) << 32 | voice.phaseFraction;
    leftGain = voice.leftGainNow;
    rightGain = voice.rightGainNow;
}

void vVoiceRenderer::ReadZone(const vWaveZone* from) {
    if (!from) {
        // A sample without zones plays its data once.
        zone = Zone{};
        zone.end = voice.PlayableLength() - 1;
        return;
    }
    const vWaveZoneRecord& record = from->record;
    // The editor may be changing the zone: each field is read whole.
    zone.nextId = ReadWhole(record.nextId);
    zone.loopType = ReadWhole(record.loopType);
    zone.loopEnabled = ReadWhole(record.loopEnabled) != 0;
    zone.start = ReadWhole(record.start);
    zone.loopStart = ReadWhole(record.loopStart);
    zone.end = ReadWhole(record.end);
    zone.sustain = ReadWhole(record.sustain) != 0;
}

void vVoiceRenderer::SetRegion(int64_t maxBound) {
    highestBound = maxBound;
    const bool reversePlay = (voice.flags & vWObject::kReversePlay) != 0;
    loop.plainOnly = voice.tail || reversePlay;
    int64_t start, end;
    if (voice.tail) {
        loop.mode = vWaveZoneRecord::kNoLoop;
        start = 0;
        end = left.length - guard;
    } else if (voice.repeatsRemaining != WInst::kNoRepeat) {
        loop.mode = vWaveZoneRecord::kForward;
        start = static_cast<int64_t>(voice.sliceStart) + 1;
        end = static_cast<int64_t>(voice.sliceStart) + voice.sliceLength;
    } else {
        loop.mode = LoopMode(zone.loopType);
        start = reversePlay ? zone.start : zone.loopStart + 1;
        end = zone.end;
    }
    SetBounds(start, end);
}

void vVoiceRenderer::SetBounds(int64_t start, int64_t end) {
    loop.start = std::min(start, highestBound);
    loop.end = std::min(end, highestBound);
    UpdateWindows();
}

void vVoiceRenderer::UpdateWindows() {
    loop.low = guard + vLoopBounds::kLoopElementOffset + loop.start;
    loop.high = guard + vLoopBounds::kLoopElementOffset + loop.end;
    // The guard before the data only mirrors it: a loop that goes round reads the frames it
    // would find there a loop length later, at its end.
    const bool crossFade = loop.mode == vWaveZoneRecord::kCrossFade;
    if ((loop.mode == vWaveZoneRecord::kForward || crossFade) && loop.low < guard) {
        const int64_t later = guard - loop.low;
        loop.low += later;
        loop.high += later;
    }
    loop.mapBelow = crossFade ? guard : loop.low;
    loop.fadeFrames = std::max<int64_t>(std::min({kCrossFadeFrames, loop.start, loop.end - loop.start}), 0);
    loop.fadeScale = loop.fadeFrames > 0 ? 1.0f / static_cast<float>(loop.fadeFrames) : 0.0f;
    const bool leavingSustain = zone.sustain && voice.IsReleased();
    loop.edgeWindows = !leavingSustain && voice.repeatsRemaining == WInst::kNoRepeat;
}

void vVoiceRenderer::SetTotals(float leftTotalGain, float rightTotalGain) {
    leftTotal = leftTotalGain;
    rightTotal = rightTotalGain;
    leftTarget = voice.volumeFactor * leftTotal;
    rightTarget = voice.volumeFactor * rightTotal;
}

void WInst::Render(float** outputs, int32_t n) {
    std::optional<vVoiceRenderer> renderer;
    if (!BeginRender(outputs, n, renderer)) return;
    renderer->Run();
    FinishRender(*renderer);
}

bool WInst::BeginRender(float** outputs, int32_t frames, std::optional<vVoiceRenderer>& renderer) {
    int32_t n = frames;
    if (n <= 0 || !outputs || !owner || !sample || !channel || !owner->resampler) return false;
    const uint64_t baseIncrement = static_cast<uint64_t>(incrementWhole) << 32 | incrementFraction;
    if (baseIncrement == 0) {
        // A voice that cannot move outputs nothing: silencing, it is silent already.
        if (silencing) leftGainNow = rightGainNow = 0.0f;
        return false;
    }

    // The data as the sample holds it now, or its head while the data is read; a position
    // beyond it.
    const float* leftData = std::atomic_ref<float*>(sample->leftData).load(std::memory_order_acquire);
    const vSampleHead* head = leftData ? nullptr : sample->PublishedHead();
    // The head goes only after the data is published.
    if (!leftData && !head) leftData = std::atomic_ref<float*>(sample->leftData).load(std::memory_order_acquire);
    const float* rightData = nullptr;
    int64_t length = 0;
    if (leftData) {
        rightData = std::atomic_ref<float*>(sample->rightData).load(std::memory_order_acquire);
        length = sample->header.storedLength;
    } else if (head) {
        leftData = head->leftData;
        rightData = head->rightData ? head->rightData : leftData;
        length = head->storedLength;
    }
    if (phasePosition > length || !leftData || length <= 0) {
        flags |= kEnded;
        channel->EndVoice(this);
        phasePosition = 0;
        return false;
    }

    // Pitch: the six offsets, in engine units.
    const float curvePitch =
        (curveFlags & CurveBit(kPitchSlot)) ? CursorValue(*owner, *this, kPitchSlot) * FreqShiftScale(*this) : 0.0f;
    const float pitch = channel->pitchOffset + pitchOffset + pitchStepper.value + channel->pitchStepper.value +
                        curvePitch + owner->pitchShift;
    const bool modulated = channel->pitchOffset != 0.0f || pitchOffset != 0.0f || pitchStepper.value != 0.0f ||
                           channel->pitchStepper.value != 0.0f || curvePitch != 0.0f || owner->pitchShift != 0.0f;

    const vKernel& kernel = owner->resampler->Kernel();
    const int64_t guard = sample->guardCount;
    const int64_t half = kernel.taps / 2;
    vReadGeometry geometry;
    geometry.data = leftData;
    geometry.length = length;
    geometry.origin = guard - half - 1;
    geometry.kernel = kernel;

    // Outputs: the pair of the instrument's output index, held inside the 32 buffers.
    const int32_t pair = std::clamp<int32_t>(outputIndex, 0, vSampler::kOutputCount - 2);
    float* outLeft = outputs[pair];
    float* outRight = outputs[pair + 1];
    if (!outLeft || !outRight) return false;

    if (startDelay < 0) startDelay = 0;  // never before the slice
    const int32_t delayBefore = startDelay;
    if (startDelay > n) {
        startDelay -= n;
        return false;
    }
    n -= startDelay;
    outLeft += startDelay;
    outRight += startDelay;
    startDelay = 0;

    renderer.emplace(*this, geometry, sample->header.channels > 1 ? rightData : nullptr, outLeft, outRight, n);
    renderer->increment = modulated ? ModulatedIncrement(*this, pitch, baseIncrement) : baseIncrement;
    renderer->guard = guard;
    if (!zone) zone = sample->FindZone(0);
    renderer->ReadZone(zone);
    // No bound beyond the last position whose window ends inside the trailing guard.
    renderer->SetRegion(std::min(length - guard - half, geometry.SafeHigh()));

    // Curve factors.
    const float volume = (curveFlags & CurveBit(kVolumeSlot)) ? CursorValue(*owner, *this, kVolumeSlot) : 1.0f;
    float leftFactor = volume;
    float rightFactor = volume;
    if (curveFlags & CurveBit(kPanSlot)) {
        const float pan = CursorValue(*owner, *this, kPanSlot);
        if (pan > kCentrePan) leftFactor = volume * (1.0f - pan) * kPanLawScale;
        else if (pan < kCentrePan) rightFactor = pan * volume * kPanLawScale;
    }

    // Filter parameters.
    const bool cutoffCurve = (curveFlags & CurveBit(kCutoffSlot)) != 0;
    const bool resonanceCurve = (curveFlags & CurveBit(kResonanceSlot)) != 0;
    if (cutoffCurve) cutoff = CursorValue(*owner, *this, kCutoffSlot);
    if (resonanceCurve) resonance = CursorValue(*owner, *this, kResonanceSlot);
    if ((cutoffCurve || resonanceCurve) && filterCoefficients && filterCoefficientsArgument)
        UpdateFilterCoefficients(*this);

    // Gains of voice, channel, plug-in and curves; a silencing voice falls to 0.
    const bool fallingSilent = silencing != 0;
    renderer->fallingSilent = fallingSilent;
    if (fallingSilent) [[unlikely]] {
        renderer->SetTotals(0.0f, 0.0f);
    } else {
        renderer->SetTotals(leftGain * channel->leftGain * owner->masterGain * leftFactor,
                            rightGain * channel->rightGain * owner->masterGain * rightFactor);
    }
    if (!head) return true;
    switch (FitToHead(*head, *renderer)) {
        case kFits: return true;
        case kWaited:
            renderer.reset();
            startDelay = delayBefore;
            return BeginRender(outputs, frames, renderer);
        default:
            // Held where it is until the frames are there; a released voice ends as a note
            // waiting for its data would.
            renderer.reset();
            startDelay = delayBefore;
            if (IsReleased() || silencing) {
                flags |= kEnded;
                channel->EndVoice(this);
            }
            return false;
    }
}

WInst::vHeadFit WInst::FitToHead(const vSampleHead& head, vVoiceRenderer& renderer) {
    const int64_t ready = head.Ready();
    const int64_t n = renderer.remaining;
    const auto plays = [&] {
        if (dataHold == kHeld || dataHold == kFading) {
            // Its gains rise again from where they are.
            dataHold = kRising;
            SetHoldSlew(renderer.leftTarget, renderer.rightTarget);
        }
        return kFits;
    };
    // A head that holds the whole data plays as the data does.
    if (ready >= head.storedLength) return plays();
    if (owner->MayWaitForReads()) {
        // Ahead of real time a call renders as from the whole data: it waits for what it reads.
        const int64_t need = renderer.HighestRead(n);
        if (need < ready) return plays();
        if (owner->AwaitRead(*sample, need)) return kWaited;
        // The wait gave up: as in real time.
    }
    const int64_t reach = renderer.HighestRead(n + 2 * kHoldFadeSamples);
    if (reach < ready) return plays();
    if (owner->readHoldSeen) owner->readHoldSeen(owner->readHoldContext, reach, ready);
    if (dataHold == kHeld) return kHolds;
    // Its gains fall to 0 over what is read, then it holds.
    if (dataHold != kFading) {
        dataHold = kFading;
        SetHoldSlew(leftGainNow, rightGainNow);
    }
    const int64_t fall = std::min<int64_t>(n, kHoldFadeSamples);
    if (renderer.HighestRead(fall) < ready) {
        renderer.remaining = static_cast<int32_t>(fall);
        renderer.SetTotals(0.0f, 0.0f);
        return kFits;
    }
    // No room left (its pitch rose at once): it stops where it is.
    leftGainNow = rightGainNow = 0.0f;
    dataHold = kHeld;
    return kHolds;
}

void WInst::SetHoldSlew(float left, float right) {
    const auto step = [](float gain) {
        return std::max(kGainSlewStep, std::fabs(gain) / static_cast<float>(kHoldFadeSamples));
    };
    leftSlewStep = step(left);
    rightSlewStep = step(right);
    leftSlewing = rightSlewing = 1;
}

void WInst::FinishRender(const vVoiceRenderer& renderer) {
    phasePosition = static_cast<uint32_t>(renderer.phase >> 32);
    phaseFraction = static_cast<uint32_t>(renderer.phase);
    leftGainNow = renderer.leftGain;
    rightGainNow = renderer.rightGain;
    if (dataHold == kFading && OutputSilent()) {
        dataHold = kHeld;
    } else if (dataHold == kRising && !renderer.Slewing()) {
        dataHold = kPlaying;
        leftSlewStep = rightSlewStep = kGainSlewStep;
    }
    if (renderer.fallingSilent) [[unlikely]] {
        if (OutputSilent() && !free) {
            flags |= kEnded;
            channel->EndVoice(this);
        }
    }
}
