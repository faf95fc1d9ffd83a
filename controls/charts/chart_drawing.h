#pragma once
// Chart helpers: XOR marks on the chart's window, zoom tuning by point count, axis range
// limits, binding series to axes and grid visibility by keywords, filling point and arrow
// series from text, and the guard point of line series.
//
// Threads: the UI thread (the chart's).
#include "foundation/qx.h"
#include "platform/chart/chart.h"

// Four 7-pixel XOR ticks at the plot rectangle's edges, at column x and row y. Drawn twice,
// they are gone.
void DrawSmallCross(TChart* chart, int x, int y, TColor colour, TPenStyle penStyle);
// The same, touching only the pixels inside clip.
void DrawSmallCross(TChart* chart, int x, int y, TColor colour, TPenStyle penStyle, HRGN clip);
// The outline of rect, count times, with the XOR pen; returns the outlines drawn.
int DrawFocRect(TChart* chart, const TRect& rect, int count, TColor colour, TPenStyle penStyle);

// Animated zoom by each chart's point count; the list ends at the first null chart.
void CheckSomethings(TChart* chart1, TChart* chart2 = nullptr, TChart* chart3 = nullptr, TChart* chart4 = nullptr,
                     TChart* chart5 = nullptr, TChart* chart6 = nullptr);
// Keeps the left and right ranges within [min, max] width (about their middles), and a
// date-time bottom axis within maxBottom.
void LimitChartZoom(TChart* chart, double minLeft, double minRight, double maxLeft, double maxRight,
                    double maxBottom);
// Fixes every axis at its current range.
void MakeTChartTouchSnap(TChart* chart);

// Keywords "Bottom"/"Top", "Left"/"Right", "HorizDate", "VertDate" (case-sensitive).
void ChangeAxisJoining(TChartSeries* series, const qx& keywords);
// Keywords "left", "top", "bottom", "right"; an empty text changes nothing.
void SetChartAxisGridsVisibility(const qx& keywords, TChart* chart);
// "left,top,bottom,right" with the hidden ones left out (their commas stay).
qx GetChartAxisGridsVisibility(TChart* chart);

void ClearChartsYAxisesTitles(TChartSeries* series);
TChartSeries* FindByTitle(const AnsiString& title, TChart* chart);
// Moves the series to the end of its chart's list: drawn last.
void BringToFrontSeries(TChartSeries* series);

// Records at line feeds, fields at carriage returns, quotes removed: a point series takes
// "label, colour, Y, X", an arrow series "label, colour, Y0, X0, Y1, X1"; other records and
// other series are skipped.
void FillSeriesFromTextString(const qx& text, TChartSeries* series, bool clearFirst);
// A point just after the last one of every series but point and arrow series.
void CorrectTeeChartLargeValuesBag(TChart* chart);
