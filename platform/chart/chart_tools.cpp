/*
 * Draws extras over or under a chart's series and lets the mouse work on them: a line or band at
 * axis values, a picture, a text box, and the dragging of series points. The chart drives the
 * tools through ChartEvent, once before the series and once after, and each tool draws in the pass
 * that suits it. Mouse events arrive through ChartMouseEvent, and a tool that takes one for a drag
 * or an edit sets CancelMouse on the chart. Places are worked out from the axes at each use,
 * except for the annotation, whose click test needs the bounds kept from its last drawing.
 */
#include "chart_tools.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/windows/window_surface.h"

namespace {

// How far from a line or point a press still hits it, in pixels.
constexpr int kClickTolerance = 3;

}  // namespace

TColorLineTool::TColorLineTool(TComponent* owner) : TTeeCustomAxisTool(owner) { Pen.Color = clRed; }

int TColorLineTool::LinePosition() const { return Axis ? Axis->CalcPosValue(Value) : 0; }

void TColorLineTool::DrawColorLine(TCanvas& canvas, bool back) {
    (void)back;
    if (!Axis || !ParentChart()) return;
    const TRect r = ParentChart()->ChartRect();
    const int p = LinePosition();
    canvas.Pen.Assign(&Pen);
    // A value on a horizontal axis is an x position, so the line runs from top to bottom of the
    // plot; on a vertical axis it runs from left to right.
    if (Axis->Horizontal) {
        canvas.MoveTo(p, r.Top);
        canvas.LineTo(p, r.Bottom);
    } else {
        canvas.MoveTo(r.Left, p);
        canvas.LineTo(r.Right, p);
    }
}

void TColorLineTool::ChartEvent(TChartToolEvent event) {
    if (!Pen.Visible || !ParentChart()) return;
    // Comparing the two truths picks exactly one pass: with DrawBehind the line is drawn before
    // the series, without it after them.
    if ((event == cteBeforeDrawSeries) == DrawBehind) DrawColorLine(*ParentChart()->GetInternalCanvas(), DrawBehind);
}

bool TColorLineTool::Clicked(int x, int y) {
    if (!Axis || !ParentChart()) return false;
    const TRect r = ParentChart()->ChartRect();
    const int p = LinePosition();
    if (Axis->Horizontal) return std::abs(x - p) <= kClickTolerance && y >= r.Top && y <= r.Bottom;
    return std::abs(y - p) <= kClickTolerance && x >= r.Left && x <= r.Right;
}

double TColorLineTool::LimitValue(double value) {
    if (NoLimitDrag || !Axis) return value;
    // std::clamp needs its lower limit first, whichever way round the axis holds its own.
    const double lo = std::min(Axis->Minimum(), Axis->Maximum()), hi = std::max(Axis->Minimum(), Axis->Maximum());
    return std::clamp(value, lo, hi);
}

void TColorLineTool::DoEndDragLine() {
    if (OnEndDragLine) OnEndDragLine(this);
}

// Draws straight on the window in a mode where a second identical drawing restores the pixels, so
// the same call both shows and removes the line. Removal works only while Value is what it was
// when the line was shown.
void TColorLineTool::DrawDragLine() {
    TCustomChart* chart = ParentChart();
    HWND window = chart->Handle();
    TCanvas canvas(GetDC(window));
    const TPenMode mode = Pen.Mode;
    // DrawColorLine copies Pen to the canvas, so the mode has to be changed on Pen itself and put
    // back afterwards.
    Pen.Mode = pmNotXor;
    DrawColorLine(canvas, false);
    Pen.Mode = mode;
    HDC dc = canvas.Handle();
    // The canvas lets go of the device context before it is released, so it is not left holding a
    // dead handle.
    canvas.SetHandle(nullptr);
    ReleaseDC(window, dc);
}

void TColorLineTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) {
    (void)shift;
    TCustomChart* chart = ParentChart();
    if (!chart || !Axis) return;
    switch (event) {
    case cmeDown:
        if (button == mbLeft && AllowDrag && Clicked(x, y)) {
            dragging_ = true;
            // No line has been drawn on the window yet, so the first move must not try to remove
            // one.
            dragShown_ = false;
            chart->CancelMouse = true;
        }
        break;
    case cmeMove:
        if (!dragging_) return;
        // Has to come before Value changes, because DrawDragLine takes its position from Value.
        if (!DragRepaint && dragShown_ && chart->HandleAllocated()) DrawDragLine();  // the old one off
        Value = LimitValue(Axis->CalcPosPoint(Axis->Horizontal ? x : y));
        if (DragRepaint) {
            chart->Repaint();
        } else if (chart->HandleAllocated()) {
            DrawDragLine();
            dragShown_ = true;
        }
        if (OnDragLine) OnDragLine(this);
        chart->CancelMouse = true;
        break;
    case cmeUp:
        if (!dragging_) return;
        // Cleared before OnEndDragLine runs, so the drag is already over when the handler is
        // called.
        dragging_ = false;
        chart->CancelMouse = true;
        chart->Repaint();
        DoEndDragLine();
        break;
    }
}

TColorBandTool::TColorBandTool(TComponent* owner) : TTeeCustomAxisTool(owner) { Pen.Visible = false; }

TRect TColorBandTool::BandRect() const {
    if (!Axis || !ParentChart()) return {};
    const TRect r = ParentChart()->ChartRect();
    const int a = Axis->CalcPosValue(StartValue), b = Axis->CalcPosValue(EndValue);
    // StartValue may lie above EndValue, and an axis may run backwards, so the two pixel positions
    // are sorted.
    if (Axis->Horizontal) return {std::min(a, b), r.Top, std::max(a, b), r.Bottom};
    return {r.Left, std::min(a, b), r.Right, std::max(a, b)};
}

void TColorBandTool::ChartEvent(TChartToolEvent event) {
    if (!ParentChart() || (event == cteBeforeDrawSeries) != DrawBehind) return;
    TCanvas& c = *ParentChart()->GetInternalCanvas();
    const TRect r = BandRect();
    if (Gradient.Visible)
        Gradient.Draw(c, r, Transparency);
    else
        FillBlended(c, r, Color, Transparency);
    if (Pen.Visible) {
        c.Pen.Assign(&Pen);
        c.Brush.Style = bsClear;
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
}

TRect TChartImageTool::ImageRect() const {
    // The cast also gives null when no series is set; the picture then fills the whole plot
    // rectangle, as it does for a series that is not a shape.
    if (auto* shape = dynamic_cast<TChartShape*>(Series)) return shape->ShapeRect();
    return ParentChart() ? ParentChart()->ChartRect() : TRect{};
}

void TChartImageTool::ChartEvent(TChartToolEvent event) {
    // An empty picture has nothing to stretch, so it ends here.
    if (event != cteAfterDraw || !ParentChart() || Picture.Width() == 0 || Picture.Height() == 0) return;
    if (Series && !Series->Active) return;
    ParentChart()->GetInternalCanvas()->StretchDraw(ImageRect(), Picture);
}

void TAnnotationTool::ChartEvent(TChartToolEvent event) {
    if (event != cteAfterDraw || !ParentChart()) return;
    TCanvas& c = *ParentChart()->GetInternalCanvas();
    c.Font = Shape.Font;
    // Room of 4 pixels around the text inside the frame.
    const int pad = 4;
    // Each line of the text (split at line breaks) on a row of its own.
    std::vector<AnsiString> lines;
    std::string line;
    for (const char ch : Text.str()) {
        // Carriage returns are dropped and only line feeds split, so both kinds of line break give
        // the same rows.
        if (ch == '\r') continue;
        if (ch != '\n') {
            line += ch;
            continue;
        }
        lines.emplace_back(line.c_str());
        line.clear();
    }
    // The last row has no line feed after it. Empty text therefore still gives one empty row, and
    // a break at the end gives an empty row below.
    lines.emplace_back(line.c_str());
    int widest = 0;
    for (const AnsiString& each : lines) widest = std::max(widest, c.TextWidth(each));
    const int rowHeight = c.TextHeight(Text);
    // With a widest row of 50 pixels and two rows of 13, the box is 58 wide and 34 high.
    const int w = widest + 2 * pad, h = rowHeight * static_cast<int>(lines.size()) + 2 * pad;
    // Kept in the tool because ChartMouseEvent tests clicks against it.
    bounds_ = {Shape.Left, Shape.Top, Shape.Left + w, Shape.Top + h};
    if (Shape.Shadow) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Shape.ShadowColor;
        // Drawn before the box, which then covers all of it but the shifted edge.
        c.FillRect({bounds_.Left + Shape.ShadowSize, bounds_.Top + Shape.ShadowSize, bounds_.Right + Shape.ShadowSize,
                    bounds_.Bottom + Shape.ShadowSize});
    }
    if (!Shape.Transparent) {
        if (Shape.Gradient.Visible)
            Shape.Gradient.Draw(c, bounds_);
        else {
            c.Brush.Style = bsSolid;
            c.Brush.Color = Shape.Color;
            c.FillRect(bounds_);
        }
    }
    if (Shape.Frame.Style != psClear) {
        c.Pen.Assign(&Shape.Frame);
        c.Brush.Style = bsClear;
        c.Rectangle(bounds_.Left, bounds_.Top, bounds_.Right, bounds_.Bottom);
        if (Shape.RoundedFrame) {
            // Corners cut by one pixel.
            const TColor back = Shape.Transparent ? c.Pixel(bounds_.Left - 1, bounds_.Top) : Shape.Color;
            // Right and bottom are exclusive, so the corner pixels there lie at - 1. A transparent
            // box takes the colour found just left of its top corner.
            c.SetPixel(bounds_.Left, bounds_.Top, back);
            c.SetPixel(bounds_.Right - 1, bounds_.Top, back);
            c.SetPixel(bounds_.Left, bounds_.Bottom - 1, back);
            c.SetPixel(bounds_.Right - 1, bounds_.Bottom - 1, back);
        }
    }
    c.Brush.Style = bsClear;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int tw = c.TextWidth(lines[i]);
        const int x = TextAlignment == taLeftJustify    ? bounds_.Left + pad
                      : TextAlignment == taRightJustify ? bounds_.Right - pad - tw
                                                        : (bounds_.Left + bounds_.Right - tw) / 2;
        c.TextOut(x, bounds_.Top + pad + rowHeight * static_cast<int>(i), lines[i]);
    }
}

void TAnnotationTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) {
    (void)shift;
    // Tests against the box as last drawn. The handler is checked as well, so without one a click
    // does nothing.
    if (event == cmeDown && button == mbLeft && x >= bounds_.Left && x < bounds_.Right && y >= bounds_.Top &&
        y < bounds_.Bottom && OnClick)
        OnClick(this);
}

void TDragPointTool::ChartMouseEvent(TChartMouseEvent event, TMouseButton button, TShiftState shift, int x, int y) {
    TCustomChart* chart = ParentChart();
    if (!chart || !Series || !Series->Active) return;
    switch (event) {
    case cmeDown: {
        if (button != mbLeft) return;
        const int hit = Series->Clicked(x, y);
        // With Ctrl held, a press on a point deletes it and a press elsewhere adds one at the
        // mouse position. A handler can refuse either by clearing allow; the press is claimed all
        // the same.
        if (shift & ssCtrl) {
            if (hit >= 0) {
                bool allow = true;
                if (OnDeletePoint) OnDeletePoint(this, hit, allow, Series);
                if (allow) Series->Delete(hit);
            } else {
                double nx = Series->XScreenToValue(x), ny = Series->YScreenToValue(y);
                bool allow = true;
                if (OnAddPoint) OnAddPoint(this, nx, allow, Series, ny);
                if (allow) Series->AddXY(nx, ny);
            }
            chart->CancelMouse = true;
            return;
        }
        if (hit >= 0) {
            // An index of 0 or more means that a drag is under way; the later moves and the
            // release depend on it.
            index_ = hit;
            chart->CancelMouse = true;
        }
        break;
    }
    case cmeMove: {
        if (index_ < 0) return;
        // dsY keeps the point's own X and dsX its own Y, so the locked coordinate is written back
        // as it was read.
        double nx = DragStyle == dsY ? Series->GetxValue(index_) : Series->XScreenToValue(x);
        double ny = DragStyle == dsX ? Series->GetyValue(index_) : Series->YScreenToValue(y);
        bool allow = true;
        // Runs before the point is changed, so a refusal leaves it where it was while the drag
        // goes on.
        if (OnDragPoint) OnDragPoint(this, index_, allow, Series, ny, nx);
        if (allow) {
            Series->SetXValue(index_, nx);
            Series->SetYValue(index_, ny);
        }
        chart->CancelMouse = true;
        break;
    }
    case cmeUp:
        // Only a release that ends a drag is claimed; others are left to the chart.
        if (index_ >= 0) chart->CancelMouse = true;
        index_ = -1;
        break;
    }
}
