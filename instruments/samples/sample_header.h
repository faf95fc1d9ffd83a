#pragma once
// The sample header: the 88-byte record at the head of every stored sample. Held field
// by field as stored; reserved fields are carried through.
#include "platform/vcl/core/ansi_string.h"

#include <cstddef>
#include <cstdint>

struct vSampleHeader {
    static constexpr uint16_t kSize = 88;
    static constexpr uint16_t kNoIndex = 0xFFFF;
    static constexpr int32_t kNameLength = 32;  // field bytes; a name holds at most 31
    // The stored base value is this minus the base note.
    static constexpr int32_t kBaseNoteOrigin = 96;
    // Pan modes that force a voice's pan.
    static constexpr float kPanLeft = 2.0f;
    static constexpr float kPanRight = 3.0f;
    // The pitch a shift or a base note may carry, in semitones either way: 64 octaves, as
    // far as a voice's interval reaches. No step a voice can play lies beyond it, and the
    // wave panel's shift knob (-48..48) and its octave buttons stay far inside.
    static constexpr int32_t kWidestPitch = 768;

    // Brings the values a file gives (a stored header, the settings of a file name) into
    // the ranges a sample is played and saved with: both volumes within 0..+24 dB
    // (kLoudestStoredGain; the wave panel's knobs set 0..1, a file may hold more, and a
    // note plays a volume below 0 silent); the shift and the base note within
    // kWidestPitch; a rate of at least 1 Hz, 44100 for less, as an import takes it. A
    // value that is no number takes the creation value, an infinity the bound of its sign;
    // a pan mode that is not finite becomes the creation value (any finite one is a mode of
    // its own). Bytes, the channels and the stored length are the readers' to check.
    void KeepInRange();

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    // Takes the stored image's fields after its size field, as far as length reaches.
    void ReadFrom(const uint8_t* bytes, size_t length);

    // The name up to its first zero byte (all 32 bytes of a stored field without one).
    AnsiString GetName() const;
    // At most 31 bytes of the text, zero-padded.
    void SetName(const AnsiString& text);
    int32_t GetBaseNote() const { return kBaseNoteOrigin - baseValue; }

    uint16_t size = kSize;
    uint16_t index = kNoIndex;  // place in the instrument's sample table
    uint8_t reserved4[4] = {};
    char name[kNameLength] = {};
    int32_t rate = 44100;
    int32_t baseValue = 48;  // 96 - base note
    float freqShift = 0.0f;
    float defaultVolume = 1.0f;
    float volume = 1.0f;
    uint8_t keyLow = 0;
    uint8_t keyHigh = 127;
    uint8_t velocityLow = 0;
    uint8_t velocityHigh = 127;
    int32_t storedLength = 0;  // frames + 2 x guard count: the element count of each channel array
    int32_t channels = 1;
    uint8_t reserved72[2] = {};
    int8_t fineTune = 0;  // cents
    uint8_t reserved75[9] = {};
    float panMode = 4.0f;
};
