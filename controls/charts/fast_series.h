#pragma once
// TFSeries: a line series that reads X from one vChartValueList and Y from another. It
// skips points that land on the pixel already drawn and, with more points than pixel
// columns, asks the Y list's source for one span per column and draws each column as a
// vertical stroke from the span's minimum to its maximum. With an empty X list the X of
// point i is XOffset + XScale * i, so a wave costs no memory per point.
//
// DoMoveFSeriesPoint draws the Y values of such a series with the mouse (a chart's OnMovePoint).
//
// Threads: the UI thread only.
#include "v_chart_value_list.h"
#include "platform/chart/chart_series.h"

class TFSeries : public TCustomSeries {
public:
    explicit TFSeries(TComponent* owner);
    ~TFSeries() override;
    TFSeries(const TFSeries&) = delete;
    TFSeries& operator=(const TFSeries&) = delete;
    AnsiString ClassName() const override { return "TFSeries"; }

    int Count() override;
    void Clear() override;
    void Delete(int index) override { Delete(index, 1); }
    void Delete(int index, int count) override;
    double GetxValue(int index) override;
    double GetyValue(int index) override { return y.GetValue(index); }
    double GetMarkValue(int index) { return y.GetValue(index); }
    void SetXValue(int index, double value) override;
    void SetYValue(int index, double value) override;
    // In stored X units: (axis value - XOffset) / XScale.
    double XScreenToValue(int pixel) const;
    bool ClickedPointer(int index, int pointX, int pointY, int x, int y) override;
    // -1 unless the last full draw drew point symbols.
    int Clicked(int x, int y) override;
    void SetSeriesColor(TColor color) override;
    void SetPen(const TPen& pen) override;
    void DrawLegendShape(int index, const TRect& rect) override;
    void PrepareLegendCanvas(int) override { PrepareLinePen(); }
    void DrawMark(int index, const AnsiString& text, int x, int y) override;
    void CalcHorizMargins(int& left, int& right) override;
    void CalcVerticalMargins(int& top, int& bottom) override;
    void Assign(const TPersistent* source) override;

    void DrawAllValues() override;
    void DrawValue(int index) override;
    void NotifyNewValue(int index) override;
    void CalcFirstLastVisibleIndex() override;

    // The points around the axis value x: (-1, -1) without X values; both 0 below the
    // first, both the last at or beyond the last; else lo with X[lo] <= x and lo + 1.
    void LocateX(double x, int& lo, int& hi);
    // Every point strictly between a and b on the straight line between them (own Y only).
    void InterpolateRange(int a, int b);

    bool AutoRepaint = true;
    bool DrawAllPoints = true;
    bool KeepPen = false;  // an incremental draw leaves the canvas pen as it is
    vChartValueList x{this, "x"};
    vChartValueList y{this, "y"};
    float XOffset = 0;
    float XScale = 1.0f;

private:
    void PrepareLinePen();
    POINT Pixel(int index) { return {CalcXPos(index), CalcYPos(index)}; }
    bool pointersDrawn_ = false;
};

// Sets the Y of the series' point nearest to pixel column X from pixel row Y (held to the
// chart's point-moving range) and fills the points skipped since lastIndex on a straight
// line; handled becomes true. Only for a series with ascending own X values and own,
// unordered Y values.
void DoMoveFSeriesPoint(TObject* Sender, TChartSeries* Series, int X, int Y, bool& handled, int& lastIndex);
