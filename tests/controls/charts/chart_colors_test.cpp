/*
 * Stores a chart's colours in a record, forces the chart to black and white and restores it.
 * GetColors has to run first, since RestColors and RestSeries put back what it stored. Modifiers
 * in the record, matched by series name, adjust single series during the forcing.
 */
#include <gtest/gtest.h>

#include "controls/charts/chart_colors.h"

namespace {

TEST(ChartColors, TwentyFiveSeriesGoToBlackAndWhiteAndBack) {
    TChart chart(nullptr);
    chart.SetColor(clSilver);
    chart.Gradient.Visible = true;
    chart.LeftAxis()->Grid.Color = clRed;
    // The colours differ from series to series, from 0x010101 for s0 to 0x191919 for s24, so
    // restoring to the wrong series would show.
    for (int i = 0; i < 25; ++i) {
        auto* s = new TLineSeries(&chart);
        s->SetName(AnsiString(("s" + std::to_string(i)).c_str()));
        s->SetParentChart(&chart);
        s->SetSeriesColor(0x010101 * (i + 1));
        s->Marks.BackColor = 0x000100 * (i + 1);
        s->Marks.Font.Color = 0x010000 * (i + 1);
        s->LinePen.Width = 2;
    }
    CHARTCOLORS record;
    record.modifiers[0].name = "s22";
    record.modifiers[0].bwWidth = 5;
    record.modifiers[1].name = "s3";
    record.modifiers[1].bwWidth = 7;
    record.modifiers[1].skip = 1;
    // Only s22 gets a new width, 5; s3 is marked skip and keeps 2 instead of taking 7.
    record.modifierCount = 2;
    record.GetColors(&chart);
    record.ForceBWColors(&chart);
    EXPECT_EQ(chart.Color(), clWhite);
    EXPECT_FALSE(chart.Gradient.Visible);
    // 12566463 is 0xBFBFBF, a light grey: the grid does not turn black as the ticks do.
    EXPECT_EQ(chart.LeftAxis()->Grid.Color, 12566463);
    EXPECT_EQ(chart.LeftAxis()->Ticks.Color, clBlack);
    auto* s22 = static_cast<TLineSeries*>(chart.Series(22));
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(chart.Series(i)->SeriesColor(), clBlack) << i;
        EXPECT_EQ(chart.Series(i)->Marks.BackColor, clWhite) << i;
    }
    EXPECT_EQ(s22->LinePen.Width, 5);
    EXPECT_EQ(static_cast<TLineSeries*>(chart.Series(3))->LinePen.Width, 2) << "a skipped modifier";

    record.RestColors(&chart);
    EXPECT_EQ(chart.Color(), clSilver);
    EXPECT_TRUE(chart.Gradient.Visible);
    EXPECT_EQ(chart.LeftAxis()->Grid.Color, clRed);
    for (int i = 0; i < 25; ++i) {
        EXPECT_EQ(chart.Series(i)->SeriesColor(), 0x010101 * (i + 1)) << i;
        EXPECT_EQ(chart.Series(i)->Marks.BackColor, 0x000100 * (i + 1)) << i;
        EXPECT_EQ(chart.Series(i)->Marks.Font.Color, 0x010000 * (i + 1)) << i;
    }
    EXPECT_EQ(s22->LinePen.Width, 2);
    // The result is the modifier's index, or -1 when none matches; case counts.
    EXPECT_EQ(record.FindModif("s22"), 0);
    EXPECT_EQ(record.FindModif("S22"), -1);
    EXPECT_EQ(record.GetSeries(&chart), 25);
}

TEST(ChartColors, ASeriesAddedAfterwardsKeepsItsColour) {
    TChart chart(nullptr);
    auto* a = new TLineSeries(&chart);
    a->SetParentChart(&chart);
    a->SetSeriesColor(clGreen);
    CHARTCOLORS record;
    record.GetColors(&chart);
    // The record holds one series by now, so `b` has no stored colour and RestSeries must pass
    // over it.
    auto* b = new TLineSeries(&chart);
    b->SetParentChart(&chart);
    b->SetSeriesColor(clNavy);
    record.RestSeries(&chart);
    EXPECT_EQ(a->SeriesColor(), clGreen);
    EXPECT_EQ(b->SeriesColor(), clNavy);
}

}  // namespace
