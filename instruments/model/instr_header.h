#pragma once
// The instrument header: the 212-byte record at the head of every stored instrument.
// Held field by field as stored; reserved and uninterpreted fields are carried through.
#include "platform/vcl/core/ansi_string.h"

#include <cstddef>
#include <cstdint>

struct vInstrHeader {
    static constexpr uint16_t kSize = 212;
    static constexpr int32_t kNameLength = 32;
    static constexpr int32_t kKeyCount = 128;
    static constexpr int32_t kNoRedirect = -1;

    // Brings the values a file gives into the ranges an instrument is played and saved
    // with: the shift within the widest pitch a sample's shift takes
    // (vSampleHeader::kWidestPitch), a shift that is no number 0; a gain that is no finite
    // number the creation value 1. The key map, the output pair, the redirect and the
    // default profile are taken as stored: the voices and the library look each one up
    // within its table.
    void KeepInRange();

    void WriteTo(uint8_t (&bytes)[kSize]) const;
    // Takes the stored image's fields after its size field, as far as length reaches.
    void ReadFrom(const uint8_t* bytes, size_t length);

    // The name up to its first zero byte (all 32 bytes when it has none).
    AnsiString GetName() const;
    // At most 32 bytes of the text, zero-padded.
    void SetName(const AnsiString& text);

    uint16_t size = kSize;
    uint16_t word2 = 0xFFFF;  // not interpreted
    char name[kNameLength] = {};
    int32_t redirectBank = kNoRedirect;  // with redirectProgram: the instrument a note plays instead
    int32_t redirectProgram = kNoRedirect;
    int32_t defaultProfile = 0;  // used when the selected profile slot is empty
    float freqShift = 0.0f;
    int32_t word52 = 8;  // not interpreted
    int32_t bank = 0;
    int32_t program = 0;
    float gain = 1.0f;
    uint8_t keyMap[kKeyCount] = {};  // incoming key to played key
    uint8_t outputPair = 0;          // 0..15
    uint8_t reserved197[15] = {};
};

// The creation values: everything zero, then size, the word at 2, the word at 52, no
// redirect, gain 1.0, the identity key map and output pair 0.
void InitInstrHeader(vInstrHeader& header);
