/*
 * Checks how values are looked up in chart lists: the pair of indexes around an x, the y of a
 * series between its points, the least and greatest y in a range, and the share of an axis that a
 * distance covers. Bare value lists come first, then a fixture that reads one series through a
 * SeriesGetValue, then a series attached to a chart. The fixture starts in mode 1, which
 * interpolates linearly; mode 0 fits a polynomial through a window of points.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "controls/charts/series_value_lookup.h"
#include "platform/chart/chart.h"

namespace {

// The order is set after the values are in, so a list meant to be ascending must be given
// ascending values.
void Fill(TChartValueList& list, TChartListOrder order, std::initializer_list<double> values) {
    list.Order = loNone;  // keep the given order
    for (double v : values) list.AddChartValue(v);
    list.Order = order;
}

TEST(FindArroundedIndexes, BracketsInAscendingUnorderedAndEmptyLists) {
    TChartValueList asc(nullptr, "X"), unordered(nullptr, "X"), empty(nullptr, "X");
    Fill(asc, loAscending, {1, 2, 3});
    Fill(unordered, loNone, {3, 1, 2});
    // A pair of -1 means nothing was found. An exact hit differs by order: 2 in the ascending list
    // gives 1 and 2, but in the unordered list it gives its own index twice.
    struct Case {
        TChartValueList* list;
        double x;
        bool clamp;
        int lo, hi;
    } cases[] = {
        {&asc, 2, false, 1, 2},        {&asc, 2.5, false, 1, 2},      {&asc, 0.5, true, 0, 0},
        {&asc, 0.5, false, -1, -1},    {&asc, 4, true, 2, 2},          {&asc, 4, false, -1, -1},
        {&asc, 3, false, 2, 3},  // the last value: one past the last point
        {&unordered, 1.5, false, 1, 2}, {&unordered, 1, false, 1, 1},   {&unordered, 2, false, 2, 2},
        {&unordered, 5, true, -1, -1},  {&empty, 1, true, -1, -1},      {&empty, 1, false, -1, -1},
    };
    for (const Case& c : cases) {
        // 7 is not an expected result in the table, so an output left unwritten fails the test.
        int lo = 7, hi = 7;
        FindArroundedIndexes(c.x, c.list, lo, hi, c.clamp);
        EXPECT_EQ(lo, c.lo) << c.x;
        EXPECT_EQ(hi, c.hi) << c.x;
    }
    empty.Order = loDescending;
    int lo, hi;
    FindArroundedIndexes(1, &empty, lo, hi, true);
    EXPECT_EQ(lo, -1);
}

class SeriesValues : public ::testing::Test {
protected:
    void Points(std::initializer_list<std::pair<double, double>> points) {
        for (auto [x, y] : points) series.AddXY(x, y);
    }
    TLineSeries series{nullptr};
    double xs[4], ys[4];
    // Takes the addresses of series, xs and ys, so it is declared after them. Four slots match the
    // widest window tested, such as points 2 to 5.
    SeriesGetValue get{&series, 1, xs, ys, 0, 0};
};

TEST_F(SeriesValues, LinearModeInterpolatesAndHoldsTheEnds) {
    Points({{0, 0}, {10, 100}});
    EXPECT_DOUBLE_EQ(get.GetY(5), 50);
    EXPECT_DOUBLE_EQ(get.GetY(20), 100) << "past the last X";
    EXPECT_DOUBLE_EQ(get.GetY(10), 100) << "at the last X";
    EXPECT_DOUBLE_EQ(get.GetY(-3), 0) << "before the first X nothing is found";
}

TEST_F(SeriesValues, WindowModeFitsThePolynomialThroughItsPoints) {
    get.mode = 0;
    Points({{0, 1}, {1, 2}, {2, 5}});  // y = x^2 + 1
    EXPECT_NEAR(get.GetY(1.5), 3.25, 1e-6);
    EXPECT_NEAR(get.GetY(0.5), 1.25, 1e-6);
    series.Clear();
    // Four points fix a cubic, so y comes out the same from different windows; first and last are
    // therefore checked on their own.
    Points({{0, 0}, {1, 1}, {2, 8}, {3, 27}, {4, 64}, {5, 125}, {6, 216}, {7, 343}});  // y = x^3
    EXPECT_NEAR(get.GetY(3.5), 42.875, 1e-5);
    EXPECT_EQ(get.first, 2) << "one more point on each side of the bracket";
    EXPECT_EQ(get.last, 5);
    // 6.5 lies between points 6 and 7, so one more on each side would be 5 to 8; there is no point
    // 8, hence 4 to 7.
    EXPECT_NEAR(get.GetY(6.5), 274.625, 1e-4);
    EXPECT_EQ(get.first, 4) << "shifted to the end";
    EXPECT_EQ(get.last, 7);
    EXPECT_NEAR(get.GetY(2.5), 15.625, 1e-5);
    EXPECT_EQ(get.first, 0) << "shifted to the start";
    EXPECT_NEAR(get.GetY(0.5), 0.125, 1e-5);
    EXPECT_EQ(get.first, 0);
}

TEST_F(SeriesValues, OnePointAndStatistics) {
    Points({{3, 7}});
    EXPECT_EQ(get.GetY(100), 7);
    double mn = 0, mx = 0;
    // The single point at x = 3 counts although it lies outside 0 to 1.
    get.CalcStatistic(0, 1, mn, mx);
    EXPECT_EQ(mn, 7);
    EXPECT_EQ(mx, 7);
    series.Clear();
    Points({{0, 5}, {1, -2}, {2, 9}, {3, 4}});
    get.CalcStatistic(0.5, 2.5, mn, mx);
    EXPECT_EQ(mn, -2);
    EXPECT_EQ(mx, 9);
    get.CalcStatistic(1.2, 1.8, mn, mx);  // no point in between
    // With no point in the range the minimum ends up above the maximum, which is how a caller can
    // recognise an empty result.
    EXPECT_EQ(mn, 3.4028234663852886e38);
    EXPECT_EQ(mx, -3.4028234663852886e38);
}

TEST(SeriesValueLookup, MinMaxOverARangeAndTheAxisShare) {
    TChart chart(nullptr);
    auto* s = new TLineSeries(&chart);
    s->SetParentChart(&chart);
    // The y values are -3, -2, 1, 6 and 13; the range 1 to 3 includes both ends, giving -2 and 6.
    for (int i = 0; i < 5; ++i) s->AddXY(i, i * i - 3);
    double mn = 0, mx = 0;
    FindMinMaxInValuesList(s->XValues(), s->YValues(), 1, 3, mn, mx);
    EXPECT_EQ(mn, -2);
    EXPECT_EQ(mx, 6);
    chart.BottomAxis()->SetMinMax(0, 200);
    // The distance from 50 to 150 is 100 of the axis's 200, so 50 percent.
    EXPECT_DOUBLE_EQ(GetScreenPercOffsetXofX2(s, 50, 150), 50);
    // An axis of zero length yields 0, as does a series without a chart below.
    chart.BottomAxis()->SetMinMax(4, 4);
    EXPECT_EQ(GetScreenPercOffsetXofX2(s, 50, 150), 0);
    TLineSeries orphan(nullptr);
    EXPECT_EQ(GetScreenPercOffsetXofX2(&orphan, 1, 2), 0);
}

}  // namespace
