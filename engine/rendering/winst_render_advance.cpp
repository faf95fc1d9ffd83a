// Advancing a voice's position: backwards to the region's start, forwards through the
// loops, and at the end of a region on into the next zone, zone 0, the tail or the end.
#include "engine/host_interface/tolvsampler.h"
#include "engine/voices/wchanel.h"
#include "winst_render.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_zone.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A chained zone keeps the position when it lies within this many frames of its start.
constexpr int64_t kZoneJoinFrames = 100;
// A repeat that leaves less volume than this releases the voice instead.
constexpr float kRepeatSilence = 0.01f;

// Truncates towards zero, kept inside int32 (0 for a value that is not a number).
int32_t TruncatedTicks(double value) {
    if (!(value == value)) return 0;
    if (value >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

void vVoiceRenderer::EndVoice() {
    voice.flags |= vWObject::kEnded;
    voice.channel->EndVoice(&voice);
}

bool vVoiceRenderer::Advance() {
    if (backwards) {
        phase -= increment;
        const int64_t p = Position();
        if (loop.start < p && p <= loop.end) return true;
        if (voice.endAtStart) {
            EndVoice();
            return false;
        }
        voice.flags ^= vWObject::kMovingBackwards;
        backwards = false;
        SetPosition(loop.start);
        return true;
    }

    phase += increment;
    int64_t p = Position();
    if (p <= loop.end) return true;

    const bool leavingSustain = zone.sustain && voice.IsReleased();
    if (loop.mode == vWaveZoneRecord::kNoLoop || !zone.loopEnabled || leavingSustain) {
        // The region has ended.
        vWaveZone* next = zone.nextId != vWaveZoneRecord::kNoZone ? voice.sample->FindZone(zone.nextId) : nullptr;
        if (next) {
            voice.zone = next;
            ReadZone(next);
            if (std::llabs(p - zone.start) > kZoneJoinFrames) SetPosition(zone.start);
            SetBounds(zone.loopStart + 1, zone.end);
            return true;
        }
        if (!zone.sustain || voice.tail) {
            EndVoice();
            return false;
        }
        vWaveZone* first = voice.sample->FindZone(0);
        if (voice.zone == first) {
            // Zone 0 itself was the released sustain zone: play on to the end of the data.
            voice.tail = 1;
            loop.mode = vWaveZoneRecord::kNoLoop;
            loop.plainOnly = true;
            SetBounds(0, left.length - guard);
            return true;
        }
        if (!first) {
            EndVoice();
            return false;
        }
        // Into zone 0, whose bounds take effect from the next call.
        voice.zone = first;
        ReadZone(first);
        loop.mode = vWaveZoneRecord::kForward;
        UpdateWindows();
    }

    if (loop.mode == vWaveZoneRecord::kPingPong) {
        voice.flags ^= vWObject::kMovingBackwards;
        backwards = true;
        SetPosition(loop.end - 1);
        return true;
    }
    p = loop.start + (p - loop.end - 1);
    if (p > loop.end) p = loop.start;
    SetPosition(p);
    if (voice.repeatsRemaining != WInst::kNoRepeat) Repeat();
    return true;
}

void vVoiceRenderer::Repeat() {
    if (voice.repeatsRemaining > 0) --voice.repeatsRemaining;
    phase &= ~0xFFFFFFFFull;
    voice.fade2Position = voice.FullFade();
    if (voice.repeatsRemaining > 0) {
        // Fade 2 fades this repeat out over its last 0.15 s.
        const double rate = voice.rateAtKey;
        const double tick = voice.owner->tickSeconds;
        const int64_t span = loop.end - loop.start;
        const int64_t fadeFrames = std::min(static_cast<int64_t>(std::trunc(rate * kRepeatFadeSeconds)), span);
        voice.fade2Delay = TruncatedTicks((static_cast<double>(span - fadeFrames) / rate) / tick);
        voice.fade2Target = 0.0f;
        voice.fade2Step = static_cast<float>(-voice.fade2Position / ((static_cast<double>(fadeFrames) / rate) / tick));
    }
    const float previousFactor = voice.volumeFactor;
    voice.ApplyRetriggerVolume(voice.repeatVolumeCode);
    voice.UpdateGains();
    leftTarget = voice.volumeFactor * leftTotal;
    rightTarget = voice.volumeFactor * rightTotal;
    if (voice.volumeFactor < kRepeatSilence) {
        voice.volumeFactor = previousFactor;
        voice.flags |= vWObject::kReleased;
        voice.owner->SetVoiceKeyState(voice.poolIndex, vSampConfig::kKeyUp);
        voice.repeatsRemaining = 0;
    }
    if (voice.repeatsRemaining == 0) {
        loop.mode = LoopMode(zone.loopType);
        voice.repeatsRemaining = WInst::kNoRepeat;
        SetBounds(zone.loopStart + 1, zone.end + (loop.mode != vWaveZoneRecord::kNoLoop ? 1 : 0));
        return;
    }
    UpdateWindows();
}
