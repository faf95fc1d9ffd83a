/*
 * Checks how chart axes turn values into pixels and back, choose their ranges, ask for a repaint
 * and format labels, and where the marks of points are drawn. The ChartAxes fixture hands each
 * test a 300 by 200 chart with one line series and fixed ranges, already laid out. Tests that move
 * an axis or make ranges automatic run RecalcLayout again before they read the results; the marks
 * test calls Draw and measures pixels on the internal canvas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/chart/chart.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

class ChartAxes : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 300, 200);
        chart.Title.Visible = false;
        line->SetParentChart(&chart);
        line->AddXY(0, 0);
        line->AddXY(10, 100);
        chart.BottomAxis()->SetMinMax(0, 10);
        chart.LeftAxis()->SetMinMax(0, 100);
        // Layout comes last because the plot rectangle and the axis positions depend on the
        // bounds, the title and the ranges set above.
        chart.RecalcLayout();
    }
    // The font switch is not tied to the chart, so it has to be turned back here or later tests
    // would run with the test font.
    void TearDown() override { UseTestFont(false); }
    TChart chart{nullptr};
    // Members are initialized in order of declaration: chart must stand above this line, which
    // passes its address on.
    TLineSeries* line = new TLineSeries(&chart);
};

struct Case {
    double value;
    int pixelFromStart;  // pixels from the value's end of the axis
};

TEST_F(ChartAxes, ValuesMapToPixelsAndBackOnNormalAndInvertedAxes) {
    const TRect r = chart.ChartRect();
    ASSERT_GT(r.Right - r.Left, 0);
    TChartAxis* bottom = chart.BottomAxis();
    TChartAxis* left = chart.LeftAxis();
    EXPECT_EQ(bottom->IStartPos, r.Left);
    EXPECT_EQ(bottom->IEndPos, r.Right);
    EXPECT_EQ(left->IStartPos, r.Top);
    EXPECT_EQ(left->IEndPos, r.Bottom);
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    for (bool inverted : {false, true}) {
        // No layout runs after the flip, so the conversions have to follow the flag by themselves.
        bottom->Inverted = left->Inverted = inverted;
        for (double v : {0.0, 2.5, 3.3, 7.0, 10.0, -1.0, 12.0}) {
            // On a plot 250 pixels wide, 2.5 gives 62.5, rounded to 63. The values -1 and 12 give
            // -25 and 300: positions run on past the ends of the axis instead of stopping there.
            const int offset = static_cast<int>(std::lround(v * w / 10));
            EXPECT_EQ(bottom->CalcPosValue(v), inverted ? r.Right - offset : r.Left + offset) << v;
            const int voff = static_cast<int>(std::lround(v * 10 * h / 100));
            // Pixel rows grow downwards, so a normal left axis counts up from the bottom edge and
            // an inverted one down from the top.
            EXPECT_EQ(left->CalcPosValue(v * 10), inverted ? r.Top + voff : r.Bottom - voff) << v;
        }
        // Every pixel converts to a value that converts back to the same pixel.
        for (int p = r.Left - 3; p <= r.Right + 3; ++p) EXPECT_EQ(bottom->CalcPosValue(bottom->CalcPosPoint(p)), p);
        for (int p = r.Top; p <= r.Bottom; ++p) EXPECT_EQ(left->CalcPosValue(left->CalcPosPoint(p)), p);
        // The inverse is exact at the ends.
        EXPECT_DOUBLE_EQ(bottom->CalcPosPoint(inverted ? r.Left : r.Right), 10.0);
        EXPECT_DOUBLE_EQ(left->CalcPosPoint(inverted ? r.Top : r.Bottom), 0.0);
    }
}

TEST_F(ChartAxes, AZeroRangeMapsToTheAxisCentre) {
    chart.BottomAxis()->SetMinMax(5, 5);
    const TRect r = chart.ChartRect();
    // With equal ends there is no span to divide by, so even a value far away such as 123 has to
    // land in the middle.
    EXPECT_EQ(chart.BottomAxis()->CalcPosValue(123), (r.Left + r.Right) / 2);
}

TEST_F(ChartAxes, ACustomAxisCoversItsShareOfThePlotHeight) {
    TChartAxis* custom = chart.AddCustomAxis();
    // Start and end are percentages of the plot height counted from the top, and the position is
    // one of the width from the left. In a plot 160 pixels high, the axis runs from 16 to 144
    // pixels below the top edge.
    custom->StartPosition = 10;
    custom->EndPosition = 90;
    custom->PositionPercent = 50;
    custom->SetMinMax(-1, 1);
    line->VertAxis = aCustomVertAxis;
    line->CustomVertAxis = custom;
    chart.RecalcLayout();
    const TRect r = chart.ChartRect();
    const int h = r.Bottom - r.Top;
    const int top = r.Top + static_cast<int>(std::lround(h * 0.1)), bottom = r.Top + static_cast<int>(std::lround(h * 0.9));
    EXPECT_EQ(custom->IStartPos, top);
    EXPECT_EQ(custom->IEndPos, bottom);
    EXPECT_EQ(custom->PosAxis, r.Left + static_cast<int>(std::lround((r.Right - r.Left) * 0.5)));
    EXPECT_EQ(custom->CalcPosValue(-1), bottom);
    EXPECT_EQ(custom->CalcPosValue(1), top);
    // Zero is halfway between -1 and 1. The half length is rounded before it is subtracted: 127
    // pixels give 64 up from the bottom, not 63.
    EXPECT_EQ(custom->CalcPosValue(0), bottom - static_cast<int>(std::lround((bottom - top) / 2.0)));
    EXPECT_EQ(line->GetVertAxis(), custom);
    // Point 1 of the line holds y = 100, far outside this axis, yet it must be placed by the
    // custom axis and no longer by the left one.
    EXPECT_EQ(line->CalcYPos(1), custom->CalcPosValue(100));
    // Freeing the axis gives the series its left axis back.
    chart.RemoveCustomAxis(custom);
    EXPECT_EQ(line->GetVertAxis(), chart.LeftAxis());
}

TEST_F(ChartAxes, AutomaticRangesFollowTheSeriesBoundToEachAxis) {
    chart.BottomAxis()->Automatic = true;
    chart.LeftAxis()->Automatic = true;
    auto* right = new TLineSeries(&chart);
    right->SetParentChart(&chart);
    right->VertAxis = aRightAxis;
    right->AddXY(-4, 7);
    right->AddXY(3, 9);
    chart.RecalcLayout();
    // Both series share the bottom axis, so 0 to 10 and -4 to 3 join into -4 to 10. The vertical
    // axes each follow just their own series: the 100 of the line must not reach the right axis.
    EXPECT_EQ(chart.BottomAxis()->Minimum(), -4);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 10);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 100);
    EXPECT_EQ(chart.RightAxis()->Minimum(), 7);
    EXPECT_EQ(chart.RightAxis()->Maximum(), 9);
}

// A chart whose range changes draws anew at the next paint; setting the range it has asks nothing.
TEST_F(ChartAxes, ANewRangeAsksTheChartToPaintAgain) {
    const HWND window = chart.Handle();
    for (TChartAxis* axis : {chart.BottomAxis(), chart.LeftAxis(), chart.AddCustomAxis()}) {
        // Gives the three axes the same known range first, since the fixture's left axis starts at
        // 0 to 100; only then is the next identical call sure to change nothing.
        axis->SetMinMax(0, 10);
        // Empties the window's update region, so that the next GetUpdateRect tells only of the
        // call made in between.
        ValidateRect(window, nullptr);
        axis->SetMinMax(0, 10);
        EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the same range";
        axis->SetMinMax(0, 120);
        EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << "a new maximum";
        ValidateRect(window, nullptr);
        axis->Scroll(5);
        EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << "scrolled";
    }
}

// The bounding box of the pixels of one colour on the chart's internal canvas.
TRect BoxOf(TChart& chart, TColor color) {
    // The box starts inside out, so the first matching pixel replaces all four sides. Right and
    // bottom are exclusive: a single pixel at 7, 9 gives 7, 9, 8, 10. Without a match the width
    // stays negative, which the caller's check for a width above 0 catches.
    TRect box{10000, 10000, -1, -1};
    TCanvas& c = *chart.GetInternalCanvas();
    for (int y = 0; y < chart.Height(); ++y)
        for (int x = 0; x < chart.Width(); ++x)
            if (c.Pixel(x, y) == color)
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1), std::max(box.Bottom, y + 1)};
    return box;
}

// A mark at angle 90 stands on its end over its point with the text reading upwards inside;
// at angle 0 it lies across.
TEST_F(ChartAxes, MarksStandUprightAtAngleNinety) {
    // TColor keeps red in its lowest byte, so 0x00FFFF is yellow and 0xFF0000 is blue.
    constexpr TColor kYellow = 0x00FFFF, kBlue = 0xFF0000;
    line->Clear();
    auto* labels = new TPointSeries(&chart);
    labels->SetParentChart(&chart);
    // The point symbol is switched off so that it adds no pixels of its own to the boxes measured
    // below.
    labels->Pointer.Style = psNothing;
    labels->Marks.Visible = true;
    labels->Marks.BackColor = kYellow;
    labels->Marks.Font.Color = kBlue;
    labels->AddXY(5, 30, "Drums", clTeeColor);
    for (const int angle : {0, 90}) {
        labels->Marks.Angle = angle;
        chart.Draw();
        const TRect box = BoxOf(chart, kYellow), text = BoxOf(chart, kBlue);
        const int width = box.Right - box.Left, height = box.Bottom - box.Top;
        ASSERT_GT(width, 0) << angle;
        // Comparing the two truths tests both directions: at 90 the box must be more than twice as
        // high as wide, and at 0 it must not be.
        EXPECT_EQ(angle == 90, height > 2 * width) << angle << ": " << width << " x " << height;
        EXPECT_LT(std::abs((box.Left + box.Right) / 2 - labels->CalcXPos(0)), 2) << angle << ": centred on the point";
        // The mark ends ArrowLength pixels above its point, give or take one pixel.
        EXPECT_NEAR(box.Bottom, labels->CalcYPos(0) - labels->Marks.ArrowLength, 1) << angle << ": above the point";
        EXPECT_TRUE(text.Left >= box.Left && text.Top >= box.Top && text.Right <= box.Right && text.Bottom <= box.Bottom)
            << angle << ": the text lies inside its box";
        EXPECT_EQ(angle == 90, text.Bottom - text.Top > text.Right - text.Left) << angle << ": the text runs upwards";
    }
}

TEST(ChartAxisLabels, FormatsFollowTheLabelPattern) {
    // Formatting needs no chart, so the axis is made without one.
    TChartAxis a(nullptr, true, false);
    // A # digit is dropped when it is a trailing zero, while a 0 digit stays: 2.0 gives 2 with
    // 0.### but 2.0 with 0.0. The tie 2.25, exact in binary, goes to the even digit, 2.2, and
    // -0.001 rounds to zero without keeping its minus sign.
    struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {{"0", 2.6, "3"},        {"0.#", 2.25, "2.2"},  {"0.##", 2.5, "2.5"},     {"0.###", 2.0, "2"},
                 {"0.0", 2.0, "2.0"},    {"0.#####", 0.125, "0.125"}, {"0.##", -0.001, "0"}};
    for (const auto& c : cases) {
        a.LabelsFormat = c.format;
        EXPECT_EQ(std::string(a.FormatLabel(c.value).c_str()), c.text) << c.format << " " << c.value;
    }
}

}  // namespace
