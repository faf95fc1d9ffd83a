/*
 * Puts a MIDI channel into its starting state: the constructor empties the voice slots, then runs
 * the same controller reset that later calls use.
 */
#include "engine/wchanel.h"

vWChanel::vWChanel() {
    voiceSlots.Resize(kVoiceSlots);
    for (int32_t tag = 0; tag < kVoiceSlots; ++tag) voiceSlots.data[tag] = nullptr;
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
    // FullFade() is 0 without an owner, so the fades wait for a reset after one is set.
    if (!owner) return;
    fade1Position = fade1Target = fade2Position = fade2Target = FullFade();
    fade1Step = fade2Step = 0.0f;
    fade2Delay = 0;
    UpdateGains();
}
