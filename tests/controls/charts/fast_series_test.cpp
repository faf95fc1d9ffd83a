/*
 * Checks the value list that stores a fast series' numbers, and the series that draws and edits
 * them. The list tests insert, search, sort and total values without a chart. The series tests set
 * axis ranges, draw into the chart's internal canvas and count reddish pixels in a column. Values
 * come either from the list's own array or from a source such as Wave; with a source, the series
 * asks for a maximum and minimum per column, and sorting and point moving leave the data alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "platform/chart/chart_axis.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

// A wave of count frames whose span around every index runs from -0.5 to 0.5; counts calls.
struct Wave : vChartValueSource {
    int Count() override { return count; }
    // Keeps the whole number of points per pixel, for example 1000000 / 500 = 2000, and 0 when
    // there are no pixels. A span of 0 makes GetPointValues answer for the single index instead of
    // a range.
    void SetViewSpan(int points, int pixels) override {
        ++spans;
        span = pixels ? points / pixels : 0;
    }
    // The maximum comes first here, but the minimum comes first in Statistics; swapping them would
    // turn the strokes upside down.
    void GetPointValues(int, int index, double& maximum, double& minimum) override {
        ++requests;
        maximum = span ? 0.5 : index * 1e-6;
        minimum = span ? -0.5 : index * 1e-6;
    }
    void Statistics(int, double& minimum, double& maximum) override { minimum = maximum = 0; }
    int count = 1000000, spans = 0, span = 0, requests = 0;
};

std::vector<float> Values(const vChartValueList& list) { return {list.values->data, list.values->data + list.values->count}; }

TEST(ChartValueList, AddChartValueKeepsItsPlace) {
    struct Case {
        double value;
        int index;
        std::vector<float> after;
    } cases[] = {{5, 2, {1, 3, 5, 7}}, {0, 0, {0, 1, 3, 7}}, {9, 3, {1, 3, 7, 9}}, {3, 1, {1, 3, 3, 7}}};
    for (const Case& c : cases) {
        vChartValueList list(nullptr, "y");
        for (float v : {1.f, 3.f, 7.f}) list.values->Add(v);
        EXPECT_EQ(list.AddChartValue(c.value), c.index) << c.value;
        EXPECT_EQ(Values(list), c.after) << c.value;
    }
    vChartValueList empty(nullptr, "y");
    EXPECT_EQ(empty.AddChartValue(4), 0);
    EXPECT_EQ(empty.GetMaxValue(), 4);  // the statistics follow the change
}

TEST(ChartValueList, LocateBracketByOrder) {
    int lo, hi;
    vChartValueList list(nullptr, "y");
    for (float v : {1.f, 3.f, 7.f}) list.values->Add(v);
    // With order 0 an exact hit gives the same index twice. With order 1 it gives the index and
    // its successor, so 1 answers 0, 1, except at the last point, where 7 answers 2, 2. A value
    // between two points gives both neighbours, and one outside the list gives -1, -1.
    struct Case {
        uint8_t order;
        double value;
        int lo, hi;
    } cases[] = {{0, 3, 1, 1}, {0, 7, 2, 2}, {0, 4, 1, 2}, {0, 8, -1, -1},
                 {1, 4, 1, 2}, {1, 1, 0, 1}, {1, 7, 2, 2}, {1, 0.5, -1, -1}};
    for (const Case& c : cases) {
        list.SetOrderByte(c.order);
        list.LocateBracket(c.value, lo, hi);
        EXPECT_EQ(lo, c.lo) << int(c.order) << " " << c.value;
        EXPECT_EQ(hi, c.hi) << int(c.order) << " " << c.value;
    }
}

TEST(ChartValueList, SortQuicksortsAndKeepsASourceAlone) {
    std::vector<float> numbers;
    // Scrambles 0 to 22, then repeats the first 17 numbers, so the sort also meets equal values.
    for (int i = 0; i < 40; ++i) numbers.push_back(static_cast<float>((i * 17) % 23));
    vChartValueList list(nullptr, "y");
    for (float v : numbers) list.values->Add(v);
    list.Order = loDescending;
    list.Sort();
    std::vector<float> expected = numbers;
    std::sort(expected.begin(), expected.end(), std::greater<float>());
    EXPECT_EQ(Values(list), expected);
    EXPECT_EQ(list.OrderByte(), vChartValueList::kDescending);

    Wave wave;
    list.source = &wave;
    // Ascending order is requested, yet the values must stay descending: a list with a source is
    // not sorted.
    list.Order = loAscending;
    list.Sort();
    EXPECT_EQ(Values(list), expected);
    list.values->Resize(0);
    // Detached so that the list answers from its own array, now empty.
    list.source = nullptr;
    EXPECT_EQ(list.First(), 0);  // an empty list answers 0 and does not grow
    EXPECT_EQ(list.Last(), 0);
    EXPECT_EQ(list.values->count, 0);
}

TEST(ChartValueList, StatisticsAndEditsOfOwnValues) {
    vChartValueList list(nullptr, "y");
    for (float v : {-1.5f, 2.75f, 0.5f}) list.values->Add(v);
    EXPECT_EQ(list.GetMinValue(), -1.5);
    EXPECT_EQ(list.GetMaxValue(), 2.75);
    EXPECT_EQ(list.GetTotal(), 1.75);
    EXPECT_EQ(list.GetTotalABS(), 3);  // |-1| + |2| + |0|
    // The steps run from {-1.5, 2.75, 0.5, 4} to {2.75, 0.5, 4} after the delete, and Scroll then
    // moves the first value to the end.
    list.InsertChartValue(10, 4);       // beyond the end appends
    list.Delete(0);
    list.Scroll();
    EXPECT_EQ(Values(list), (std::vector<float>{0.5f, 4, 2.75f}));
    EXPECT_EQ(list.GetMaxValue(), 4);
    // The count runs past the end and is cut to what is there.
    list.Delete(1, 100);
    EXPECT_EQ(Values(list), std::vector<float>{0.5f});
    EXPECT_EQ(list.Locate(0.5), 0);
    list.SetValue(5, 1);  // outside: nothing
    EXPECT_EQ(list.values->count, 1);
}

class FastSeriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestFont(true);
        chart.SetBounds(0, 0, 600, 300);
        chart.Title.Visible = false;
        chart.Legend.Visible = false;
        series->SetParentChart(&chart);
        series->SetSeriesColor(clRed);
    }
    void TearDown() override { UseTestFont(false); }
    int Red(int column) {
        int n = 0;
        const TRect r = chart.ChartRect();
        // One row beyond the plot on either side is included, so a stroke on the very edge is
        // counted in full.
        for (int row = r.Top - 1; row <= r.Bottom + 1; ++row) {
            const uint32_t c = static_cast<uint32_t>(chart.GetInternalCanvas()->Pixel(column, row));
            // TColor holds red in the lowest byte and green in the next.
            n += (c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) < 0x80;  // reddish, smoothed edges too
        }
        return n;
    }
    TChartExt chart{nullptr};
    TFSeries* series = new TFSeries(&chart);
};

TEST_F(FastSeriesTest, ALongWaveIsDrawnOneStrokePerColumn) {
    Wave wave;
    series->y.source = &wave;
    chart.BottomAxis()->SetMinMax(0, wave.count - 1);
    chart.LeftAxis()->SetMinMax(-1, 1);
    chart.Draw();
    // Measuring starts at index 1, where the test expects the first column's stroke.
    const int xa = series->CalcXPosValue(1), xb = series->CalcXPosValue(wave.count - 1);
    EXPECT_EQ(wave.spans, 1);
    // A million points must cost about one request per pixel column, not one per point; the
    // tolerance of 1 covers the end column.
    EXPECT_NEAR(wave.requests, xb - xa + 1, 1);
    EXPECT_GT(xb - xa, 400);
    // Pixel rows grow downwards, so the lower value has the larger row and the difference is
    // positive.
    const int stroke = series->CalcYPosValue(-0.5) - series->CalcYPosValue(0.5);
    for (int column : {xa + 1, (xa + xb) / 2, xb - 1}) EXPECT_GE(Red(column), stroke - 1) << column;
}

TEST_F(FastSeriesTest, AFlatColumnJoinsItsNeighbour) {
    struct Flat : Wave {
        // With equal maximum and minimum a column's stroke has no height, so the line shows only
        // if each column is joined to the next.
        void GetPointValues(int, int, double& maximum, double& minimum) override { maximum = minimum = 0.25; }
    } wave;
    series->y.source = &wave;
    chart.BottomAxis()->SetMinMax(0, wave.count - 1);
    chart.LeftAxis()->SetMinMax(-1, 1);
    chart.Draw();
    // One row drawn without gaps between the columns.
    const int row = series->CalcYPosValue(0.25);
    for (int column = series->CalcXPosValue(1) + 1; column < series->CalcXPosValue(wave.count - 1) - 1; ++column)
        ASSERT_EQ(chart.GetInternalCanvas()->Pixel(column, row), clRed) << column;
    EXPECT_EQ(Red(series->CalcXPosValue(wave.count / 2)), 1);
}

TEST_F(FastSeriesTest, FewerPointsThanColumnsJoinThePoints) {
    // No x values are added, so the index stands in for x and the axis from 0 to 3 spreads the
    // four points over the plot.
    for (float v : {0.f, 1.f, 0.f, 1.f}) series->y.values->Add(v);
    chart.BottomAxis()->SetMinMax(0, 3);
    chart.LeftAxis()->SetMinMax(0, 1);
    chart.Draw();
    // A line runs through every column between the first and the last point.
    for (int column = series->CalcXPos(0) + 1; column < series->CalcXPos(3); column += 7) EXPECT_GT(Red(column), 0);
}

TEST_F(FastSeriesTest, XValuesEditsAndVisibleRange) {
    for (float v : {0.f, 1.f, 2.f, 4.f, 8.f}) series->x.values->Add(v), series->y.values->Add(v);
    series->x.SetOrderByte(vChartValueList::kAscending);
    // A shown x is stored * 2 + 10: the stored 4 reads as 18, and writing 30 stores (30 - 10) / 2
    // = 10.
    series->XOffset = 10, series->XScale = 2;
    EXPECT_EQ(series->GetxValue(3), 18);
    // The indexes -1 and 5 lie just outside the five points and change nothing.
    series->SetXValue(-1, 100);
    series->SetXValue(5, 100);
    EXPECT_EQ(Values(series->x), (std::vector<float>{0, 1, 2, 4, 8}));
    series->SetXValue(4, 30);
    EXPECT_EQ(series->x.values->data[4], 10);

    int lo, hi;
    series->LocateX(15, lo, hi);  // stored 2.5
    EXPECT_EQ(lo, 2);
    EXPECT_EQ(hi, 3);
    // Shown 0 is stored -5, before the first point, and 40 is stored 15, after the last. Here the
    // nearest end is returned twice, where the list's own search gives -1.
    series->LocateX(0, lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    series->LocateX(40, lo, hi);
    EXPECT_EQ(lo, 4);
    EXPECT_EQ(hi, 4);

    chart.BottomAxis()->SetMinMax(13, 17);  // stored 1.5 .. 3.5
    series->CalcFirstLastVisibleIndex();
    // Stored 2 is the first point inside the range. The last index is one point further, stored 4,
    // so the line can run on to the right edge.
    EXPECT_EQ(series->FirstValueIndex(), 2);
    EXPECT_EQ(series->LastValueIndex(), 3);

    // A delete takes two points from index 1 out of both lists, keeping x and y paired.
    series->Delete(1, 2);
    EXPECT_EQ(Values(series->x), (std::vector<float>{0, 4, 10}));
    EXPECT_EQ(series->Count(), 3);
}

TEST_F(FastSeriesTest, DrawValueSkipsTheColumnAlreadyDrawn) {
    for (float v : {0.f, 1.f}) series->y.values->Add(v);
    // The plot is at most 600 pixels wide, so one column spans over 16 units and both points share
    // it.
    chart.BottomAxis()->SetMinMax(0, 10000);  // both points on the same column
    chart.LeftAxis()->SetMinMax(0, 1);
    // The series is off during the draw, so its column starts without its line. Automatic repaint
    // is then turned off, leaving NotifyNewValue as the one thing that can add pixels.
    series->Active = false;
    chart.Draw();
    series->Active = true;
    series->AutoRepaint = false;
    series->DrawAllPoints = false;
    const int before = Red(series->CalcXPos(0));
    series->NotifyNewValue(1);
    EXPECT_EQ(Red(series->CalcXPos(0)), before);
    series->DrawAllPoints = true;
    series->NotifyNewValue(1);
    EXPECT_GT(Red(series->CalcXPos(0)), before);
}

TEST_F(FastSeriesTest, MovePointFillsTheSkippedPoints) {
    for (int i = 0; i < 31; ++i) series->x.values->Add(static_cast<float>(i)), series->y.values->Add(0);
    series->x.SetOrderByte(vChartValueList::kAscending);
    series->y.values->data[10] = 0.2f;
    chart.BottomAxis()->SetMinMax(0, 30);
    chart.LeftAxis()->SetMinMax(0, 1);
    chart.MovePointMin = 0, chart.MovePointMax = 0.9;
    chart.Draw();
    bool handled = false;
    // Stands for an earlier move that ended at point 10 with 0.2. Moving to 20.2 picks point 20,
    // and the nine points between rise by about 0.05 each; point 15 gets about 0.45.
    int last = 10;
    DoMoveFSeriesPoint(&chart, series, series->CalcXPosValue(20.2), series->CalcYPosValue(0.7), handled, last);
    EXPECT_TRUE(handled);
    EXPECT_EQ(last, 20);
    const double y20 = series->y.values->data[20];
    EXPECT_NEAR(y20, 0.7, 0.01);
    for (int i = 11; i < 20; ++i) EXPECT_NEAR(series->y.values->data[i], 0.2 + (y20 - 0.2) * (i - 10) / 10, 1e-5) << i;
    EXPECT_EQ(series->y.values->data[21], 0);

    // Held to the moving range; a wave's series is left alone.
    DoMoveFSeriesPoint(&chart, series, series->CalcXPosValue(5), series->CalcYPosValue(1.0) - 5, handled, last);
    // The mouse is above the plot, yet the value stops at MovePointMax, short of the axis maximum
    // of 1.
    EXPECT_NEAR(series->y.values->data[5], 0.9, 1e-6);
    Wave wave;
    series->y.source = &wave;
    handled = false;
    DoMoveFSeriesPoint(&chart, series, 10, 10, handled, last);
    EXPECT_FALSE(handled);
}

}  // namespace
