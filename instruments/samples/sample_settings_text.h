#pragma once
// The small texts that carry sample settings outside the chunk stream: tracker-style note
// names (C-4 is 48), key-range lists ("5,7-9", "'C-4'-'B-4'") and the sample settings
// text written into a library sample's file name after its instrument name:
//   'C-0'-'G-10',0-127,'C-4'[,default volume,volume,pan mode,frequency shift,fine tune]
#include "foundation/qx.h"
#include "foundation/varray.h"
#include "sample_header.h"

#include <cstdint>

// A note range, low and high.
struct NRNG {
    int32_t low = 0;
    int32_t high = 0;
};

// Entry n mod 12 of the note table followed by the octave n / 12. A negative number (a
// stored base value above 96) is written as note 0.
qx NoteNumberToText(int32_t note);
// The table entry (0..15) the first two characters name; 255 for none or a null text.
uint8_t NoteNameIndex(const char* text);
// A three-character note text with a one-digit octave; 255 when it names no semitone.
uint8_t NoteTextToNumber(const char* text);
// A decimal number, or a note text in single or double quotes: a one-digit octave, or the
// octave 10 of the keys 120 (C-10) to 127 (G-10). A quoted text naming no key reads as 128.
int32_t ParseKeyValue(const qx& value);
// Appends one range per piece of the list; an empty text is the whole range 0..127. A
// single value must be a key; a pair's end may read as 128, and then ends at key 127.
// False when a piece could not be read (that piece appends nothing).
bool ParseKeyRanges(const qx& text, vArray<NRNG>& ranges);

// The default tail values, written out only when one of them differs.
struct vSampleTail {
    float defaultVolume = 1.0f;
    float volume = 1.0f;
    float panMode = 0.5f;
    float freqShift = 0.0f;
    int32_t fineTune = 0;
};

qx& FormatSampleSettings(qx& out, int32_t keyLow, int32_t keyHigh, int32_t velocityLow, int32_t velocityHigh,
                         int32_t rootKey, const vSampleTail& tail);
// The settings text of a sample header: its ranges, root key and tail values.
qx SampleSettingsText(const vSampleHeader& header);

// What a settings text gives. Outputs keep their values for fields the text lacks; a range
// field with no readable range keeps the old values too.
struct vSampleSettings {
    uint8_t keyLow = 0;
    uint8_t keyHigh = 127;
    uint8_t velocityLow = 0;
    uint8_t velocityHigh = 127;
    int32_t rootKey = 48;
    qx name;
    float defaultVolume = 1.0f;
    float volume = 1.0f;
    float panMode = 4.0f;
    float freqShift = 0.0f;
    uint8_t fineTune = 0;
};

// Fields are the non-empty pieces between ","; a text of more than three gives the name,
// the ranges, the root key and the tail values present, three or fewer only the name
// (the whole text). True when the root key was read.
bool ParseSampleSettings(const qx& text, vSampleSettings& settings);
