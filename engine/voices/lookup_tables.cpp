/*
 * Computes the waveform tables and expands compact preset lists into the records the modulation
 * steppers and chords read. The fade, sine and cosine tables are sampled by stepping an argument
 * in increments of 0.001, with the entry count fixed beforehand in extended precision. Each form
 * preset then stores a pointer into the sine or cosine buffer and its length, not a copy. The
 * waveforms must therefore be built before the forms, and the forms built again whenever those
 * buffers change. The chords depend on none of the other tables.
 */
#include "lookup_tables.h"

#include "engine/host_interface/tolvsampler.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The table counts come out of extended-precision arithmetic: 1 / 0.001 + 1 gives 1000 in
// 80-bit precision and 1001 in 64-bit.
static_assert(std::numeric_limits<long double>::digits >= 64, "the table sizes need 80-bit long double");

constexpr long double kPi = std::numbers::pi_v<long double>;
// Argument step of the fade, sine and cosine tables.
constexpr double kTableStep = 0.001;

// Entries from 0 up to span, one per table step, with the rest cut off. The double 0.001 lies
// slightly above a thousandth, so 1 / 0.001 falls just short of 1000 and adding 1 still truncates
// to 1000. A span of two pi gives 6284.185, hence 6284.
int32_t TableCount(long double span) {
    return static_cast<int32_t>(span / static_cast<long double>(kTableStep) + 1.0L);
}

// Repeat counts of entries 0..4 of every run of five.
constexpr int32_t kRepeats[5] = {4, 8, 16, 32, 64};
// Repeat count of entries the preset tables mark as running 64 passes.
constexpr int32_t kLongRepeat = 64;

// Preset entries first..last sharing their values.
struct FormRun {
    // Both ends are inclusive. The runs of each list cover 0 to 35 without a gap or overlap, which
    // a change must preserve: an index left out would not be filled, and one above 35 would write
    // past the set.
    int32_t first, last;
    float scale, minimum, maximum, scaleStep, periodFactor;
    // cosine selects the source table, and longRepeat overrides the repeat count that follows from
    // the entry's index.
    bool cosine, clamp, longRepeat;
};

// Set A: volume modulation.
constexpr FormRun kVolumeRuns[] = {
    {0, 4, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {5, 9, 0.1f, 0.0f, 1.0f, 0.1f, 1.0f, false, false, false},
    {10, 14, 0.25f, 0.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {15, 19, 0.25f, 0.0f, 1.0f, 0.1f, 1.0f, false, false, false},
    {20, 24, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, true, true, false},
    {25, 29, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, true, true, false},
    {30, 34, 1.0f, 0.0f, 0.2f, 0.0f, 1.0f, true, true, false},
    {35, 35, 2.0f, 0.0f, 1.0f, 0.0f, 1.0f, true, true, true},
};

// Set B: pitch modulation.
constexpr FormRun kPitchRuns[] = {
    {0, 4, 0.05f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {5, 9, 0.1f, -1.0f, 1.0f, 0.1f, 1.0f, false, false, false},
    {10, 14, 0.25f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {15, 19, 0.25f, -1.0f, 1.0f, 0.1f, 1.0f, false, false, false},
    {20, 24, 1.0f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {25, 29, 2.0f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {30, 30, 0.01f, -1.0f, 1.0f, 0.5f, 1.0f, false, false, true},
    {31, 31, 0.01f, -1.0f, 1.0f, 0.8f, 1.0f, false, false, true},
    {32, 32, 0.01f, -1.0f, 1.0f, 1.0f, 1.0f, false, false, true},
    {33, 33, 0.01f, -1.0f, 1.0f, 2.0f, 1.0f, false, false, true},
    {34, 34, 0.01f, -1.0f, 1.0f, 4.0f, 1.0f, false, false, true},
    {35, 35, 0.01f, -1.0f, 1.0f, 8.0f, 1.0f, false, false, true},
};

// Set C: panning modulation.
constexpr FormRun kPanRuns[] = {
    {0, 4, 0.1f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {5, 6, 0.2f, -1.0f, 1.0f, 0.0f, 1.0f, false, false, false},
    {7, 9, 0.2f, -1.0f, 1.0f, 0.05f, 1.0f, false, false, false},
    {10, 14, 0.5f, -1.0f, 1.0f, 0.0f, 2.0f, false, false, false},
    {15, 15, 0.5f, -1.0f, 1.0f, 0.0f, 4.0f, false, false, false},
    {16, 16, 0.5f, -1.0f, 1.0f, 0.0f, 8.0f, false, false, false},
    {17, 17, 0.5f, -1.0f, 1.0f, 0.0f, 16.0f, false, false, false},
    {18, 18, 0.5f, -1.0f, 1.0f, 0.0f, 32.0f, false, false, false},
    {19, 19, 0.5f, -1.0f, 1.0f, 0.0f, 64.0f, false, false, false},
    {20, 24, 0.5f, -1.0f, 1.0f, 0.0f, 4.0f, false, false, false},
    {25, 29, 0.5f, -1.0f, 1.0f, 0.0f, 8.0f, false, false, false},
    {30, 30, 0.5f, -1.0f, 1.0f, -0.1f, 16.0f, false, false, true},
    {31, 31, 0.5f, -1.0f, 1.0f, -0.2f, 16.0f, false, false, true},
    {32, 32, 0.5f, -1.0f, 1.0f, -0.4f, 16.0f, false, false, true},
    {33, 33, 0.2f, -1.0f, 1.0f, 0.1f, 16.0f, false, false, true},
    {34, 34, 0.2f, -1.0f, 1.0f, 0.2f, 16.0f, false, false, true},
    {35, 35, 0.2f, -1.0f, 1.0f, 0.3f, 16.0f, false, false, true},
};

// Writes one record for every index of every run. N is taken from the list, so runs can be split
// or joined without changing a count.
template <size_t N>
void FillFormSet(vArray<CURVEFORMSET>& set, const FormRun (&runs)[N], const vArray<float>& sine,
                 const vArray<float>& cosine) {
    set.Resize(kFormsPerSet);
    for (const FormRun& run : runs) {
        const vArray<float>& points = run.cosine ? cosine : sine;
        for (int32_t i = run.first; i <= run.last; ++i) {
            CURVEFORMSET& form = set.data[i];
            form.offset = 0.0f;
            form.scale = run.scale;
            form.minimum = run.minimum;
            form.maximum = run.maximum;
            // Entry 7 has remainder 2 and gets 16 passes. Entry 35 would get 4 by its remainder,
            // but its run is marked long and it gets 64.
            form.repeatCount = run.longRepeat ? kLongRepeat : kRepeats[i % 5];
            form.scaleStep = run.scaleStep;
            form.periodFactor = run.periodFactor;
            form.pointCount = static_cast<float>(points.count);
            // Borrowed from the table, which keeps ownership: resizing the table later can leave
            // this pointer dangling and pointCount out of date.
            form.points = points.data;
            form.clamp = run.clamp ? 1 : 0;
        }
    }
}

struct ChordEntry {
    // Semitones above the played key and start delays, paired by index. Entry 5 adds the same
    // notes 4 and 7 as entry 0, but with delays 1 and 2 instead of together.
    int32_t offsets[2];
    int32_t delays[2];
};

// Entries 0..10; the others add nothing.
constexpr ChordEntry kChords[] = {
    {{4, 7}, {0, 0}}, {{3, 7}, {0, 0}}, {{2, 7}, {0, 0}}, {{2, 6}, {0, 0}}, {{3, 6}, {0, 0}}, {{4, 7}, {1, 2}},
    {{3, 7}, {1, 2}}, {{2, 7}, {1, 2}}, {{2, 6}, {1, 2}}, {{3, 6}, {1, 2}}, {{4, 6}, {1, 2}},
};

}  // namespace

// Half a cosine wave, shifted and scaled into 0 to 1: argument 0 gives cos(pi) = -1 and so 0, and
// argument 0.5 gives 0.5. The slope is flat at both ends.
void BuildFadeTable(vArray<float>& fade) {
    const int32_t count = TableCount(1.0L);
    fade.Resize(count);
    int32_t i = 0;
    // The argument is a running sum and gathers rounding error, so the index check, not the
    // argument, is what guarantees that no write passes the end.
    for (double a = 0.0; a <= 1.0 && i < count; a += kTableStep, ++i)
        fade.data[i] = static_cast<float>(0.5L * std::cos(a * kPi + kPi) + 0.5L);
}

// Entry j holds the value at about j / 1000 radians in both tables, so one index serves either.
// The last entry is at about 6.283, just short of a full turn.
void BuildSineTables(vArray<float>& sine, vArray<float>& cosine) {
    const int32_t count = TableCount(2.0L * kPi);
    sine.Resize(count);
    cosine.Resize(count);
    int32_t j = 0;
    for (double a = 0.0; a <= 2.0L * kPi && j < count; a += kTableStep, ++j) {
        sine.data[j] = static_cast<float>(std::sin(static_cast<long double>(a)));
        // The cosine is taken as the sine a quarter turn ahead.
        cosine.data[j] = static_cast<float>(std::sin(a + kPi / 2.0L));
    }
}

// Both waveforms must already have their final size, since their buffer addresses and counts are
// stored in the presets.
void BuildCurveForms(vArray<CURVEFORMSET> (&sets)[kFormSetCount], const vArray<float>& sine,
                     const vArray<float>& cosine) {
    FillFormSet(sets[kVolumeForms], kVolumeRuns, sine, cosine);
    FillFormSet(sets[kPitchForms], kPitchRuns, sine, cosine);
    FillFormSet(sets[kPanForms], kPanRuns, sine, cosine);
}

void BuildChords(vArray<vChordInfo>& chords) {
    chords.Resize(kChordCount);
    // Clearing gives entries 11 to 35 a count of 0, meaning no chord, and zeroes the unused note
    // places of the first eleven.
    VZeroMem(chords.data, static_cast<uint32_t>(sizeof(vChordInfo) * kChordCount));
    // The bound comes from the list itself, so a chord appended to kChords is picked up here, as
    // long as the list stays within kChordCount.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kChords)); ++i) {
        vChordInfo& chord = chords.data[i];
        chord.count = 2;
        for (int32_t n = 0; n < 2; ++n) {
            chord.offsets[n] = kChords[i].offsets[n];
            chord.delays[n] = kChords[i].delays[n];
        }
    }
}

void vSampler::BuildTables() {
    BuildFadeTable(fadeTable);
    BuildSineTables(sinTable, cosTable);
    BuildCurveForms(curveForms, sinTable, cosTable);
    BuildChords(chords);
}
