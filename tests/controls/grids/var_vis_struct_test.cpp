/*
 * Pins the presets that VARVISSTRUCT builds from a kind number, column flags and row colours
 * alike. The first test runs kinds 0 to 3 from a table, the second alters a record and resets it
 * with SetDefaults and then Clear, and the last reads two shared records without any set-up call.
 */
#include <gtest/gtest.h>

#include "controls/grids/var_vis_struct.h"

namespace {

void ExpectRowColours(const VARVISSTRUCT& style) {
    EXPECT_EQ(style.OddRowBack, 16777215);
    EXPECT_EQ(style.EvenRowBack, 15329769);
    EXPECT_EQ(style.SelectedOddRowBack, 8388672);
    EXPECT_EQ(style.SelectedEvenRowBack, 6946869);
}

TEST(VarVisStruct, KindsGiveTheirPresets) {
    struct Case {
        int kind;
        std::array<uint32_t, 6> flags;  // columns 0..5; the rest stay 0
    };
    const Case cases[] = {
        {0, {0, 0x01, 0x08, 0x01, 0, 0}},
        {1, {0, 0, 0, 0, 0, 0}},
        {2, {0x01, 0, 0x08, 0x01, 0, 0x10}},
        {3, {0, 0x01, 0x09, 0x01, 0, 0}},
    };
    for (const Case& c : cases) {
        const VARVISSTRUCT style(c.kind);
        ExpectRowColours(style);
        for (int column = 0; column < VARVISSTRUCT::kColumns; ++column)
            EXPECT_EQ(style.Columns[column].Flags, column < 6 ? c.flags[column] : 0u)
                << "kind " << c.kind << " column " << column;
    }
    // Kind 7 has no preset, so even the row colours are 0; kind 1 has no flags either but does
    // carry the colours.
    const VARVISSTRUCT other(7);
    EXPECT_EQ(other.OddRowBack, 0);
    EXPECT_EQ(other.Columns[2].Flags, 0u);
}

TEST(VarVisStruct, PresetsStartFromClearAndClearKeepsRowColours) {
    VARVISSTRUCT style(2);
    // Column 19 lies beyond the preset columns 0 to 5, so a flag left there would show that
    // SetDefaults did not clear first.
    style.Columns[19] = {vvsOwnTextColors, 1, 2, 3, 4};
    style.SetDefaults();
    EXPECT_EQ(style.Columns[19].Flags, 0u);
    EXPECT_EQ(style.Columns[0].Flags, 0u);  // Set1's hidden column 0 is gone
    EXPECT_EQ(style.Columns[5].Flags, 0u);

    style.Clear();
    EXPECT_EQ(style.Columns[2].Flags, 0u);
    ExpectRowColours(style);
}

TEST(VarVisStruct, SharedRecordsAreBuiltAtStart) {
    EXPECT_EQ(SharedVarVisDefaults.Columns[2].Flags, vvsBold);
    EXPECT_EQ(SharedVarVisNormal.Columns[2].Flags, 0u);
    ExpectRowColours(SharedVarVisNormal);
}

}  // namespace
