/*
 * Keeps the playing state of one channel and changes it on controllers and command words. Changes
 * that need the channel's effects to run stamp it with the sampler's block counter, which the
 * sampler compares when it does the block's event work. Releases and resets that reach beyond the
 * channel go through the owner, as does the pool slot of a voice that EndVoice ends; without an
 * owner these steps are skipped.
 */
#include "wchanel.h"
#include "pan_command_range.h"

#include "engine/host_interface/tolvsampler.h"
#include "instruments/model/instr_library.h"

#include <algorithm>

namespace {

// Command codes with a meaning on the channel itself.
constexpr int32_t kImmediateCode = 30;
// Codes stored even when both parameters are zero (no parameter memory).
constexpr bool AlwaysStores(int32_t code) { return code == 2 || code == 4 || code == 12 || code == 29; }

// Immediate command parameters.
constexpr int32_t kReleaseChannel = 1;
constexpr int32_t kReleaseEveryInstance = 2;
constexpr int32_t kResetChannel = 3;
constexpr int32_t kResetEveryInstance = 4;
constexpr int32_t kHoldNoteOffs = 5;

// The pan glide of CC10 reaches its target in this time.
constexpr double kPanGlideSeconds = 0.01;

}  // namespace

vWChanel::vWChanel() {
    voiceSlots.Resize(kLastTag + 1);
    for (int32_t tag = 0; tag <= kLastTag; ++tag) voiceSlots.data[tag] = nullptr;
    ResetControllers();
}

void vWChanel::ResetControllers() {
    lastKey = -1;
    lastVelocity = -1;
    profileChoice = kDefaultProfileChoice;
    releaseTime = 0.1f;
    portamento = 0.0f;
    pan = channelPan = notePan = panTarget = 0.5f;
    gain = volume = 1.0f;
    pitchOffset = 0.0f;
    panStep = 0.0f;
    volumeOffset = volumeOffsetStep = volumeOffsetTarget = 0.0f;
    RewindFormStepper(gainStepper);
    RewindFormStepper(panStepper);
    RewindFormStepper(pitchStepper);
    if (!owner) return;
    fade1Position = fade1Target = fade2Position = fade2Target = FullFade();
    fade1Step = fade2Step = 0.0f;
    fade2Delay = 0;
    UpdateGains();
}

void vWChanel::Controller(int32_t number, int32_t value) {
    const int32_t v = std::clamp(value, 0, 127);
    switch (number) {
    case 1:  // modulation: vibrato on the pitch stepper
        StartVibrato(0, v / 127);
        if (owner) effectStamp = owner->blockCounter;
        break;
    case 2:
        // The controller counts from 1: value 1 picks index 0, and value 0 gives -1.
        profileChoice = v - 1;
        break;
    case 5:
        portamento = static_cast<float>(v) / 127.0f;
        break;
    case 7:
        // 63 is unity gain; 127 gives about 2.02.
        volume = static_cast<float>(v) / 63.0f;
        break;
    case 10: {  // pan glide
        if (!owner) break;
        const float target = static_cast<float>(v) / 127.0f;
        // The step spreads the remaining distance over the ticks: with ticks of 2.5 ms that makes
        // 4, and a glide from 0.5 to 1.0 moves 0.125 at each.
        const double ticks = kPanGlideSeconds / owner->tickSeconds;
        SetPanRamp(target, static_cast<float>((target - pan) / ticks));
        effectStamp = owner->blockCounter;
        break;
    }
    case 32: {  // bank select
        const vInstrLibrary* library = owner ? owner->activeLibrary.load() : nullptr;
        // A bank the library does not have leaves the current one in place.
        if (library && v < library->GetBankCount()) bank = v;
        break;
    }
    case 72:  // release time
        // From 0.02 seconds at value 0 to about 7.94 at 127.
        releaseTime = 0.02f + static_cast<float>(v) * 7.98f / 128.0f;
        break;
    case 121:
        ResetControllers();
        if (owner) effectStamp = owner->blockCounter;
        break;
    case 123:  // all notes off
        if (owner) owner->ReleaseChannelVoices(this);
        break;
    default:
        break;
    }
}

void vWChanel::StoreCommand(uint32_t word) {
    const int32_t code = static_cast<int32_t>(word & 0xFF);
    // Codes beyond the table are dropped before they index it or shift the mask.
    if (code >= kCommandCodes) return;
    // The parameters are the upper 16 bits. When both are zero the stored word stays, so the
    // command keeps its last parameters; its mask bit is set either way.
    if ((word >> 16) != 0 || AlwaysStores(code)) commands[code] = word;
    commandMask |= 1u << code;
    if (code == kImmediateCode) RunImmediateCommand(CommandX(kImmediateCode));
}

void vWChanel::RunImmediateCommand(int32_t x) {
    switch (x) {
    case kReleaseChannel:
        if (owner) owner->ReleaseChannelVoices(this);
        break;
    case kReleaseEveryInstance:
        // Other instances see the request in TakeProcessRequests; this one releases its voices
        // now.
        if (owner) owner->ReleaseVoicesOfAllInstances();
        break;
    case kResetChannel:
        ResetControllers();
        break;
    case kResetEveryInstance:
        if (owner) owner->ResetChannelsOfAllInstances();
        break;
    case kHoldNoteOffs:
        noteOffHold = 1;
        if (owner) effectStamp = owner->blockCounter;
        break;
    default:
        break;
    }
}

// One parameter alone sets the pan: y equal to kPanCommandRange gives 1.0, x equal to it gives
// 0.0. Both together start a tremolo on the voice, and both zero change nothing.
void vWChanel::ApplyPanCommand(WInst* voice, int32_t x, int32_t y) {
    if (y != 0 && x == 0) {
        channelPan = (static_cast<float>(y) / kPanCommandRange + 1.0f) / 2.0f;
    } else if (y == 0 && x != 0) {
        channelPan = (1.0f - static_cast<float>(x) / kPanCommandRange) / 2.0f;
    } else if (voice && x != 0) {
        voice->StartTremolo(x, y);
    }
}

void vWChanel::EndVoice(WInst* voice) {
    if (!voice || voice->free) return;
    voice->free = 1;
    WInst*& slot = voiceSlots.data[SlotOf(voice->tag)];
    // A newer note may have taken the tag's slot; its entry must then stay.
    if (slot == voice) slot = nullptr;
    if (!owner) return;
    owner->ReleaseVoiceSlot(voice->poolIndex);
    owner->voiceListDirty = 1;
}

// startStamp is a block count, so voices started in one block tie and the first in the list wins.
// Layers are passed over, since they are reached through their parent voice.
WInst* vWChanel::FindNewestVoice(int32_t tag, bool skipReleased) {
    if (!owner) return nullptr;
    if (owner->voiceListDirty) owner->RebuildActiveVoices();
    WInst* newest = nullptr;
    const int32_t count = owner->activeVoiceCount;
    for (int32_t i = 0; i < count; ++i) {
        WInst* voice = owner->activeVoices.data[i];
        if (voice->free || voice->channel != this || voice->tag != tag || voice->layerParent) continue;
        if (skipReleased && voice->IsReleased()) continue;
        if (!newest || voice->startStamp > newest->startStamp) newest = voice;
    }
    return newest;
}
