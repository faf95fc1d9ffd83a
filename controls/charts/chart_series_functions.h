#pragma once
// Functions on chart series and charts: the value at an X, deleting and straightening point
// ranges, the point pencil of the chart's point-moving event, print preparation and axis
// names.
//
// Threads: the UI thread (the chart's).
#include "platform/chart/chart.h"

// The Y of the last point at or before x (the first point before the series, the last one
// beyond it); 0.0 for an empty series.
double GetYByX(TChartSeries* series, double x);

// Deletes the points with from < X <= to. from = -1.0: the visible points; to = -1.0: all.
void RemovePoints(double from, double to, TChartSeries* series);

// The points strictly between first and last get the Y of the straight line through those
// two (point indexes stand for X when the series has no X values).
void LinearizeRange(TChartSeries* series, int first, int last);

// The pencil: sets the Y of the point nearest to pixel X to the value at pixel Y, and
// straightens the points skipped since prevIndex. On a TChartExt the value is held within
// its MovePointMin..MovePointMax; on another chart it is not limited.
void DoMovePoint(TObject* Sender, TChartSeries* series, int X, int Y, bool& processed, int& prevIndex);

// Prepares a chart for printing (hidden, 1000 x 700, monochrome unless keepColours) or
// brings it back to the screen.
void TunePrint(TChart* chart, bool forPrint, bool keepColours);

AnsiString VertAxisToText(int axis);
AnsiString HorizAxisToText(int axis);
