#pragma once
// Series: points held in two value lists (X and Y) with a label and a colour each, bound to
// a horizontal and a vertical axis of their chart. Drawing goes through virtual hooks that
// derived series override; every value is read through the value lists' virtuals.
//
// Threads: the UI thread only.
#include <memory>
#include <vector>

#include "chart_gradient.h"
#include "chart_value_list.h"

class TCustomChart;
class TChartAxis;

constexpr TColor clTeeColor = 0x20000000;  // the chart's "default" colour

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis, aCustomHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis, aCustomVertAxis };

class TSeriesMarks : public TPersistent {
public:
    AnsiString ClassName() const override { return "TSeriesMarks"; }
    bool Visible = false;
    int Angle = 0;  // 0 or 90 (text reading bottom to top)
    TFont Font;
    TColor BackColor = static_cast<TColor>(0xC0FFFF);
    bool Transparent = false;
    TChartGradient Gradient;
    TPen Frame;
    TPen Arrow;
    int ArrowLength = 8;
    bool RoundedShape = false;
    AnsiString ValueFormat = "0.###";
};

enum TSeriesPointerStyle { psRectangle, psNothing };

class TSeriesPointer : public TPersistent {
public:
    AnsiString ClassName() const override { return "TSeriesPointer"; }
    TSeriesPointerStyle Style = psRectangle;
    bool Visible = false;
    int HorizSize = 4;
    int VertSize = 4;
    TPen Pen;
    int Cursor = 0;
};

class TChartSeries : public TComponent {
public:
    explicit TChartSeries(TComponent* owner);
    // Leaves its chart first.
    ~TChartSeries() override;
    AnsiString ClassName() const override { return "TChartSeries"; }

    TCustomChart* ParentChart() const { return chart_; }
    // Leaves the old chart's series list and joins the end of the new one's.
    void SetParentChart(TCustomChart* chart);

    bool Active = true;
    AnsiString Title;
    TColor SeriesColor() const { return seriesColor_; }
    virtual void SetSeriesColor(TColor color);
    TColor Color() const { return seriesColor_; }
    TPen Pen;
    virtual void SetPen(const TPen& pen);
    TBrush Brush;
    TSeriesMarks Marks;

    TChartValueList* XValues() const { return xValues_; }
    TChartValueList* YValues() const { return yValues_; }
    // Puts other lists in place of the series' own (the caller keeps owning them); null gives
    // the own list back.
    void ReplaceValueLists(TChartValueList* x, TChartValueList* y);

    THorizAxis HorizAxis = aBottomAxis;
    TVertAxis VertAxis = aLeftAxis;
    TChartAxis* CustomVertAxis = nullptr;
    TChartAxis* GetHorizAxis() const;
    TChartAxis* GetVertAxis() const;

    virtual int Count();
    // Adds a point; an ordered X list places it in order. Returns its index.
    int Add(double y, const AnsiString& label = "", TColor color = clTeeColor);
    int AddXY(double x, double y, const AnsiString& label = "", TColor color = clTeeColor);
    virtual void Delete(int index);
    virtual void Delete(int index, int count);
    virtual void Clear();
    virtual double GetxValue(int index) { return xValues_->GetValue(index); }
    virtual double GetyValue(int index) { return yValues_->GetValue(index); }
    virtual void SetXValue(int index, double value);
    virtual void SetYValue(int index, double value);
    AnsiString Label(int index) const;
    TColor ValueColor(int index) const;

    // While updating, changes do not repaint the chart.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    void Repaint();

    // The range of point indexes to draw, set by CalcFirstLastVisibleIndex.
    int FirstValueIndex() const { return firstVisible_; }
    int LastValueIndex() const { return lastVisible_; }
    void SetFirstLastVisiblePts(int first, int last);
    bool CalcVisiblePoints = true;

    double MinXValue();
    double MaxXValue();
    double MinYValue();
    double MaxYValue();

    double XScreenToValue(int pixel) const;
    double YScreenToValue(int pixel) const;
    int CalcXPos(int index);
    int CalcYPos(int index);
    int CalcXPosValue(double value) const;
    int CalcYPosValue(double value) const;

    // Drawing hooks, on the chart's internal canvas.
    virtual void DrawAllValues();
    virtual void DrawValue(int index);
    virtual void NotifyNewValue(int index);
    virtual void CalcFirstLastVisibleIndex();
    virtual void DrawMark(int index, const AnsiString& text, int x, int y);
    virtual void DrawLegendShape(int index, const TRect& rect);
    virtual void PrepareLegendCanvas(int index);
    virtual void CalcHorizMargins(int& left, int& right);
    virtual void CalcVerticalMargins(int& top, int& bottom);
    // The point index at (x, y), or -1.
    virtual int Clicked(int x, int y);
    virtual bool ClickedPointer(int index, int pointX, int pointY, int x, int y);
    virtual AnsiString GetEditorClass() const { return ""; }
    void Assign(const TPersistent* source) override;

    // Draws the visible points and their marks.
    void DrawSeries();

protected:
    TCanvas& ChartCanvas() const;
    void DrawMarks();

private:
    friend class TCustomChart;
    TCustomChart* chart_ = nullptr;
    TColor seriesColor_ = clRed;
    std::unique_ptr<TChartValueList> ownX_, ownY_;
    TChartValueList* xValues_;
    TChartValueList* yValues_;
    std::vector<AnsiString> labels_;
    std::vector<TColor> colors_;
    int updating_ = 0;
    int firstVisible_ = -1, lastVisible_ = -1;
};

// Points joined by lines of LinePen, with an optional pointer at each point.
class TCustomSeries : public TChartSeries {
public:
    explicit TCustomSeries(TComponent* owner);
    AnsiString ClassName() const override { return "TCustomSeries"; }
    TPen LinePen;
    TSeriesPointer Pointer;
    bool DrawLines = true;
    void SetSeriesColor(TColor color) override;
    void DrawAllValues() override;
    void DrawValue(int index) override;
    int Clicked(int x, int y) override;
    void Assign(const TPersistent* source) override;

protected:
    void DrawPointer(int x, int y, TColor color);
    POINT last_{};
};

class TLineSeries : public TCustomSeries {
public:
    using TCustomSeries::TCustomSeries;
    AnsiString ClassName() const override { return "TLineSeries"; }
};

// Lines only, drawn as one polyline.
class TFastLineSeries : public TCustomSeries {
public:
    using TCustomSeries::TCustomSeries;
    AnsiString ClassName() const override { return "TFastLineSeries"; }
    void DrawAllValues() override;
};

// Pointers only.
class TPointSeries : public TCustomSeries {
public:
    explicit TPointSeries(TComponent* owner);
    AnsiString ClassName() const override { return "TPointSeries"; }
};

// An arrow from each (X, Y) to (EndX, EndY).
class TArrowSeries : public TPointSeries {
public:
    explicit TArrowSeries(TComponent* owner);
    AnsiString ClassName() const override { return "TArrowSeries"; }
    TChartValueList* EndXValues() { return &endX_; }
    TChartValueList* EndYValues() { return &endY_; }
    int AddArrow(double x0, double y0, double x1, double y1, const AnsiString& label = "", TColor color = clTeeColor);
    void Delete(int index, int count) override;
    using TChartSeries::Delete;
    void Clear() override;
    void DrawValue(int index) override;

private:
    TChartValueList endX_, endY_;
};

enum TChartShapeStyle { chasRectangle, chasEllipse };

// A rectangle between (X0, Y0) and (X1, Y1), held as the series' two points.
class TChartShape : public TChartSeries {
public:
    explicit TChartShape(TComponent* owner);
    AnsiString ClassName() const override { return "TChartShape"; }
    double X0() { return GetxValue(0); }
    double Y0() { return GetyValue(0); }
    double X1() { return GetxValue(1); }
    double Y1() { return GetyValue(1); }
    void SetX0(double v) { SetXValue(0, v); }
    void SetY0(double v) { SetYValue(0, v); }
    void SetX1(double v) { SetXValue(1, v); }
    void SetY1(double v) { SetYValue(1, v); }
    TChartShapeStyle Style = chasRectangle;
    bool Transparent = false;
    TChartGradient Gradient;
    // The shape's rectangle in pixels, ordered.
    TRect ShapeRect();
    void DrawAllValues() override;
    int Clicked(int x, int y) override;
    void Assign(const TPersistent* source) override;
};
