#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/chart/chart.h"
#include "platform/chart/chart_tools.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

// A note of several lines takes a row for each, as wide as its longest line; the lines show
// one under the other, each centred.
TEST(ChartAnnotation, EachLineOfTheTextTakesARowOfItsOwn) {
    UseTestFont(true);
    constexpr TColor kBlue = 0xFF0000;
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 300, 200);
    auto* note = new TAnnotationTool(&chart);
    note->SetParentChart(&chart);
    note->Shape.Left = 20;
    note->Shape.Top = 30;
    note->Shape.Font.Color = kBlue;
    note->Text = "wide line here";
    chart.Draw();
    const TRect one = note->Bounds();
    note->Text = "short\r\nwide line here\nend";
    chart.Draw();
    const TRect three = note->Bounds();
    EXPECT_EQ(three.Right - three.Left, one.Right - one.Left) << "as wide as the longest line";
    const int row = (one.Bottom - one.Top) - 8;
    EXPECT_EQ(three.Bottom - three.Top, 3 * row + 8);
    // Text pixels in each row: the middle row's span is the widest.
    TCanvas& c = *chart.GetInternalCanvas();
    int spans[3] = {0, 0, 0};
    for (int r = 0; r < 3; ++r) {
        int left = 10000, right = -1;
        for (int y = three.Top + 4 + r * row; y < three.Top + 4 + (r + 1) * row; ++y)
            for (int x = three.Left; x < three.Right; ++x)
                if (c.Pixel(x, y) == kBlue) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "row " << r << " has its text";
        spans[r] = right - left;
        EXPECT_LE(std::abs((left + right) / 2 - (three.Left + three.Right) / 2), 2) << "row " << r << " centred";
    }
    EXPECT_GT(spans[1], spans[0]);
    EXPECT_GT(spans[1], spans[2]);
    UseTestFont(false);
}

}  // namespace
