/*
 * Tests the value lists behind a series, both as a replaceable source of data and as ordered
 * storage. Two lists that compute their values are put into a line series, and the axis ranges and
 * drawn pixels must follow them. The other tests fill plain lists and a series out of order and
 * check positions, statistics and labels after each change.
 */
#include <gtest/gtest.h>

#include "platform/chart/chart.h"
#include "platform/win/gdi/gdi_fonts.h"

namespace {

// A list whose values come from a rule rather than from storage, as a list over a wave does:
// the chart must see its values only through the overridden virtuals.
class SquaresList : public TChartValueList {
public:
    using TChartValueList::TChartValueList;
    int n = 0;
    // Counts calls of the overridden GetValue, which shows that the chart really asked this list.
    int reads = 0;
    int Count() const override { return n; }
    double GetValue(int i) override {
        ++reads;
        return double(i) * i;
    }
    double GetMinValue() override { return 0; }
    // Squares grow with the index, so the last one is the largest: 16 for five values.
    double GetMaxValue() override { return double(n - 1) * (n - 1); }
};

// Supplies 0, 1, 2 and so on as x values; paired with the squares it gives the points (0, 0), (1,
// 1), (2, 4), (3, 9) and (4, 16).
class IndexList : public TChartValueList {
public:
    using TChartValueList::TChartValueList;
    int n = 0;
    int Count() const override { return n; }
    double GetValue(int i) override { return i; }
    double GetMinValue() override { return 0; }
    double GetMaxValue() override { return n - 1; }
};

TEST(ChartValueLists, AnOverridingListIsWhatTheChartRangesAndDraws) {
    UseTestFont(true);
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 200, 150);
    chart.Title.Visible = false;
    chart.SetColor(clWhite);
    auto* line = new TLineSeries(&chart);
    line->SetParentChart(&chart);
    line->LinePen.Color = clRed;
    SquaresList y(line, "Y");
    IndexList x(line, "X");
    x.Order = loAscending;
    y.n = x.n = 5;
    line->ReplaceValueLists(&x, &y);
    chart.Draw();
    EXPECT_EQ(line->Count(), 5);
    EXPECT_EQ(chart.LeftAxis()->Maximum(), 16);
    EXPECT_EQ(chart.BottomAxis()->Maximum(), 4);
    EXPECT_GT(y.reads, 0);
    // The segment from point 1 to 2 passes the pixel between them, in the line's colour.
    TCanvas* c = chart.GetInternalCanvas();
    const int x1 = line->CalcXPos(1), x2 = line->CalcXPos(2), y1 = line->CalcYPos(1), y2 = line->CalcYPos(2);
    EXPECT_EQ(y1, chart.LeftAxis()->CalcPosValue(1));
    EXPECT_EQ(y2, chart.LeftAxis()->CalcPosValue(4));
    EXPECT_EQ(c->Pixel(x1, y1), clRed);
    bool found = false;
    const int midX = (x1 + x2) / 2;
    // The exact height of the line in this column depends on rounding, so the whole stretch
    // between the two points is searched for one red pixel.
    for (int yy = std::min(y1, y2); yy <= std::max(y1, y2); ++yy) found |= c->Pixel(midX, yy) == clRed;
    EXPECT_TRUE(found);
    // Both lists are locals declared after the chart and are destroyed before it, so the series
    // has to let go of them first.
    line->ReplaceValueLists(nullptr, nullptr);
    EXPECT_EQ(line->Count(), 0);
    UseTestFont(false);
}

TEST(ChartValueLists, OrderedListsKeepOrderAndStatisticsFollowChanges) {
    TChartValueList list(nullptr, "X");
    list.Order = loAscending;
    // Each call returns the index the value got: 3 goes to 0, 1 goes in front of it, 2 between
    // them at 1, and 5 to the end at 3.
    EXPECT_EQ(list.AddChartValue(3), 0);
    EXPECT_EQ(list.AddChartValue(1), 0);
    EXPECT_EQ(list.AddChartValue(2), 1);
    EXPECT_EQ(list.AddChartValue(5), 3);
    EXPECT_EQ(list.GetMaxValue(), 5);
    EXPECT_EQ(list.GetTotal(), 11);
    // SetValue writes in place and does not sort: the list is now 1, 2, 3, -7. Minimum and
    // absolute total (1 + 2 + 3 + 7 = 13) must reflect the change.
    list.SetValue(3, -7);
    EXPECT_EQ(list.GetMinValue(), -7);
    EXPECT_EQ(list.GetTotalABS(), 13);
    EXPECT_EQ(list.Locate(2), 1);
    // Start index and count: 1 and 2 go, which leaves 3, -7 until Sort puts -7 first.
    list.Delete(0, 2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.First(), 3);
    list.Sort();
    EXPECT_EQ(list.First(), -7);
    // Values are held in single precision.
    list.SetValue(0, 0.1);
    EXPECT_EQ(list.GetValue(0), double(0.1f));
}

TEST(ChartValueLists, AddXYInsertsYAtTheOrderedXIndex) {
    TLineSeries s(nullptr);
    s.AddXY(2, 20, "b");
    // The smaller x goes in before the existing point, and its y value and label must move to
    // index 0 with it.
    s.AddXY(1, 10, "a");
    s.AddXY(3, 30);
    EXPECT_EQ(s.GetyValue(0), 10);
    EXPECT_EQ(s.GetyValue(1), 20);
    EXPECT_EQ(std::string(s.Label(0).c_str()), "a");
    s.Delete(0);
    EXPECT_EQ(s.GetxValue(0), 2);
    EXPECT_EQ(std::string(s.Label(0).c_str()), "b");
}

}  // namespace
