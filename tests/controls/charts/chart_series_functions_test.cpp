/*
 * Checks the helpers that read and edit a series' points, prepare a chart for printing and name
 * its axes. The plain tests fill a line series that has no chart, call a helper and compare what
 * is left in the series. The PointPencil tests need a laid-out chart: they turn axis values into
 * pixels, pass these to DoMovePoint as a mouse position and read the series back. DoMovePoint
 * keeps its state in the caller's processed and prev, so a drag is a run of calls sharing both.
 */
#include <gtest/gtest.h>

#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/charts/chart_series_functions.h"

namespace {

std::vector<double> Ys(TChartSeries& s) {
    std::vector<double> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s.GetyValue(i));
    return out;
}

std::vector<double> Xs(TChartSeries& s) {
    std::vector<double> out;
    for (int i = 0; i < s.Count(); ++i) out.push_back(s.GetxValue(i));
    return out;
}

TEST(ChartSeriesFunctions, GetYByXTakesThePointAtOrBefore) {
    TLineSeries s(nullptr);
    // An empty series answers 0. With 10, 20 and 30 at x = 0, 1 and 2, x = 1.5 takes point 1, and
    // an x outside the points takes the nearest end.
    EXPECT_EQ(GetYByX(&s, 1), 0.0);
    for (int i = 0; i < 3; ++i) s.AddXY(i, 10 * (i + 1));
    EXPECT_EQ(GetYByX(&s, 1.5), 20);
    EXPECT_EQ(GetYByX(&s, -5), 10);
    EXPECT_EQ(GetYByX(&s, 7), 30);
}

TEST(ChartSeriesFunctions, RemovePointsByRangeVisibleAndAll) {
    // The lower bound stays and the upper one goes: 1 to 2 removes only x = 2, in either order of
    // the arguments, and 3 to 9 removes nothing. The pair -1, 0 removes the visible points 1 and
    // 2, while 0.5, -1 clears the series.
    struct Case {
        double from, to;
        std::vector<double> left;
    } cases[] = {{1, 2, {0, 1, 3}}, {2, 1, {0, 1, 3}}, {0.5, -1, {}}, {-1, 0, {0, 3}}, {-0.5, 9, {}}, {3, 9, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        TLineSeries s(nullptr);
        for (int i = 0; i < 4; ++i) s.AddXY(i, i);
        s.SetFirstLastVisiblePts(1, 2);
        RemovePoints(c.from, c.to, &s);
        EXPECT_EQ(Xs(s), c.left) << c.from << " " << c.to;
    }
    TLineSeries empty(nullptr);
    RemovePoints(0, 1, &empty);
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ChartSeriesFunctions, LinearizeRangeStraightensTheInnerPoints) {
    TLineSeries s(nullptr);
    const double y[] = {0, 9, 9, 9, 8};
    for (int i = 0; i < 5; ++i) s.AddXY(i, y[i]);
    // The ends 0 and 8 stay, and the four steps between them rise by 2 each.
    LinearizeRange(&s, 0, 4);
    EXPECT_EQ(Ys(s), (std::vector<double>{0, 2, 4, 6, 8}));
    LinearizeRange(&s, 3, 1);
    LinearizeRange(&s, 0, 9);  // beyond the series: nothing
    EXPECT_EQ(Ys(s), (std::vector<double>{0, 2, 4, 6, 8}));
}

class PointPencil : public ::testing::Test {
protected:
    void SetUp() override {
        chart.SetBounds(0, 0, 220, 120);
        chart.Title.Visible = false;
        s->SetParentChart(&chart);
        for (int i = 0; i <= 10; ++i) s->AddXY(i, 0.5);
        chart.BottomAxis()->SetMinMax(0, 10);
        chart.LeftAxis()->SetMinMax(0, 1);
        // The layout comes last, because XOf and YOf depend on the bounds and axis ranges set
        // above.
        chart.RecalcLayout();
    }
    int XOf(double v) { return chart.BottomAxis()->CalcPosValue(v); }
    int YOf(double v) { return chart.LeftAxis()->CalcPosValue(v); }
    TChartExt chart{nullptr};
    TLineSeries* s = new TLineSeries(&chart);
};

TEST_F(PointPencil, TwoMovesFillTheSkippedPointsOnTheLine) {
    bool processed = false;
    int prev = -1;
    DoMovePoint(&chart, s, XOf(2), YOf(0.2), processed, prev);
    EXPECT_TRUE(processed);
    EXPECT_EQ(prev, 2);
    // prev is still 2 from the first move, so points 3 to 5 are interpolated between the two ends;
    // point 4 lands near 0.4.
    DoMovePoint(&chart, s, XOf(6.1), YOf(0.6), processed, prev);
    EXPECT_EQ(prev, 6);
    const double y2 = s->GetyValue(2), y6 = s->GetyValue(6);
    EXPECT_NEAR(y2, 0.2, 0.02);
    EXPECT_NEAR(y6, 0.6, 0.02);
    for (int i = 3; i <= 5; ++i) EXPECT_NEAR(s->GetyValue(i), y2 + (y6 - y2) * (i - 2) / 4, 1e-6) << i;
    EXPECT_EQ(s->GetyValue(7), 0.5);
}

TEST_F(PointPencil, ValuesAreHeldToTheChartRangeOnlyOnAnExtendedChart) {
    bool processed = false;
    int prev = -1;
    DoMovePoint(&chart, s, XOf(4), chart.ChartRect().Top - 30, processed, prev);
    EXPECT_EQ(s->GetyValue(4), 1.0);
    TChart plain(nullptr);
    plain.SetBounds(0, 0, 220, 120);
    auto* t = new TLineSeries(&plain);
    t->SetParentChart(&plain);
    for (int i = 0; i <= 10; ++i) t->AddXY(i, 0.5);
    plain.LeftAxis()->SetMinMax(0, 1);
    plain.RecalcLayout();
    // Forgets point 4 of the other chart, so this move starts afresh.
    prev = -1;
    DoMovePoint(&plain, t, plain.BottomAxis()->CalcPosValue(4), plain.ChartRect().Top - 30, processed, prev);
    EXPECT_GT(t->GetyValue(4), 1.0);
}

TEST_F(PointPencil, SeriesItCannotPencilAreLeftAlone) {
    bool processed = false;
    int prev = -1;
    s->YValues()->Order = loAscending;
    DoMovePoint(&chart, s, XOf(4), YOf(0.9), processed, prev);
    EXPECT_FALSE(processed);
    DoMovePoint(&chart, nullptr, 0, 0, processed, prev);
    EXPECT_FALSE(processed);
}

TEST(ChartSeriesFunctions, TunePrintAndAxisNames) {
    TChart chart(nullptr);
    TunePrint(&chart, true, true);
    EXPECT_FALSE(chart.Visible());
    EXPECT_EQ(chart.Width(), 1000);
    EXPECT_EQ(chart.Height(), 700);
    EXPECT_FALSE(chart.Monochrome) << "colours kept";
    EXPECT_EQ(chart.PrintMargins.Left, 5);
    EXPECT_EQ(chart.PrintMargins.Top, 1);
    EXPECT_FALSE(chart.PrintProportional);
    TunePrint(&chart, true, false);
    EXPECT_TRUE(chart.Monochrome);
    TunePrint(&chart, false, false);
    EXPECT_TRUE(chart.Visible());
    EXPECT_EQ(chart.Align(), alClient);
    EXPECT_FALSE(chart.Monochrome);
    TunePrint(nullptr, true, true);
    // The numbering differs by direction: 0 is left but top, 1 is right but bottom. Other numbers
    // give an empty text.
    EXPECT_EQ(std::string(VertAxisToText(0).c_str()), "aLeftAxis");
    EXPECT_EQ(std::string(VertAxisToText(1).c_str()), "aRightAxis");
    EXPECT_EQ(std::string(VertAxisToText(2).c_str()), "");
    EXPECT_EQ(std::string(HorizAxisToText(1).c_str()), "aBottomAxis");
    EXPECT_EQ(std::string(HorizAxisToText(0).c_str()), "aTopAxis");
    EXPECT_EQ(std::string(HorizAxisToText(-1).c_str()), "");
}

}  // namespace
