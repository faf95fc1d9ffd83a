#pragma once
// vWChanel: one of the plug-in object's 16 MIDI channels. It holds the controller state
// that new notes inherit, its own mix state (vWObject) that scales every voice of the
// channel, the newest voice of each tag, and the tracker commands the host sent.
//
// The channels are written by the audio thread (event intake, effect ticks); the host's
// parameter calls write their pans from other threads.
#include "wobject.h"
#include "foundation/varray.h"

#include <cstdint>

struct vChordInfo;
struct WInst;

struct vWChanel : vWObject {
    // Voice slots by tag: 0..8 for notes, 10 for the base tone. The array is sized once
    // for every tag a voice can carry; a tag outside 0..kLastTag is taken as 0.
    static constexpr int32_t kVoiceSlots = 9;
    static constexpr int32_t kBaseToneTag = 10;
    static constexpr int32_t kLastTag = kBaseToneTag;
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

    // A controller change (value clamped to 0..127). Audio thread; allocates nothing.
    void Controller(int32_t number, int32_t value);
    // Stores one command word of the host's event 129 and marks its code; code 30 runs at
    // once. A code above 31 is ignored. Audio thread.
    void StoreCommand(uint32_t word);
    bool IsPending(int32_t code) const { return (commandMask >> code & 1u) != 0; }
    void ClearPending(int32_t code) { commandMask &= ~(1u << code); }
    // The parameters x (byte 2) and y (byte 3) of the stored word of a code.
    int32_t CommandX(int32_t code) const { return static_cast<int32_t>(commands[code] >> 16 & 0xFF); }
    int32_t CommandY(int32_t code) const { return static_cast<int32_t>(commands[code] >> 24 & 0xFF); }
    // The immediate command (code 30) with its x. Audio thread.
    void RunImmediateCommand(int32_t x);
    // The once-per-block work of a channel that received commands (effect_commands.cpp):
    // the pending codes on the newest voice of each occupied tag (with its chord and
    // layer voices) and on the channel, the channel's gains, then the mask cleared, the
    // note pan reset and the note-off hold released. Audio thread; allocates nothing.
    void EffectTick();
    void ApplyCommandsToTag(uint32_t mask, int32_t tag);
    void ApplyVoiceCommands(WInst& voice, uint32_t mask);
    void ApplyChannelCommands(uint32_t mask);
    // Code 31: a pitch glide over one beat (x or y alone) or the vibrato on form x - 1.
    void PitchCommand(int32_t x, int32_t y);
    // Pan command (code 3) on the channel, or on the voice's gain stepper.
    void ApplyPanCommand(WInst* voice, int32_t x, int32_t y);

    // Ends a voice at once: it goes back to the pool, its slot forgets it and the active
    // list is rebuilt before its next use. A voice already free is left alone. Audio
    // thread (renderer, tick, note handling); allocates nothing.
    void EndVoice(WInst* voice);
    // Among the active voices of this channel with that tag that lead their note (no
    // layer parent), optionally not released: the one started last; null when none.
    WInst* FindNewestVoice(int32_t tag, bool skipReleased);
    // The slot index of a tag: tags outside 0..kLastTag use slot 0.
    static int32_t SlotOf(int32_t tag) { return tag >= 0 && tag <= kLastTag ? tag : 0; }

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
    vArray<WInst*> voiceSlots;      // newest voice started with each tag, kLastTag + 1 entries
    uint32_t commandMask = 0;       // bit n: command n arrived since the last effect tick
    uint32_t commands[kCommandCodes] = {};  // last stored word of each code
    const vChordInfo* currentChord = nullptr;
    int32_t lastKey = -1;           // mapped key of the last note on
    int32_t lastVelocity = -1;
};
