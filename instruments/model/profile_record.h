#pragma once
// The profile record: the 60-byte record at the head of every stored profile. Held field
// by field as stored; reserved and uninterpreted fields are carried through.
#include "platform/vcl/core/ansi_string.h"

#include <cstddef>
#include <cstdint>

struct vProfRecord {
    static constexpr uint16_t kSize = 60;
    static constexpr uint8_t kNoIndex = 255;
    static constexpr uint8_t kRandomPanOff = 255;
    static constexpr int32_t kNameLength = 8;  // the field holds 8 characters and a zero
    // Filter kinds of the voices.
    static constexpr uint8_t kTwoPole = 0;
    static constexpr uint8_t kLadder = 1;
    // The ranges of the profile panel's knobs.
    static constexpr float kLongestGlide = 127.0f;
    static constexpr float kWidestPanOffset = 0.5f;
    static constexpr float kShortestFade = 0.02f;
    static constexpr float kLongestFade = 8.0f;
    static constexpr float kLeastShiftScale = 0.0125f;
    static constexpr float kGreatestShiftScale = 16.0f;

    // Brings the numbers a file gives into what the profile is played and saved with: a
    // value that is no number takes the creation value, an infinity the bound of its sign
    // of the knob that sets it (glide 0..127, pan offset -0.5..0.5, pan scale 0..1, note
    // fade 0.02..8, pitch shift scale 0.0125..16). Finite values are kept as stored: the
    // voices hold each to what they play (a note fade of 0 means the channel's release).
    void KeepInRange();

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    // Takes the stored image's fields after its size field, as far as length reaches.
    void ReadFrom(const uint8_t* bytes, size_t length);

    // The name up to its first zero byte, at most 9 bytes of a stored field.
    AnsiString GetName() const;
    // At most 8 bytes of the text, zero-padded; an empty text gives "Untitled".
    void SetName(const AnsiString& text);

    uint16_t size = kSize;
    uint8_t index = kNoIndex;  // 0..35 when placed in the profile table
    char name[kNameLength + 1] = {};
    float glideSpeed = 0.0f;
    uint8_t reserved16[4] = {};
    float word20 = 0.5f;                // not interpreted
    uint8_t randomPan = kRandomPanOff;  // else the position in the random pan table
    uint8_t reserved25[3] = {};
    float randomPanOffset = 0.0f;
    float randomPanScale = 1.0f;
    uint8_t keyBasedPan = 1;
    uint8_t reserved37[7] = {};
    uint32_t curveFlags = 0;  // bits 0..4 enable the volume, pan, pitch, cutoff and resonance curves
    uint8_t filterKind = kTwoPole;
    uint8_t reserved49[3] = {};
    float noteFade = 0.2f;
    float freqShiftScale = 1.0f;
};
