/*
 * Checks the tables that BuildTables() fills: the fade, sine and cosine in steps of a thousandth
 * of a radian, the curve presets and the chords. The presets do not copy their curve; each points
 * into the sine or cosine table, so the tests compare addresses as well as values. That makes a
 * rebuild delicate, because presets and tables must still match afterwards. LookupEntry gives
 * access by index and answers null outside a table.
 */
#include "engine/voices/lookup_tables.h"
#include "engine/host_interface/tolvsampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

struct LookupTables : testing::Test {
    // The sampler is declared below but is a member, so it is fully constructed before this body
    // runs. Each test gets its own freshly built tables.
    LookupTables() { sampler.BuildTables(); }
    vSampler sampler;
};

TEST_F(LookupTables, FadeTableHas1000EntriesRisingToFull) {
    const vArray<float>& fade = sampler.fadeTable;
    ASSERT_EQ(fade.count, 1000);
    EXPECT_EQ(fade.data[0], 0.0f);
    // The curve is 0.5 - 0.5 * cos(pi * i / 1000), which is one half at entry 500.
    EXPECT_EQ(fade.data[500], 0.5f);
    // The table stops one step before the full turn of the curve, so its last entry is just under
    // 1: 1 - (0.001 * pi)^2 / 4 is about 0.9999975.
    EXPECT_NEAR(fade.data[999], 0.9999975f, 1e-7f);
    EXPECT_NEAR(fade.data[250], 0.5 - 0.5 * std::cos(0.25 * M_PI), 1e-6);
    for (int32_t i = 1; i < fade.count; ++i) ASSERT_GT(fade.data[i], fade.data[i - 1]) << i;
}

TEST_F(LookupTables, SineAndCosineHaveOneEntryPerMilliradian) {
    // A full turn is 6283.19 thousandths of a radian, so entries 0 to 6283 cover it and the last
    // lies just before the wrap. Entry 1571 is the nearest to a quarter turn.
    ASSERT_EQ(sampler.sinTable.count, 6284);
    ASSERT_EQ(sampler.cosTable.count, 6284);
    EXPECT_EQ(sampler.sinTable.data[0], 0.0f);
    EXPECT_EQ(sampler.cosTable.data[0], 1.0f);
    EXPECT_NEAR(sampler.sinTable.data[1571], 1.0f, 1e-6f);
    for (int32_t j : {1, 777, 3142, 5000, 6283}) {
        EXPECT_NEAR(sampler.sinTable.data[j], std::sin(j * 0.001), 1e-6) << j;
        EXPECT_NEAR(sampler.cosTable.data[j], std::cos(j * 0.001), 1e-6) << j;
    }
}

// One row per run of entries sharing their values.
struct PresetCase {
    int32_t set, index;
    float scale, minimum, maximum;
    int32_t repeatCount;
    float scaleStep, periodFactor;
    // Chooses which table the preset must point into. In the rows below the cosine presets are
    // also the ones with clamp set.
    bool cosine;
    uint8_t clamp;
};

// Up to index 29 the presets run in groups of five, and index % 5 gives the repeat count: 0 is 4,
// 1 is 8, 2 is 16, 3 is 32 and 4 is 64. Volume entry 18, for example, has 18 % 5 = 3 and so 32.
// From index 30 on the rows no longer follow this.
const PresetCase kPresets[] = {
    {kVolumeForms, 0, 0.5f, 0.0f, 1.0f, 4, 0.0f, 1.0f, false, 0},
    {kVolumeForms, 6, 0.1f, 0.0f, 1.0f, 8, 0.1f, 1.0f, false, 0},
    {kVolumeForms, 12, 0.25f, 0.0f, 1.0f, 16, 0.0f, 1.0f, false, 0},
    {kVolumeForms, 18, 0.25f, 0.0f, 1.0f, 32, 0.1f, 1.0f, false, 0},
    {kVolumeForms, 24, 1.0f, 0.0f, 1.0f, 64, 0.0f, 1.0f, true, 1},
    {kVolumeForms, 25, 1.0f, 0.0f, 0.5f, 4, 0.0f, 1.0f, true, 1},
    {kVolumeForms, 31, 1.0f, 0.0f, 0.2f, 8, 0.0f, 1.0f, true, 1},
    {kVolumeForms, 35, 2.0f, 0.0f, 1.0f, 64, 0.0f, 1.0f, true, 1},
    {kPitchForms, 0, 0.05f, -1.0f, 1.0f, 4, 0.0f, 1.0f, false, 0},
    {kPitchForms, 9, 0.1f, -1.0f, 1.0f, 64, 0.1f, 1.0f, false, 0},
    {kPitchForms, 10, 0.25f, -1.0f, 1.0f, 4, 0.0f, 1.0f, false, 0},
    {kPitchForms, 17, 0.25f, -1.0f, 1.0f, 16, 0.1f, 1.0f, false, 0},
    {kPitchForms, 23, 1.0f, -1.0f, 1.0f, 32, 0.0f, 1.0f, false, 0},
    {kPitchForms, 29, 2.0f, -1.0f, 1.0f, 64, 0.0f, 1.0f, false, 0},
    {kPitchForms, 30, 0.01f, -1.0f, 1.0f, 64, 0.5f, 1.0f, false, 0},
    {kPitchForms, 31, 0.01f, -1.0f, 1.0f, 64, 0.8f, 1.0f, false, 0},
    {kPitchForms, 35, 0.01f, -1.0f, 1.0f, 64, 8.0f, 1.0f, false, 0},
    {kPanForms, 4, 0.1f, -1.0f, 1.0f, 64, 0.0f, 1.0f, false, 0},
    {kPanForms, 6, 0.2f, -1.0f, 1.0f, 8, 0.0f, 1.0f, false, 0},
    {kPanForms, 7, 0.2f, -1.0f, 1.0f, 16, 0.05f, 1.0f, false, 0},
    {kPanForms, 14, 0.5f, -1.0f, 1.0f, 64, 0.0f, 2.0f, false, 0},
    {kPanForms, 15, 0.5f, -1.0f, 1.0f, 4, 0.0f, 4.0f, false, 0},
    {kPanForms, 19, 0.5f, -1.0f, 1.0f, 64, 0.0f, 64.0f, false, 0},
    {kPanForms, 20, 0.5f, -1.0f, 1.0f, 4, 0.0f, 4.0f, false, 0},
    {kPanForms, 28, 0.5f, -1.0f, 1.0f, 32, 0.0f, 8.0f, false, 0},
    {kPanForms, 30, 0.5f, -1.0f, 1.0f, 64, -0.1f, 16.0f, false, 0},
    {kPanForms, 32, 0.5f, -1.0f, 1.0f, 64, -0.4f, 16.0f, false, 0},
    {kPanForms, 33, 0.2f, -1.0f, 1.0f, 64, 0.1f, 16.0f, false, 0},
    {kPanForms, 35, 0.2f, -1.0f, 1.0f, 64, 0.3f, 16.0f, false, 0},
};

TEST_F(LookupTables, PresetsHoldTheirTableValues) {
    for (const PresetCase& c : kPresets) {
        // Asserted before the lookup, so that a set of the wrong size stops the test instead of
        // being read past its end.
        ASSERT_EQ(sampler.curveForms[c.set].count, kFormsPerSet);
        const CURVEFORMSET& form = sampler.curveForms[c.set].data[c.index];
        SCOPED_TRACE(testing::Message() << "set " << c.set << " entry " << c.index);
        EXPECT_EQ(form.offset, 0.0f);
        // Floats are compared exactly, so a row must use the same literal as the table and not a
        // value computed another way.
        EXPECT_EQ(form.scale, c.scale);
        EXPECT_EQ(form.minimum, c.minimum);
        EXPECT_EQ(form.maximum, c.maximum);
        EXPECT_EQ(form.repeatCount, c.repeatCount);
        EXPECT_EQ(form.scaleStep, c.scaleStep);
        EXPECT_EQ(form.periodFactor, c.periodFactor);
        EXPECT_EQ(form.points, c.cosine ? sampler.cosTable.data : sampler.sinTable.data);
        EXPECT_EQ(form.clamp, c.clamp);
    }
}

TEST_F(LookupTables, EveryPresetWalksAWholeTable) {
    for (const vArray<CURVEFORMSET>& set : sampler.curveForms) {
        for (int32_t i = 0; i < set.count; ++i) {
            const CURVEFORMSET& form = set.data[i];
            // The point count is a float and has to equal the length of the sine and cosine
            // tables, or a preset would stop short or read past them.
            EXPECT_EQ(form.pointCount, 6284.0f);
            EXPECT_TRUE(form.points == sampler.sinTable.data || form.points == sampler.cosTable.data) << i;
            EXPECT_GT(form.periodFactor, 0.0f) << i;
        }
    }
}

TEST_F(LookupTables, ChordsAddTwoNotesUpToEntry10) {
    ASSERT_EQ(sampler.chords.count, kChordCount);
    struct ChordCase {
        int32_t index, first, second, firstDelay, secondDelay;
    };
    // Offsets are semitones above the played key: entry 0 adds 4 and 7, so key 60 also sounds 64
    // and 67. Entries 5 and 10 start their added notes one and two delay units late.
    for (const ChordCase& c : {ChordCase{0, 4, 7, 0, 0}, {3, 2, 6, 0, 0}, {5, 4, 7, 1, 2}, {10, 4, 6, 1, 2}}) {
        const vChordInfo& chord = sampler.chords.data[c.index];
        EXPECT_EQ(chord.count, 2) << c.index;
        EXPECT_EQ(chord.offsets[0], c.first) << c.index;
        EXPECT_EQ(chord.offsets[1], c.second) << c.index;
        EXPECT_EQ(chord.delays[0], c.firstDelay) << c.index;
        EXPECT_EQ(chord.delays[1], c.secondDelay) << c.index;
        EXPECT_EQ(chord.offsets[2], 0) << c.index;
    }
    // The remaining entries are compared byte by byte with a zeroed chord, so their count must be
    // 0 as well as their offsets and delays.
    const vChordInfo none{};
    for (int32_t i = 11; i < kChordCount; ++i)
        EXPECT_EQ(std::memcmp(&sampler.chords.data[i], &none, sizeof none), 0) << i;
}

TEST_F(LookupTables, LookupEntryRefusesIndexesOutsideTheTable) {
    const vArray<CURVEFORMSET>& set = sampler.curveForms[kPitchForms];
    EXPECT_EQ(LookupEntry(set, 0), set.data);
    // Index 35 is the last entry of a set; 36 and -1 are the nearest indexes on either side of the
    // valid range.
    EXPECT_EQ(LookupEntry(set, 35), set.data + 35);
    EXPECT_EQ(LookupEntry(set, 36), nullptr);
    EXPECT_EQ(LookupEntry(set, -1), nullptr);
    EXPECT_EQ(LookupEntry(sampler.chords, 254), nullptr);
}

TEST_F(LookupTables, RebuildingKeepsThePresetsPointingIntoTheTables) {
    // This is the second build, since the fixture has already run one. If the tables move in
    // memory, the presets have to be pointed at the new ones.
    sampler.BuildTables();
    EXPECT_EQ(sampler.curveForms[kVolumeForms].data[35].points, sampler.cosTable.data);
    // The count stays at 1000, so a rebuild replaces the entries and does not append to them.
    EXPECT_EQ(sampler.fadeTable.count, 1000);
}

}  // namespace
