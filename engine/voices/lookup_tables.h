#pragma once
// The plug-in's read-only lookup tables: the records of the modulation form presets and
// the chords, and the builders of the fade, sine and cosine tables. vSampler::BuildTables
// (defined with them) fills one set per instance in its constructor; afterwards the audio
// thread reads them without locks.
#include "foundation/varray.h"

#include <cstdint>

// A modulation form preset, read by the form steppers of the mix state. The stepper's
// output is (points[i] + offset) * scale, i = trunc(position + 0.5).
struct CURVEFORMSET {
    float offset;        // added to the table value before scaling
    float scale;         // the stepper's starting scale
    float minimum;       // lower clamp of the output (with clamp set)
    float maximum;       // upper clamp of the output (with clamp set)
    int32_t repeatCount; // passes over the table before the stepper stops
    float scaleStep;     // added to the scale after each pass (a scale below 0 becomes 0)
    float periodFactor;  // one pass lasts periodFactor * the period of the command
    float pointCount;    // entries of points, as a float
    const float* points; // the sine or the cosine table of the same plug-in object
    uint8_t clamp;       // 1: clamp to minimum..maximum; the gain stepper multiplies
};

// A chord: notes added to a played key.
struct vChordInfo {
    int32_t count;       // added notes, 0 = no chord
    int32_t offsets[16]; // semitones of added note i from the played key
    int32_t delays[8];   // start delay of added note i, 0 = none
};

// Entries of the tables.
inline constexpr int32_t kFormsPerSet = 36;
inline constexpr int32_t kChordCount = 36;
// The three form sets in the order the plug-in object holds them.
enum vFormSet : int32_t { kVolumeForms = 0, kPitchForms = 1, kPanForms = 2, kFormSetCount = 3 };

// The fade table: 1000 entries rising from 0 towards 1 (the last one is full level).
void BuildFadeTable(vArray<float>& fade);
// The sine and cosine tables: 6284 entries, one per 0.001 radian.
void BuildSineTables(vArray<float>& sine, vArray<float>& cosine);
// The three sets of 36 presets; their points refer to sine and cosine, which must outlive
// them and keep their buffers.
void BuildCurveForms(vArray<CURVEFORMSET> (&sets)[kFormSetCount], const vArray<float>& sine,
                     const vArray<float>& cosine);
void BuildChords(vArray<vChordInfo>& chords);

// Entry index of a table, or null when the index lies outside it: for indexes that come
// from events, read on the audio thread (the array's own access throws or grows).
template <class T>
const T* LookupEntry(const vArray<T>& table, int32_t index) {
    return index >= 0 && index < table.count ? table.data + index : nullptr;
}
