/*
 * Checks the copying of font settings from TFont to vFont and back, and the arithmetic that shifts
 * a colour for a selection. In both directions the target's styles are replaced, not merged, so
 * each test first gives the target styles that have to disappear.
 */
#include <gtest/gtest.h>

#include "storage/drawing/font_bridges.h"

namespace {

TEST(FontBridges, AssignVFontCopiesTheSettingsAndReplacesEveryStyle) {
    TFont source;
    source.Name = "Arial";
    source.Color = static_cast<TColor>(0x80000005u);
    source.Size = 10;
    source.Charset = 204;
    source.Pitch = fpFixed;
    source.Style << fsBold << fsUnderline;
    vFont target;
    target.style << vFontStyle::Italic << vFontStyle::StrikeOut;  // to be cleared
    target.paper = 0x123456;
    const int32_t sizeEightHeight = target.height;

    AssignVFont(target, &source);
    EXPECT_EQ(target.name, "Arial");
    EXPECT_EQ(target.ink, 0x80000005u);
    EXPECT_EQ(target.size, 10);
    EXPECT_NE(target.height, sizeEightHeight);
    EXPECT_EQ(target.charset, 204);
    EXPECT_EQ(target.pitch, fpFixed);
    // Bold and underline are bits 0 and 2, so 1 + 4 = 5; a leftover italic or strikeout would set
    // a further bit.
    EXPECT_EQ(target.style.bytes[0], 0x05);
    EXPECT_EQ(target.paper, 0x123456u);
    EXPECT_EQ(target.log.lfWeight, FW_BOLD) << "the record and handle are made again";
    EXPECT_STREQ(target.log.lfFaceName, "Arial");
    // A null source leaves the target as it was.
    AssignVFont(target, nullptr);
    EXPECT_EQ(target.name, "Arial");
}

TEST(FontBridges, AssignTFontRemovesTheStylesTheVFontLacks) {
    vFont source;
    source.name = "Verdana";
    source.ink = 0xFF;
    source.SetSize(14);
    source.pitch = fpVariable;
    source.style << vFontStyle::Italic;
    TFont target;
    target.Style << fsBold << fsUnderline << fsStrikeOut;

    AssignTFont(&target, source);
    EXPECT_EQ(target.Name, "Verdana");
    EXPECT_EQ(target.Color, 0xFF);
    EXPECT_EQ(target.Size, 14);
    EXPECT_EQ(target.Pitch, fpVariable);
    EXPECT_EQ(target.Style, TFontStyles() << fsItalic);
}

TEST(FontBridges, SelectedColourMovesEachChannelTowardsTheMiddle) {
    struct Case {
        unsigned color, red, green, blue, expected;
    };
    // Red is the lowest byte. A channel up to 127 is raised by its amount and one from 128 is
    // lowered. The result is cut to eight bits and does not stop at 0 or 255, so a large amount
    // jumps past the middle.
    const Case cases[] = {
        {0xFF8000u, 32, 32, 32, 0xDF6020u},        // red 0 -> 32, green 128 -> 96, blue 255 -> 223
        {0x007F00u, 0, 200, 0, 0x004700u},         // green 127 + 200 wraps to 71
        {0x80FF0000u, 0, 0, 16, 0xEF0000u},        // byte 3 dropped, blue moved
        {0x000080u, 200, 0, 0, 0x0000B8u},         // red 128 - 200 wraps to 184
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSelectedColor2(c.color, c.red, c.green, c.blue), c.expected) << std::hex << c.color;
}

}  // namespace
