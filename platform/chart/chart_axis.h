#pragma once
// TChartAxis: an axis of a chart: its range, its place in the plot rectangle, labels, ticks,
// grid and title, and the exact conversion between values and pixels.
//
// value -> pixel: IStartPos + round((v - Minimum) * (IEndPos - IStartPos) / (Maximum - Minimum))
// on a horizontal axis, IEndPos - round(...) on a vertical one; Inverted swaps the ends and a
// zero range maps every value to the axis centre. pixel -> value is the inverse, unrounded.
//
// Threads: the UI thread only.
#include "platform/vcl/graphics/graphics.h"

class TCustomChart;

enum TAxisPositionUnits { muPercent, muPixels };

// A pen that can be hidden (axis lines, grids, ticks).
class TChartPen : public TPen {
public:
    AnsiString ClassName() const override { return "TChartPen"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    bool Visible = true;
};

class TChartAxisTitle : public TPersistent {
public:
    AnsiString ClassName() const override { return "TChartAxisTitle"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    void PublishObjects(std::vector<TPublishedObject>& list) const override;
    AnsiString Caption;
    TFont Font;
};

class TChartAxis : public TPersistent {
public:
    TChartAxis(TCustomChart* chart, bool horizontal, bool otherSide);
    AnsiString ClassName() const override { return "TChartAxis"; }
    // Only its Title: ranges and placement are not part of a chart's look.
    void PublishObjects(std::vector<TPublishedObject>& list) const override;
    TCustomChart* ParentChart() const { return chart_; }

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // Sets both ends and turns Automatic off; a new range invalidates the chart.
    void SetMinMax(double minimum, double maximum);
    void SetMinimum(double v) { SetMinMax(v, maximum_); }
    void SetMaximum(double v) { SetMinMax(minimum_, v); }
    // Moves both ends by delta; with checkLimits the range stays within the data's extent.
    void Scroll(double delta, bool checkLimits = false);
    // With Automatic, the range follows the series bound to the axis at each layout.
    bool Automatic = true;
    bool Inverted = false;
    bool Horizontal;
    bool OtherSide;
    bool Visible = true;
    bool ExactDateTime = false;

    // Placement along the plot rectangle, in percent of its size.
    double StartPosition = 0;
    double EndPosition = 100;
    // Placement across: the distance of the axis line from its side of the plot rectangle.
    TAxisPositionUnits PositionUnits = muPercent;
    double PositionPercent = 0;

    bool Labels = true;
    // "0", "0.#", "0.##", "0.0" …: digits after the point, '0' always shown, '#' when not 0.
    AnsiString LabelsFormat = "0.###";
    TFont LabelsFont;
    int LabelsSeparation = 10;  // least room between labels, in percent of a label's size
    bool RoundFirstLabel = true;
    double Increment = 0;  // the desired step between labels; 0: chosen from the room

    TChartPen AxisPen;
    TChartPen Grid;
    TChartPen MinorGrid;
    TChartPen Ticks;
    TChartPen TicksInner;
    TChartPen MinorTicks;
    int TickLength = 4;
    int MinorTickCount = 3;
    TChartAxisTitle Title;

    // The pixel span along the plot rectangle and the axis line's place across, from the last
    // layout.
    int IStartPos = 0;
    int IEndPos = 0;
    int PosAxis = 0;
    int IAxisSize() const { return IEndPos - IStartPos; }

    int CalcPosValue(double value) const;
    int CalcXPosValue(double value) const { return CalcPosValue(value); }
    int CalcYPosValue(double value) const { return CalcPosValue(value); }
    double CalcPosPoint(int pixel) const;
    // The label steps: the increment used and the labels' texts.
    double CalcIncrement();
    AnsiString FormatLabel(double value) const;

    // Whether (x, y) lies on the axis line or its labels.
    bool Clicked(int x, int y) const;

    void Assign(const TPersistent* source) override;

private:
    friend class TCustomChart;
    TCustomChart* chart_;
    double minimum_ = 0;
    double maximum_ = 0;
    TRect area_{};  // the line and labels, from the last layout
};
