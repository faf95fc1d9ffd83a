#pragma once
// vWChanel: one of the plug-in object's 16 MIDI channels. It holds the controller state
// that new notes inherit, its own mix state (vWObject) that scales every voice of the
// channel, the newest voice of each tag, and the tracker commands the host sent.
//
// The channels are written by the audio thread (event intake, effect ticks); the host's
// parameter calls write their pans from other threads.
#include "engine/wobject.h"
#include "foundation/varray.h"

#include <cstdint>

struct vChordInfo;

struct vWChanel : vWObject {
    // Voice slots by tag (0..8); the array grows for higher tags.
    static constexpr int32_t kVoiceSlots = 9;
    // Tracker command codes 0..31, one stored word each.
    static constexpr int32_t kCommandCodes = 32;
    // A profile choice at or above this takes the instrument's default profile.
    static constexpr int32_t kDefaultProfileChoice = 36;

    // The mix state's defaults, 9 empty voice slots, the controller defaults; no commands.
    vWChanel();

    // The controller defaults (also CC121 and immediate command 3). Bank, program, the
    // gain ramp and the pan offset stay; the fades go to full level once the channel has
    // an owner. Audio thread, or construction; allocates nothing.
    void ResetControllers();

    int32_t number = 0;             // 0..15
    int32_t effectStamp = 0;        // block counter of the block whose effect tick runs
    int32_t bank = 0;
    int32_t program = 0;            // 0..127
    float volume = 1.0f;            // multiplies the velocity of new notes (CC7)
    float channelPan = 0.5f;        // pan base of new notes
    float notePan = 0.5f;           // scratch value of note on
    float releaseTime = 0.1f;       // seconds, when the profile gives no note fade
    float portamento = 0.0f;        // 0..1
    int32_t profileChoice = kDefaultProfileChoice;
    uint8_t noteOffHold = 0;        // note-offs ignored until the effect tick
    vArray<WInst*> voiceSlots;      // newest voice started with each tag
    uint32_t commandMask = 0;       // bit n: command n arrived since the last effect tick
    uint32_t commands[kCommandCodes] = {};  // last stored word of each code
    const vChordInfo* currentChord = nullptr;
    int32_t lastKey = -1;           // mapped key of the last note on
    int32_t lastVelocity = -1;
};
