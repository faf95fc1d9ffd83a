#pragma once
// Reading values out of chart series: the point indexes around an X value, the extremes of Y
// over an X range, Y at any X by linear or Lagrange interpolation, and horizontal distances
// as a share of the axis range. Values are the lists' single-precision floats widened.
//
// Threads: the UI thread (the chart's).
#include <cstdint>

#include "platform/chart/chart_series.h"

// lo and hi: the points around x in list (equal on an exact hit in an unordered list), or -1
// and -1. With clamp, x beyond an ascending list's ends gives its first or last index twice.
// In an ascending list x equal to the last value gives hi = the point count.
void FindArroundedIndexes(double x, TChartValueList* list, int& lo, int& hi, bool clamp);

// For every point whose X lies in [from, to]: max grows to its Y, min falls to it. Both
// start from the caller's values.
void FindMinMaxInValuesList(TChartValueList* xList, TChartValueList* yList, double from, double to, double& min,
                            double& max);

// |x1 - x2| in percent of the range of the series' horizontal axis (the bottom axis for a
// series on both); 0 without chart or range.
double GetScreenPercOffsetXofX2(TChartSeries* series, double x1, double x2);

// Interpolation over one series. The caller provides both buffers with room for 4 points.
struct SeriesGetValue {
    TChartSeries* series = nullptr;
    uint8_t mode = 0;  // 1: linear between the two points around X; else Lagrange over up to 4
    double* xBuffer = nullptr;
    double* yBuffer = nullptr;
    int32_t first = 0;
    int32_t last = 0;

    static constexpr int kBufferPoints = 4;

    void FillArray(int from, int to);
    // The Lagrange window around x: four points where the series has them.
    void GetPointsArround(double x, int& lo, int& hi);
    // Y extremes over the points from the first above x1 to the last at or below x2.
    void CalcStatistic(double x1, double x2, double& min, double& max);
    double GetY(double x);
};
