/*
 * Checks that a colour with the high bit set becomes the system colour whose index is in its low
 * byte (5 window, 15 button face), while others return unchanged.
 */
#include "storage/drawing/color_conversion.h"

#include <gtest/gtest.h>

#include "platform/win/gdi/gdi.h"

namespace {

TEST(ColorConversion, SystemColoursBecomeTheirCurrentValueOthersStay) {
    EXPECT_EQ(VColorToRGB(static_cast<TColor>(0x80000005u)), static_cast<TColor>(GetSysColor(COLOR_WINDOW)));
    EXPECT_EQ(VColorToRGB(static_cast<TColor>(0x8000000Fu)), static_cast<TColor>(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(VColorToRGB(0x00FF0000), 0x00FF0000);
    EXPECT_EQ(VColorToRGB(0), 0);
    EXPECT_EQ(VColorToRGB(0x1FFFFFFF), 0x1FFFFFFF) << "only the high bit marks a system colour";
}

}  // namespace
