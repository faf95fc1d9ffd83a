/*
 * Checks the free functions that draw on, tune and fill charts. The drawing tests compare copies
 * of the window's pixels before and after a call, since marks drawn with XOR must vanish when
 * drawn a second time. The others set axes, series or points on a fresh chart, call one function
 * and read the chart's state back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/charts/chart_drawing.h"
#include "platform/win/windows/window_surface.h"

namespace {

// Copies the pixels, so a later drawing call can't change a snapshot already taken. The stride is
// in bytes and a pixel takes four, hence the division; any padding at the row ends is compared as
// well.
std::vector<uint32_t> WindowPixelsOf(TChart& chart) {
    WindowPixels p{};
    EXPECT_TRUE(GetWindowSurfacePixels(chart.Handle(), &p));
    return std::vector<uint32_t>(p.data, p.data + p.height * p.strideBytes / 4);
}

TEST(ChartDrawing, XorMarksDrawnTwiceLeaveTheWindowAsItWas) {
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 120, 90);
    chart.Title.Visible = false;
    // Asking for the handle creates the window, which has to exist before its pixels can be read.
    chart.Handle();
    chart.Draw();
    const std::vector<uint32_t> before = WindowPixelsOf(chart);
    const TRect r = chart.ChartRect();
    DrawSmallCross(&chart, r.Left + 30, r.Top + 20, clRed, psSolid);
    const std::vector<uint32_t> cross = WindowPixelsOf(chart);
    EXPECT_NE(cross, before);
    // The tick from the top edge: the background turns into the colour asked for.
    WindowPixels p{};
    GetWindowSurfacePixels(chart.Handle(), &p);
    // Row Top + 3 lies on the upper arm, well above the centre at Top + 20. The surface keeps red
    // in the high byte, as 0xFF0000, while clRed has it in the low byte.
    EXPECT_EQ(p.data[(r.Top + 3) * p.strideBytes / 4 + r.Left + 30], 0xFF0000u);
    DrawSmallCross(&chart, r.Left + 30, r.Top + 20, clRed, psSolid);
    EXPECT_EQ(WindowPixelsOf(chart), before);

    EXPECT_EQ(DrawFocRect(&chart, {10, 10, 40, 30}, 1, clNavy, psDot), 1);
    EXPECT_NE(WindowPixelsOf(chart), before);
    EXPECT_EQ(DrawFocRect(&chart, {10, 10, 40, 30}, 1, clNavy, psDot), 1);
    EXPECT_EQ(WindowPixelsOf(chart), before);
    // The third argument is the number of times the rectangle is drawn, and the function returns
    // it. Two passes in one call cancel out just like two calls with one pass.
    EXPECT_EQ(DrawFocRect(&chart, {10, 10, 40, 30}, 2, clNavy, psSolid), 2);
    EXPECT_EQ(WindowPixelsOf(chart), before) << "an even count cancels out";
}

void AddPoints(TChart& chart, int n) {
    auto* s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    for (int i = 0; i < n; ++i) s->AddXY(i, 0);
}

// The cases sit on the edges of the steps. Above 2000 points animation is off; 2000 gives 2 steps,
// 1001 gives 3, 501 gives 4, 251 gives 8 and 101 gives 16. At 100 points animation is off again.
// With animation off the preset 99 stays, so the step count was not written.
TEST(ChartDrawing, CheckSomethingsTunesTheZoomByPointCount) {
    struct Case {
        int points;
        bool animated;
        int steps;
    } cases[] = {{2001, false, 99}, {2000, true, 2}, {1001, true, 3}, {501, true, 4}, {251, true, 8}, {101, true, 16},
                 {100, false, 99}};
    for (const Case& c : cases) {
        TChart chart(nullptr), other(nullptr);
        chart.Zoom.AnimatedSteps = 99;
        other.Zoom.AnimatedSteps = 99;
        // The points are split over two series, 1000 and 1001 for the first case, so the limits
        // must apply to the chart's total.
        AddPoints(chart, c.points / 2);
        AddPoints(chart, c.points - c.points / 2);
        AddPoints(other, 500);
        CheckSomethings(&chart, nullptr, &other);
        EXPECT_EQ(chart.Zoom.Animated, c.animated) << c.points;
        EXPECT_EQ(chart.Zoom.AnimatedSteps, c.steps) << c.points;
        EXPECT_TRUE(chart.Gradient.Visible);
        EXPECT_EQ(other.Zoom.AnimatedSteps, 99) << "the list ends at the first null chart";
    }
}

// The left range 4 to 6 is narrower than the minimum of 10 and grows about its middle 5 to 0 to
// 10. The right range 0 to 100 is wider than its maximum of 40 and shrinks about 50 to 30 to 70.
TEST(ChartDrawing, LimitChartZoomKeepsRangesAboutTheirMiddles) {
    TChart chart(nullptr);
    chart.LeftAxis()->SetMinMax(4, 6);
    chart.RightAxis()->SetMinMax(0, 100);
    chart.BottomAxis()->SetMinMax(0, 1000);
    LimitChartZoom(&chart, 10, 1, 50, 40, 10);
    EXPECT_EQ(chart.LeftAxis()->Minimum(), 0);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 10);
    EXPECT_EQ(chart.RightAxis()->Minimum(), 30);
    EXPECT_EQ(chart.RightAxis()->Maximum(), 70);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 1000) << "not a date-time axis";
    chart.BottomAxis()->ExactDateTime = true;
    // Now the last argument holds the bottom axis to a span of 10 about its middle 500, so it
    // starts at 495. The wide limits keep the other two axes out of it.
    LimitChartZoom(&chart, 0, 0, 1e9, 1e9, 10);
    EXPECT_EQ(chart.BottomAxis()->Minimum(), 495);
    LimitChartZoom(nullptr, 0, 0, 0, 0, 0);
    chart.TopAxis()->Automatic = true;
    MakeTChartTouchSnap(&chart);
    EXPECT_FALSE(chart.TopAxis()->Automatic);
}

// Where both keywords of a pair are given, Right wins over Left and Top over Bottom, whatever
// their order in the text.
TEST(ChartDrawing, AxisJoiningAndGridKeywords) {
    TChart chart(nullptr);
    auto* s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    s->YValues()->DateTime = true;
    ChangeAxisJoining(s, "Left Right HorizDate Top Bottom");
    EXPECT_EQ(s->VertAxis, aRightAxis);
    EXPECT_EQ(s->HorizAxis, aTopAxis);
    EXPECT_TRUE(s->XValues()->DateTime);
    EXPECT_FALSE(s->YValues()->DateTime) << "a missing keyword clears the flag";
    ChangeAxisJoining(nullptr, "Left");

    // The answer lists left, top, bottom and right in that order. Empty places before the first
    // visible grid leave no comma, later ones do: "left" comes back as "left,,,", but "right" as
    // plain "right". An empty setting turns all four on.
    struct Case {
        const char* set;
        const char* get;
    } cases[] = {{"right", "right"}, {"left", "left,,,"}, {"left,,,", "left,,,"}, {"top,bottom", "top,bottom,"},
                 {"left,top,bottom,right", "left,top,bottom,right"}, {"", "left,top,bottom,right"}};
    for (const Case& c : cases) {
        SetChartAxisGridsVisibility(c.set, &chart);
        EXPECT_EQ(std::string(GetChartAxisGridsVisibility(&chart).ToAnsiString().c_str()), c.get) << c.set;
    }
}

TEST(ChartDrawing, TitlesFindingAndBringingToFront) {
    TChart chart(nullptr);
    TLineSeries* s[3];
    for (int i = 0; i < 3; ++i) {
        s[i] = new TLineSeries(&chart);
        s[i]->SetParentChart(&chart);
        s[i]->Title = i == 1 ? "Gain" : "Pan";
    }
    // Two series are called "Pan"; the first one is returned, and letter case matters.
    EXPECT_EQ(FindByTitle("Pan", &chart), s[0]);
    EXPECT_EQ(FindByTitle("pan", &chart), nullptr);
    BringToFrontSeries(s[0]);
    // The series moves to the last place and the others close up, so the former second one is now
    // at index 0.
    EXPECT_EQ(chart.Series(2), s[0]);
    EXPECT_EQ(chart.Series(0), s[1]);
    TLineSeries loose(nullptr);
    // A series without a chart has no list to move in, and the call must simply return.
    BringToFrontSeries(&loose);
    chart.LeftAxis()->Title.Caption = "dB";
    ClearChartsYAxisesTitles(s[1]);
    EXPECT_TRUE(chart.LeftAxis()->Title.Caption.IsEmpty());
}

// Records end at a line feed and fields at a carriage return. A point needs exactly four fields:
// label, colour, y, x. "bad" has three and "c" has five, so both are dropped, while the empty
// colour of "b" still counts as a field. Quotes around a label are removed.
TEST(ChartDrawing, FillingFromTextTakesRecordsByFieldCount) {
    TPointSeries points(nullptr);
    FillSeriesFromTextString("'a'\r255\r1.5\r2\nbad\r1\r2\n\"b\"\r\r-3\r4\nc\r1\r2\r3\r4", &points, true);
    ASSERT_EQ(points.Count(), 2);
    EXPECT_EQ(points.GetxValue(0), 2);
    EXPECT_EQ(points.GetyValue(0), 1.5);
    EXPECT_EQ(std::string(points.Label(0).c_str()), "a");
    EXPECT_EQ(points.ValueColor(0), 255);
    EXPECT_EQ(points.GetyValue(1), -3);
    EXPECT_EQ(std::string(points.Label(1).c_str()), "b");

    TArrowSeries arrows(nullptr);
    // An arrow takes six fields: label, colour, start y, start x, end y, end x. The record "y" has
    // four and is skipped.
    FillSeriesFromTextString("x\r1\r2\r3\r4\r5\ny\r1\r2\r3", &arrows, false);
    ASSERT_EQ(arrows.Count(), 1);
    EXPECT_EQ(arrows.GetxValue(0), 3);
    EXPECT_EQ(arrows.GetyValue(0), 2);
    EXPECT_EQ(arrows.EndXValues()->GetValue(0), 5);
    EXPECT_EQ(arrows.EndYValues()->GetValue(0), 4);

    TLineSeries line(nullptr);
    line.AddXY(1, 1);
    // A line series takes no records here, even with four fields. The last argument still works by
    // itself: true clears the points the series already had.
    FillSeriesFromTextString("a\r1\r2\r3", &line, false);
    EXPECT_EQ(line.Count(), 1);
    FillSeriesFromTextString("a\r1\r2\r3", &line, true);
    EXPECT_EQ(line.Count(), 0);
}

// A line with at least two points gets one more, 1e-6 beyond the last in both x and y. The
// single-point line and the point series stay as they are.
TEST(ChartDrawing, GuardPointsGoAfterLineSeriesOnly) {
    TChart chart(nullptr);
    auto* line = new TLineSeries(&chart);
    auto* single = new TLineSeries(&chart);
    auto* points = new TPointSeries(&chart);
    for (TChartSeries* s : {static_cast<TChartSeries*>(line), static_cast<TChartSeries*>(single),
                            static_cast<TChartSeries*>(points)})
        s->SetParentChart(&chart);
    line->AddXY(0, 0.25);
    line->AddXY(0.5, 0.5);
    single->AddXY(1, 1);
    points->AddXY(0, 0);
    points->AddXY(1, 1);
    CorrectTeeChartLargeValuesBag(&chart);
    ASSERT_EQ(line->Count(), 3);
    // The sum is formed in double and then narrowed to float; comparing with the unrounded double
    // would fail.
    EXPECT_EQ(line->GetxValue(2), float(0.5 + 1e-6));
    EXPECT_EQ(line->GetyValue(2), float(0.5 + 1e-6));
    EXPECT_EQ(line->ValueColor(2), line->SeriesColor()) << "the default colour";
    EXPECT_EQ(single->Count(), 1);
    EXPECT_EQ(points->Count(), 2);
}

}  // namespace
