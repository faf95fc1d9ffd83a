// The voice pool: handing voices out and back, the list of active voices, ending and
// releasing voices, and the voices' curve cursors.
#include "instruments/live_edit/whole_field.h"
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"

#include <algorithm>
#include <cmath>

namespace {

// A voice whose volume envelope has finished below this level is silent.
constexpr float kSilentLevel = 0.00001f;

int32_t PoolSize(const ObjArray<WInst>& voices) { return std::min(voices.count, vSampConfig::kVoiceCount); }

// The profile a voice plays: its own slot, else the instrument's default; null for none.
vInstr::vProf* VoiceProfile(const WInst& voice) {
    vInstr* instr = voice.sample ? voice.sample->owner : nullptr;
    if (!instr) return nullptr;
    if (vInstr::vProf* profile = instr->GetProfile(voice.profileIndex)) return profile;
    return instr->GetProfile(ReadWhole(instr->header.defaultProfile));
}

// The start zone of a cursor at key down: the sustain zone when the curve holds one,
// else its loop zone, else the whole curve.
int32_t StartZone(const vParamCurve* curve) {
    if (!curve) return vParamCurve::kWholeZone;
    const auto enabled = [curve](int32_t id) {
        const vCZone* zone = curve->GetZone(id);
        return zone && ReadWhole(zone->record.enabled) != 0;
    };
    const uint8_t flags = ReadWhole(curve->record.flags);
    if ((flags & vCurveRecord::kSustain) && enabled(vParamCurve::kSustainZone))
        return vParamCurve::kSustainZone;
    if ((flags & vCurveRecord::kLoop) && enabled(vParamCurve::kLoopZone))
        return vParamCurve::kLoopZone;
    return vParamCurve::kWholeZone;
}

}  // namespace

WInst* vSampConfig::FindFreeVoice() {
    const int32_t size = PoolSize(voices);
    WInst* found = nullptr;
    for (int32_t& hint : freeSlotHints) {
        if (hint >= voiceHighWater) continue;
        WInst& voice = voices.data[hint];
        hint = kNoFreeSlot;
        if (voice.free) {
            found = &voice;
            break;
        }
    }
    if (!found && voiceHighWater < size) found = &voices.data[voiceHighWater++];
    if (!found)
        for (int32_t i = 0; i < size && !found; ++i)
            if (voices.data[i].free) found = &voices.data[i];
    if (found) found->free = 0;
    return found;
}

void vSampConfig::ReleaseVoiceSlot(int32_t index) {
    if (index < 0 || index >= PoolSize(voices)) return;
    WInst& voice = voices.data[index];
    // The closures are bound to the hub, which the last instance destroys first.
    vLibJoiner* hub = GetLibJoiner();
    if (onVoiceUnwatched && hub && onVoiceUnwatched.object == hub && voice.sample &&
        voice.sample->owner == hub->watchedInstr.load())
        onVoiceUnwatched(&voice);
    voice.free = 1;
    if (index == voiceHighWater - 1) {
        while (voiceHighWater > 0 && voices.data[voiceHighWater - 1].free) --voiceHighWater;
        for (int32_t& hint : freeSlotHints)
            if (hint >= voiceHighWater) hint = kNoFreeSlot;
        return;
    }
    for (int32_t& hint : freeSlotHints) {
        if (hint == kNoFreeSlot) {
            hint = index;
            return;
        }
    }
}

void vSampConfig::SetVoiceKeyState(int32_t index, int32_t state) {
    if (index < 0 || index >= PoolSize(voices)) return;
    for (ObjArray<vCurveInst>& cursors : curveInsts) {
        if (index >= cursors.count) continue;
        vCurveInst& cursor = cursors.data[index];
        if (state == kKeyDown) {
            cursor.JumpToZone(StartZone(cursor.curve), 1.0f, vCurveInst::kNoChangeLimit);
            cursor.released = 0;
        } else if (state == kKeyUp) {
            cursor.released = 1;
        }
    }
}

void vSampConfig::BindVoiceCurves(int32_t index, vInstr* instr, int32_t profileIndex) {
    if (index < 0 || index >= PoolSize(voices)) return;
    vInstr::vProf* profile = instr ? instr->GetProfile(profileIndex) : nullptr;
    if (!profile && instr) profile = instr->GetProfile(ReadWhole(instr->header.defaultProfile));
    for (int32_t slot = 0; slot < kCurveKindCount; ++slot) {
        if (index >= curveInsts[slot].count) continue;
        curveInsts[slot].data[index].Init(profile ? profile->curves[slot].get() : nullptr);
    }
    SetVoiceCurveSteps(index);
}

void vSampConfig::SetVoiceCurveSteps(int32_t index) {
    for (ObjArray<vCurveInst>& cursors : curveInsts) {
        if (index < 0 || index >= cursors.count) continue;
        vCurveInst& cursor = cursors.data[index];
        const float beatLength = cursor.curve ? ReadWhole(cursor.curve->record.tempoLock) : 0.0f;
        const bool locked = beatLength != 0.0f && std::isfinite(beatLength) && beatSeconds > 0.0f;
        cursor.step = cursor.baseStep = locked ? tickSeconds * beatLength / beatSeconds : tickSeconds;
    }
}

void vSampConfig::EvaluateVoiceCurves(int32_t index) {
    for (ObjArray<vCurveInst>& cursors : curveInsts)
        if (index >= 0 && index < cursors.count) cursors.data[index].Evaluate();
}

int32_t vSampler::AllocVoice(vSample* sample) {
    WInst* voice = FindFreeVoice();
    if (!voice) return -1;
    // A voice of this pool is this instance's for ever: written once, before the voice can be
    // watched, since the hub's worker reads it when an instance closes.
    if (voice->owner != this) voice->owner = this;
    voice->sample = sample;
    voice->instr = sample ? sample->owner : nullptr;
    if (voice->instr) voice->instr->reach.Mark();
    voice->serial = ++voiceSerials;
    return voice->poolIndex;
}

void vSampler::RebuildActiveVoices() {
    voiceListDirty = 0;
    // Voices the user-interface thread ended are free but still below the bound: the
    // bound comes down past them here, where only the audio thread changes the pool.
    while (voiceHighWater > 0 && voices.data[voiceHighWater - 1].free) --voiceHighWater;
    for (int32_t& hint : freeSlotHints)
        if (hint >= voiceHighWater) hint = kNoFreeSlot;
    int32_t count = 0;
    const int32_t bound = std::min(voiceHighWater, activeVoices.count);
    for (int32_t i = 0; i < bound; ++i)
        if (!voices.data[i].free) activeVoices.data[count++] = &voices.data[i];
    activeVoiceCount = count;
}

void vSampler::Tick() {
    const int32_t count = activeVoiceCount;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        if (voice->free) continue;
        bool dueToEnd = false;
        if (const uint32_t curveFlags = voice->curveFlags) {
            const int32_t index = voice->poolIndex;
            for (int32_t slot = 0; slot < kCurveKindCount; ++slot) {
                if (!(curveFlags >> slot & 1u) || index >= curveInsts[slot].count) continue;
                curveInsts[slot].data[index].Step();
            }
            if (curveFlags & 1u) {
                const vCurveInst& volume = curveInsts[0].data[index];
                dueToEnd = volume.finished && volume.value < kSilentLevel;
            }
        }
        voice->AdvanceRamps();
        // The envelope has ended: the output follows it down, and the voice ends once that
        // is silent (here, or in the renderer as soon as its gains reach 0).
        if (dueToEnd || (voice->fade1EndsObject && voice->fade1Position < kSilentLevel)) {
            voice->Silence();
            if (voice->OutputSilent() && voice->channel) voice->channel->EndVoice(voice);
        }
    }
    for (int32_t c = 0; c < channels.count; ++c) channels.data[c].AdvanceRamps();
}

// The key-up of a voice: fade 1 falls to silence over the release time (the profile's
// note fade, else the channel's release time), which then ends the voice, and the
// curve cursors leave their sustain zones.
static void KeyUp(vSampler& sampler, WInst& voice) {
    const vInstr::vProf* profile = VoiceProfile(voice);
    float seconds = profile ? ReadWhole(profile->record.noteFade) : 0.0f;
    if (!std::isfinite(seconds) || seconds == 0.0f) seconds = voice.channel ? voice.channel->releaseTime : 0.0f;
    voice.StartFadeOut(static_cast<float>(seconds / sampler.tickSeconds));
    voice.fade1EndsObject = 1;
    sampler.SetVoiceKeyState(voice.poolIndex, vSampConfig::kKeyUp);
}

void vSampler::ReleaseVoice(WInst* voice, int32_t tag) {
    if (!voice || voice->free) return;
    if (vWChanel* channel = voice->channel) channel->voiceSlots.data[vWChanel::SlotOf(tag)] = voice;
    voice->flags |= vWObject::kReleased;
    KeyUp(*this, *voice);
    for (int32_t i = 0; i < voice->chordCount && i < WInst::kMaxChordVoices; ++i) {
        if (WInst* chordVoice = voice->ChordVoice(i)) {
            chordVoice->flags |= vWObject::kReleased;
            KeyUp(*this, *chordVoice);
        }
    }
    for (int32_t i = 0; i < voice->layerCount && i < WInst::kMaxLayerVoices; ++i) {
        if (WInst* layer = voice->LayerVoice(i)) {
            layer->flags |= vWObject::kReleased;
            KeyUp(*this, *layer);
        }
    }
    voice->chordCount = 0;
    voice->layerCount = 0;
}

void vSampler::ReleaseChannelVoices(vWChanel* channel) {
    if (channel) DropWaitingNotes(channel, -1, -1);
    else DropWaitingNotes(nullptr);
    if (voiceListDirty) RebuildActiveVoices();
    const int32_t count = activeVoiceCount;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = activeVoices.data[i];
        if (voice->free || (channel && voice->channel != channel)) continue;
        voice->flags |= vWObject::kReleased;
        KeyUp(*this, *voice);
    }
    for (int32_t c = 0; c < channels.count; ++c) {
        vWChanel& each = channels.data[c];
        if (channel && &each != channel) continue;
        each.lastKey = -1;
        each.lastVelocity = -1;
    }
}

void vSampler::ResetChannels() {
    for (int32_t c = 0; c < channels.count; ++c) channels.data[c].ResetControllers();
}

void vSampler::ReleaseVoicesOfAllInstances() {
    releaseAllSeen = vLibJoiner::ReleaseAllVoices();
    ReleaseChannelVoices(nullptr);
}

void vSampler::ResetChannelsOfAllInstances() {
    resetAllSeen = vLibJoiner::ResetAllChannels();
    ResetChannels();
}

void vSampler::TakeProcessRequests() {
    const uint32_t release = vLibJoiner::releaseAllRequests.load(std::memory_order_acquire);
    if (release != releaseAllSeen) {
        releaseAllSeen = release;
        ReleaseChannelVoices(nullptr);
    }
    const uint32_t reset = vLibJoiner::resetAllRequests.load(std::memory_order_acquire);
    if (reset != resetAllSeen) {
        resetAllSeen = reset;
        ResetChannels();
    }
}
