#pragma once
// TCustomChart / TChart: a control that draws axes, series and tools in its plot rectangle
// (ChartRect) into an internal buffer, copies the buffer to its window, and handles the
// mouse: rectangle zoom with the left button (dragging up-left undoes it), panning with the
// right button, clicks on axes, series and the background.
//
// Drawing order: the panel (colour or gradient), DoOnBeforeDrawChart, titles, legend, the plot
// background, OnBeforeDrawAxes, the axes with their grids and labels, OnBeforeDrawSeries,
// tools drawn behind, the series in list order, the other tools, DoOnAfterDraw (OnAfterDraw).
// The window then gets the buffer; figures drawn on the window (XOR marks) last until the
// next copy.
//
// Threads: the UI thread only.
#include <functional>
#include <memory>
#include <vector>

#include "chart_axis.h"
#include "chart_gradient.h"
#include "chart_series.h"
#include "chart_tool.h"
#include "platform/vcl/controls/controls.h"

class TChartTitle : public TPersistent {
public:
    AnsiString ClassName() const override { return "TChartTitle"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    void PublishObjects(std::vector<TPublishedObject>& list) const override;
    AnsiString Text;
    bool Visible = true;
    TFont Font;
    TColor Color = clTeeColor;  // text background; clTeeColor: none
    TBrush Brush;
    TPen Frame;
};

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };

// The legend: one row per active series, its colour mark (the series' DrawLegendShape) and its
// title, in a framed box beside the plot (laLeft, laRight: a column at the top of that side;
// laTop, laBottom: a centred row under the titles or above the foot).
class TChartLegend : public TPersistent {
public:
    TChartLegend();
    AnsiString ClassName() const override { return "TChartLegend"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    void PublishObjects(std::vector<TPublishedObject>& list) const override;
    bool Visible = false;
    TLegendAlignment Alignment = laRight;
    TFont Font;
    TColor Color = clWhite;  // the box's background; clTeeColor: none
    TChartPen Frame;
};

enum TZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };

class TChartZoom : public TPersistent {
public:
    TChartZoom();
    AnsiString ClassName() const override { return "TChartZoom"; }
    void Assign(const TPersistent* source) override;
    void PublishProperties(std::vector<PPropInfo>& list) const override;
    void PublishObjects(std::vector<TPublishedObject>& list) const override;
    bool Allow = true;
    TZoomDirection Direction = tzdBoth;
    int MinimumPixels = 4;
    TPen Pen;
    bool Animated = false;
    int AnimatedSteps = 8;
    // The zoom gesture in progress; a mouse-down handler clears it to suppress the
    // rectangle for this gesture.
    bool Active = false;
    // Set before a press, keeps that gesture from starting a zoom; its setter clears it.
    bool Suppressed = false;
    int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

enum TPanningMode { pmNone, pmHorizontal, pmVertical, pmBoth };

enum TChartClickedPartStyle { cpNone, cpLegend, cpAxis, cpSeries, cpTitle, cpFoot, cpChartRect };

struct TChartClickedPart {
    TChartClickedPartStyle Part = cpNone;
    int PointIndex = -1;
    TChartSeries* ASeries = nullptr;
    TChartAxis* AAxis = nullptr;
};

using TAllowScrollEvent = std::function<void(TChartAxis* Sender, double& AMin, double& AMax, bool& AllowScroll)>;
using TChartClickAxis =
    std::function<void(TObject* Sender, TChartAxis* Axis, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickBackground = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TChartClickSeries = std::function<void(TObject* Sender, TChartSeries* Series, int ValueIndex,
                                             TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TCustomChart : public TCustomControl {
public:
    explicit TCustomChart(TComponent* owner);
    // Frees the custom axes; series and tools leave the chart (their owners free them).
    ~TCustomChart() override;
    AnsiString ClassName() const override { return "TCustomChart"; }
    // Its look: Title, SubTitle, Foot, SubFoot, Frame, Gradient, Legend, Zoom and the four
    // axes (BottomAxis, TopAxis, LeftAxis, RightAxis) with their titles.
    void PublishObjects(std::vector<TPublishedObject>& list) const override;

    // Axes.
    TChartAxis* LeftAxis() { return &left_; }
    TChartAxis* RightAxis() { return &right_; }
    TChartAxis* TopAxis() { return &top_; }
    TChartAxis* BottomAxis() { return &bottom_; }
    // Custom vertical axes, owned by the chart.
    TChartAxis* AddCustomAxis();
    void RemoveCustomAxis(TChartAxis* axis);
    int CustomAxisCount() const { return static_cast<int>(customAxes_.size()); }
    TChartAxis* CustomAxis(int index) const { return customAxes_[static_cast<size_t>(index)].get(); }

    // Series, in drawing order.
    int SeriesCount() const { return static_cast<int>(series_.size()); }
    TChartSeries* Series(int index) const { return series_[static_cast<size_t>(index)]; }
    void AddSeries(TChartSeries* series) { series->SetParentChart(this); }
    void RemoveSeries(TChartSeries* series);
    void ExchangeSeries(int a, int b);
    // Moves the series one place towards the end of the list.
    void SeriesDown(TChartSeries* series);
    void SeriesUp(TChartSeries* series);

    int ToolCount() const { return static_cast<int>(tools_.size()); }
    TTeeCustomTool* Tools(int index) const { return tools_[static_cast<size_t>(index)]; }

    // Layout and look.
    TRect ChartRect() const { return chartRect_; }
    int ChartWidth() const { return chartRect_.Right - chartRect_.Left; }
    int ChartHeight() const { return chartRect_.Bottom - chartRect_.Top; }
    // Computes the plot rectangle and the axes' places and automatic ranges.
    void RecalcLayout();
    int MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
    bool View3D = false;
    int SeriesWidth3D() const { return 0; }
    int SeriesHeight3D() const { return 0; }
    TChartTitle Title, SubTitle, Foot, SubFoot;
    TChartLegend Legend;
    TPen Frame;
    TChartGradient Gradient;
    TColor BackColor = clTeeColor;  // the plot background; clTeeColor: none
    int BevelOuter = 1;             // bvNone 0, bvLowered 1, bvRaised 2
    int OriginalCursor = 0;
    bool Monochrome = false;
    int PrintResolution = 0;
    TRect PrintMargins{15, 15, 15, 15};
    bool PrintProportional = true;
    bool IsScreenHighColor() const { return true; }

    // The off-screen canvas everything is drawn on.
    TCanvas* GetInternalCanvas() { return buffer_.Canvas(); }
    // Draws the chart into the internal canvas and copies it to the window.
    void Draw();
    void Repaint();
    // Holds the chart's repaints while a batch of changes runs: each BeginUpdate needs its
    // EndUpdate, and the chart repaints when the last hold ends.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();
    void Invalidate() override;
    // Copies part of the internal buffer to the window.
    void CopyBufferToWindow(const TRect& rect);

    // Gestures.
    TChartZoom Zoom;
    TPanningMode AllowPanning = pmBoth;
    // Cleared at each mouse event; a handler or tool that sets it ends the chart's own
    // handling of that event.
    bool CancelMouse = false;
    bool Zoomed() const { return zoomed_; }
    // Sets every axis to the values under the pixel rectangle.
    void ZoomRect(const TRect& rect);
    // Back to the ranges before the first zoom or scroll, then OnUndoZoom, which may set
    // others.
    void UndoZoom();
    TChartClickedPart CalcClickedPart(int x, int y);

    // Events.
    TNotifyEvent OnZoom, OnUndoZoom, OnScroll, OnBeforeDrawChart, OnBeforeDrawAxes, OnBeforeDrawSeries,
        OnAfterDraw;
    std::function<void(TObject* Sender, bool& Allow)> OnBeforeZoom;
    TAllowScrollEvent OnAllowScroll;
    TChartClickAxis OnClickAxis;
    TChartClickBackground OnClickBackground;
    TChartClickSeries OnClickSeries;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    virtual void DoOnBeforeDrawChart();
    virtual void DoOnAfterDraw();
    // Draws the chart into canvas.
    virtual void DrawChart(TCanvas& canvas);

private:
    friend class TChartSeries;
    friend class TTeeCustomTool;
    void DrawPanel(TCanvas& c);
    void DrawTitles(TCanvas& c);
    // The series the legend lists, and the box they need (places it and cuts it off r).
    std::vector<TChartSeries*> LegendSeries() const;
    void PlaceLegend(TCanvas& c, TRect& r);
    void DrawLegend(TCanvas& c);
    void DrawGrid(TCanvas& c, TChartAxis& axis);
    void DrawAxis(TCanvas& c, TChartAxis& axis);
    void PlaceAxis(TChartAxis& axis);
    void AutoRange(TChartAxis& axis);
    void SaveScales();
    // The XOR zoom rectangle on the window.
    void DrawZoomRectangle();
    void Pan(int dx, int dy);
    std::vector<TChartAxis*> AllAxes();

    TChartAxis left_, right_, top_, bottom_;
    std::vector<std::unique_ptr<TChartAxis>> customAxes_;
    std::vector<TChartSeries*> series_;
    std::vector<TTeeCustomTool*> tools_;
    TBitmap buffer_;
    TRect chartRect_{};
    TRect titleRect_{}, footRect_{}, legendRect_{};
    bool zoomed_ = false;
    struct SavedScale {
        TChartAxis* axis;
        bool automatic;
        double minimum, maximum;
    };
    std::vector<SavedScale> saved_;
    bool zoomShown_ = false;
    bool panning_ = false;
    int panX_ = 0, panY_ = 0;
    int updateCount_ = 0;
};

class TChart : public TCustomChart {
public:
    using TCustomChart::TCustomChart;
    AnsiString ClassName() const override { return "TChart"; }
};
