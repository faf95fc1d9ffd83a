/*
 * Checks where the legend is placed, what it lists and how its frame and background are drawn, by
 * searching the finished picture for colours. The fixture gives each part a colour of its own on a
 * white chart: red and blue marks, green titles, a black frame. As the series have no points and
 * axes and title are hidden, whatever is not white belongs to the legend. The tests change a
 * setting, draw again and compare the boxes found with the plot rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "platform/chart/chart_tools.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

// A TColor keeps blue in its highest byte and red in its lowest, the reverse of the usual RGB
// notation; yellow is therefore red and green in the two lower bytes.
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kYellow = 0x00FFFF;

// The bounding box of the pixels of one colour in r (empty when there are none).
TRect Find(TCanvas& canvas, const TRect& r, TColor color) {
    // Starts inside out, so the first matching pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives the box 5, 7, 6, 8.
    TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            if (canvas.Pixel(x, y) == color) {
                box.Left = std::min(box.Left, x);
                box.Top = std::min(box.Top, y);
                box.Right = std::max(box.Right, x + 1);
                box.Bottom = std::max(box.Bottom, y + 1);
            }
    return box.Left == INT_MAX ? TRect{} : box;
}

// Looking at the width is enough, since a search returns either the zero rectangle or a box at
// least one pixel wide and high.
bool Empty(const TRect& r) { return r.Right <= r.Left; }

class ChartLegend : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 240, 160);
        chart.Title.Visible = false;
        chart.SetColor(clWhite);
        chart.LeftAxis()->Visible = chart.BottomAxis()->Visible = false;
        gain->Title = "Gain";
        gain->SetSeriesColor(clRed);
        gain->SetParentChart(&chart);
        pan->Title = "Pan";
        pan->SetSeriesColor(kBlue);
        pan->SetParentChart(&chart);
        chart.Legend.Visible = true;
        chart.Legend.Font.Color = clGreen;
    }
    void TearDown() override { UseTestFont(false); }
    // Draws the chart; the legend box is everything that is not white.
    TRect DrawAndFindBox() {
        // Draws afresh on each call, so settings changed just before are already in the box. It
        // would also take in axes, a title or plotted points, which is why the fixture leaves them
        // out.
        chart.Draw();
        TCanvas& c = *chart.GetInternalCanvas();
        const TRect all{0, 0, chart.Width(), chart.Height()};
        TRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int y = 0; y < all.Bottom; ++y)
            for (int x = 0; x < all.Right; ++x)
                if (c.Pixel(x, y) != clWhite) {
                    box.Left = std::min(box.Left, x);
                    box.Top = std::min(box.Top, y);
                    box.Right = std::max(box.Right, x + 1);
                    box.Bottom = std::max(box.Bottom, y + 1);
                }
        return box.Left == INT_MAX ? TRect{} : box;
    }
    TChart chart{nullptr};
    TLineSeries* gain = new TLineSeries(&chart);
    TLineSeries* pan = new TLineSeries(&chart);
};

// Side legends stack their entries in a column, top and bottom ones set them in a row. In each
// case the box touches its edge of the chart and a gap separates it from the plot.
TEST_F(ChartLegend, EachAlignmentPlacesAFramedBoxOfMarksAndTitlesBesideThePlot) {
    const struct {
        TLegendAlignment alignment;
        bool column;
    } cases[] = {{laRight, true}, {laLeft, true}, {laTop, false}, {laBottom, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.alignment);
        chart.Legend.Alignment = k.alignment;
        const TRect box = DrawAndFindBox();
        ASSERT_FALSE(Empty(box));
        const TRect plot = chart.ChartRect();
        switch (k.alignment) {
            case laRight: EXPECT_LT(plot.Right, box.Left); EXPECT_EQ(box.Right, chart.Width()); break;
            case laLeft: EXPECT_GT(plot.Left, box.Right); EXPECT_EQ(box.Left, 0); break;
            case laTop: EXPECT_GT(plot.Top, box.Bottom); EXPECT_EQ(box.Top, 0); break;
            case laBottom: EXPECT_LT(plot.Bottom, box.Top); EXPECT_EQ(box.Bottom, chart.Height()); break;
        }
        TCanvas& c = *chart.GetInternalCanvas();
        EXPECT_EQ(c.Pixel(box.Left, box.Top), clBlack);
        EXPECT_EQ(c.Pixel(box.Right - 1, box.Bottom - 1), clBlack);
        const TRect red = Find(c, box, clRed), blue = Find(c, box, kBlue);
        ASSERT_FALSE(Empty(red));
        ASSERT_FALSE(Empty(blue));
        // The mark of the second series must start where the first one ends or later: below it
        // with equal left edges in a column, to the right of it with equal tops in a row.
        if (k.column) {
            EXPECT_EQ(red.Left, blue.Left);
            EXPECT_GE(blue.Top, red.Bottom);
        } else {
            EXPECT_EQ(red.Top, blue.Top);
            EXPECT_GE(blue.Left, red.Right);
        }
        // Each title in the legend's font colour right of its mark.
        EXPECT_FALSE(Empty(Find(c, {red.Right, red.Top, box.Right, red.Bottom}, clGreen)));
        EXPECT_FALSE(Empty(Find(c, {blue.Right, blue.Top, box.Right, blue.Bottom}, clGreen)));
        // The middle of the drawn box must also count as legend for the mouse, which ties hit
        // testing to the picture.
        EXPECT_EQ(chart.CalcClickedPart((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2).Part, cpLegend);
    }
}

TEST_F(ChartLegend, HiddenOrWithoutActiveSeriesItTakesNoRoom) {
    chart.Draw();
    const TRect withLegend = chart.ChartRect();
    chart.Legend.Visible = false;
    EXPECT_TRUE(Empty(DrawAndFindBox()));
    // The plot takes back the room on the right that the legend had used.
    EXPECT_GT(chart.ChartRect().Right, withLegend.Right);

    chart.Legend.Visible = true;
    pan->Active = false;
    const TRect box = DrawAndFindBox();
    EXPECT_TRUE(Empty(Find(*chart.GetInternalCanvas(), box, kBlue))) << "an inactive series is not listed";
    // The legend is still set to visible here, but with both series inactive it has nothing to
    // list and draws no box at all.
    gain->Active = false;
    EXPECT_TRUE(Empty(DrawAndFindBox()));
}

TEST_F(ChartLegend, FrameAndBackgroundFollowTheirSettings) {
    chart.Legend.Frame.Visible = false;
    chart.Legend.Color = kYellow;
    const TRect box = DrawAndFindBox();
    // Without a frame the corner pixel shows the legend's own background, where the earlier test
    // finds black.
    EXPECT_EQ(chart.GetInternalCanvas()->Pixel(box.Left, box.Top), kYellow);
    // With this colour no background is filled in, so the non-white area shrinks from the whole
    // yellow box to the marks and titles.
    chart.Legend.Color = clTeeColor;
    EXPECT_LT(DrawAndFindBox().Right - DrawAndFindBox().Left, box.Right - box.Left) << "only marks and titles remain";
}

}  // namespace
