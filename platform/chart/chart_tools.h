#pragma once
// The chart's tools: a draggable line at an axis value, a translucent band between two axis
// values, a picture stretched over a series, a text box, and dragging the points of a series.
//
// Threads: the UI thread only.
#include <functional>

#include "chart.h"

// Tools bound to one axis.
class TTeeCustomAxisTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    AnsiString ClassName() const override { return "TTeeCustomAxisTool"; }
    TChartAxis* Axis = nullptr;
    TChartPen Pen;
};

// A line across the plot rectangle at Value of its axis (vertical for a horizontal axis).
// Pressing the left button within 3 pixels of it drags it; the drag is drawn not-xor on the
// window unless DragRepaint repaints the whole chart at each move.
class TColorLineTool : public TTeeCustomAxisTool {
public:
    explicit TColorLineTool(TComponent* owner);
    AnsiString ClassName() const override { return "TColorLineTool"; }
    double Value = 0;
    bool AllowDrag = true;
    bool DragRepaint = false;
    bool NoLimitDrag = false;
    bool DrawBehind = false;
    TNotifyEvent OnDragLine;
    TNotifyEvent OnEndDragLine;

    bool DrawsBehind() const override { return DrawBehind; }
    void ChartEvent(TChartToolEvent event) override;
    void ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) override;
    // Whether (x, y) is on the line.
    virtual bool Clicked(int x, int y);
    // Keeps a dragged value within the axis range unless NoLimitDrag.
    double LimitValue(double value);
    void DoEndDragLine();
    bool Dragging() const { return dragging_; }
    virtual AnsiString GetEditorClass() const { return "TColorLineToolEditor"; }
    static AnsiString Description() { return "Color Line"; }

protected:
    // Draws the line on canvas (the chart's internal one, or the window's for a drag).
    virtual void DrawColorLine(TCanvas& canvas, bool back);
    // The line's pixel along its axis.
    int LinePosition() const;

private:
    void DrawDragLine();
    bool dragging_ = false;
    bool dragShown_ = false;
};

// A translucent band between StartValue and EndValue of its axis, across the plot rectangle.
class TColorBandTool : public TTeeCustomAxisTool {
public:
    explicit TColorBandTool(TComponent* owner);
    AnsiString ClassName() const override { return "TColorBandTool"; }
    double StartValue = 0;
    double EndValue = 0;
    TColor Color = clWhite;
    int Transparency = 0;  // percent
    TChartGradient Gradient;
    bool DrawBehind = true;
    bool DrawsBehind() const override { return DrawBehind; }
    void ChartEvent(TChartToolEvent event) override;
    TRect BandRect() const;
};

// A picture stretched over the rectangle of a series (a shape), or over the plot rectangle.
class TChartImageTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    AnsiString ClassName() const override { return "TChartImageTool"; }
    TBitmap Picture;
    TChartSeries* Series = nullptr;
    void ChartEvent(TChartToolEvent event) override;
    TRect ImageRect() const;
};

class TAnnotationShape : public TPersistent {
public:
    AnsiString ClassName() const override { return "TAnnotationShape"; }
    int Left = 10;
    int Top = 10;
    TColor Color = clWhite;
    bool Transparent = false;
    bool RoundedFrame = false;
    bool Shadow = false;
    int ShadowSize = 3;
    TColor ShadowColor = clGray;
    TChartGradient Gradient;
    TPen Frame;
    TFont Font;
};

// A framed text box at (Shape.Left, Shape.Top), one row per line of Text (lines end at "\n",
// "\r\n"); a left press on it fires OnClick.
class TAnnotationTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    AnsiString ClassName() const override { return "TAnnotationTool"; }
    AnsiString Text;
    TAnnotationShape Shape;
    TAlignment TextAlignment = taCenter;
    TNotifyEvent OnClick;
    void ChartEvent(TChartToolEvent event) override;
    void ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) override;
    // The box from the last drawing.
    TRect Bounds() const { return bounds_; }

private:
    TRect bounds_{};
};

enum TDragPointStyle { dsX, dsY, dsBoth };

class TDragPointTool;
using TDragPointEvent = std::function<void(TDragPointTool* Sender, int Index, bool& AllowDrag, TChartSeries* Series,
                                           double& NewY, double& NewX)>;
using TDragPointAddEvent =
    std::function<void(TDragPointTool* Sender, double& NewX, bool& AllowAdd, TChartSeries* Series, double& NewY)>;
using TDragPointDeleteEvent =
    std::function<void(TDragPointTool* Sender, int Index, bool& AllowDelete, TChartSeries* Series)>;

// Drags the points of Series with the left button; Ctrl + left deletes the point under the
// press, or adds one at the press when none is there. Each change is asked first.
class TDragPointTool : public TTeeCustomTool {
public:
    using TTeeCustomTool::TTeeCustomTool;
    AnsiString ClassName() const override { return "TDragPointTool"; }
    TChartSeries* Series = nullptr;
    TDragPointStyle DragStyle = dsBoth;
    TDragPointEvent OnDragPoint;
    TDragPointAddEvent OnAddPoint;
    TDragPointDeleteEvent OnDeletePoint;
    void ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) override;
    int DraggedIndex() const { return index_; }

private:
    int index_ = -1;
};
