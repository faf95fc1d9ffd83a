/*
 * Lays out, paints and handles the mouse of a chart with series, axes, a legend, titles and tools.
 * Each paint goes through DrawChart, which first calls RecalcLayout to cut the window into
 * rectangles, then draws into an off-screen buffer that is copied to the window. Hit tests,
 * zooming and panning work on the rectangles and axis positions of the last layout. A left drag
 * zooms through ZoomRect or restores through UndoZoom, and a right drag goes to Pan. Both ways of
 * changing the ranges keep the earlier scales through SaveScales, so one undo returns to the state
 * before the first change.
 */
#include "chart.h"

#include <algorithm>
#include <cmath>

#include "platform/win/windows/window_surface.h"

namespace {

// Room between the plot rectangle and the labels, and around titles.
constexpr int kLabelGap = 2;
// DrawTitles puts half of this above the text: a text 13 pixels high gets a strip of 17 and starts
// 2 pixels down.
constexpr int kTitleGap = 4;
// At most this many labels per axis, whatever the range and increment.
constexpr int kMaxLabels = 1000;
// The legend: room inside its frame, the colour mark's width, the gap between mark and text
// and between items of a row, and between the box and the plot.
constexpr int kLegendPad = 3;
constexpr int kLegendMark = 12;
constexpr int kLegendGap = 4;

// Right and bottom are exclusive, so an empty rectangle holds no point and a hidden title or
// legend is never hit. Callers that want the plot's last pixel row and column add 1 to those
// edges.
bool Inside(const TRect& r, int x, int y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

// A DC on the chart's window for figures drawn outside a paint.
class WindowCanvas {
public:
    // window_ must stay declared before canvas_, whose initialiser reads it. Draw, MouseMove and
    // MouseUp test HandleAllocated before they get here.
    explicit WindowCanvas(TCustomChart& chart) : window_(chart.Handle()), canvas_(GetDC(window_)) {}
    // The canvas lets go of the DC before the DC is released, so it does not end its life holding
    // a dead handle.
    ~WindowCanvas() {
        HDC dc = canvas_.Handle();
        canvas_.SetHandle(nullptr);
        ReleaseDC(window_, dc);
    }
    TCanvas& operator*() { return canvas_; }
    TCanvas* operator->() { return &canvas_; }

private:
    HWND window_;
    TCanvas canvas_;
};

}  // namespace

// A source of another type, or null, fails the cast and is left to the base class.
void TChartTitle::Assign(const TPersistent* source) {
    auto* t = dynamic_cast<const TChartTitle*>(source);
    if (!t) return TPersistent::Assign(source);
    Text = t->Text;
    Visible = t->Visible;
    Font = t->Font;
    Color = t->Color;
    Brush.Assign(&t->Brush);
    Frame.Assign(&t->Frame);
}

TChartLegend::TChartLegend() { Frame.Color = clBlack; }

void TChartLegend::Assign(const TPersistent* source) {
    auto* l = dynamic_cast<const TChartLegend*>(source);
    if (!l) return TPersistent::Assign(source);
    Visible = l->Visible;
    Alignment = l->Alignment;
    Font = l->Font;
    Color = l->Color;
    Frame.Assign(&l->Frame);
}

TChartZoom::TChartZoom() { Pen.Style = psDot; }

// Copies settings only. The drag state (Active and the corner points) stays the target's own.
void TChartZoom::Assign(const TPersistent* source) {
    auto* z = dynamic_cast<const TChartZoom*>(source);
    if (!z) return TPersistent::Assign(source);
    Allow = z->Allow;
    Direction = z->Direction;
    MinimumPixels = z->MinimumPixels;
    Pen.Assign(&z->Pen);
    Animated = z->Animated;
    AnimatedSteps = z->AnimatedSteps;
}

// Leaves the chart's tool list, which would otherwise keep a pointer to the destroyed tool.
TTeeCustomTool::~TTeeCustomTool() { SetParentChart(nullptr); }

// Null detaches. The early return keeps a tool from being listed twice in the same chart, and the
// old chart's list is left before the new one is joined. The tool goes to the end of the list, so
// it is drawn and gets mouse events after the tools already there.
void TTeeCustomTool::SetParentChart(TCustomChart* chart) {
    if (chart == chart_) return;
    if (chart_) {
        auto& list = chart_->tools_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        chart_->Invalidate();
    }
    chart_ = chart;
    if (chart_) {
        chart_->tools_.push_back(this);
        chart_->Invalidate();
    }
}

void TTeeCustomTool::Repaint() {
    if (chart_) chart_->Repaint();
}

TCustomChart::TCustomChart(TComponent* owner)
    : TCustomControl(owner),
      left_(this, false, false),
      right_(this, false, true),
      top_(this, true, true),
      bottom_(this, true, false) {
    Title.Text = "TChart";
    Title.Font.Color = clNavy;
    Title.Brush.Style = bsClear;
    Foot.Font.Color = clRed;
    Foot.Visible = false;
    SubTitle.Visible = false;
    SubFoot.Visible = false;
    Gradient.Visible = false;
    SetColor(clBtnFace);
}

// Series and tools are detached, not deleted. The loops end because each detach takes the last
// entry off its list, so SetParentChart(nullptr) must keep doing that.
TCustomChart::~TCustomChart() {
    while (!series_.empty()) series_.back()->SetParentChart(nullptr);
    while (!tools_.empty()) tools_.back()->SetParentChart(nullptr);
}

// The chart owns the axis. The pointer returned stays good when more axes are added, since the
// vector moves only the owning pointers, and it ends with RemoveCustomAxis or the chart.
TChartAxis* TCustomChart::AddCustomAxis() {
    customAxes_.push_back(std::make_unique<TChartAxis>(this, false, false));
    return customAxes_.back().get();
}

// Series are unbound before the axis is freed, as they hold plain pointers to it. One that was
// drawn on the axis falls back to the left axis; one that merely referred to it keeps its own
// choice.
void TCustomChart::RemoveCustomAxis(TChartAxis* axis) {
    for (TChartSeries* s : series_)
        if (s->CustomVertAxis == axis) {
            s->CustomVertAxis = nullptr;
            if (s->VertAxis == aCustomVertAxis) s->VertAxis = aLeftAxis;
        }
    customAxes_.erase(std::remove_if(customAxes_.begin(), customAxes_.end(),
                                     [axis](const std::unique_ptr<TChartAxis>& a) { return a.get() == axis; }),
                      customAxes_.end());
    Invalidate();
}

// A series of another chart, or null, is ignored.
void TCustomChart::RemoveSeries(TChartSeries* series) {
    if (series && series->chart_ == this) series->SetParentChart(nullptr);
}

// List order is drawing order, so the swap also changes which series lies on top and which is hit
// first by a click. An index out of range does nothing.
void TCustomChart::ExchangeSeries(int a, int b) {
    if (a < 0 || b < 0 || a >= SeriesCount() || b >= SeriesCount()) return;
    std::swap(series_[static_cast<size_t>(a)], series_[static_cast<size_t>(b)]);
    Invalidate();
}

// Towards the end of the list, so the series is drawn later and over its neighbour. The last
// series, or one not in this chart, stays put.
void TCustomChart::SeriesDown(TChartSeries* series) {
    auto it = std::find(series_.begin(), series_.end(), series);
    if (it != series_.end() && it + 1 != series_.end()) ExchangeSeries(int(it - series_.begin()), int(it - series_.begin()) + 1);
}

void TCustomChart::SeriesUp(TChartSeries* series) {
    auto it = std::find(series_.begin(), series_.end(), series);
    if (it != series_.end() && it != series_.begin()) ExchangeSeries(int(it - series_.begin()), int(it - series_.begin()) - 1);
}

// The fixed order counts where axes overlap: CalcClickedPart reports the first one hit, and later
// axes are drawn over earlier ones.
std::vector<TChartAxis*> TCustomChart::AllAxes() {
    std::vector<TChartAxis*> all{&left_, &top_, &right_, &bottom_};
    for (auto& a : customAxes_) all.push_back(a.get());
    return all;
}

// Whether an axis is in use: bound to an active series, or left and bottom of a chart
// without series, or a visible custom axis.
static bool AxisShown(TCustomChart& chart, TChartAxis& axis) {
    if (!axis.Visible) return false;
    bool custom = true;
    for (TChartAxis* a : {chart.LeftAxis(), chart.RightAxis(), chart.TopAxis(), chart.BottomAxis()})
        if (a == &axis) custom = false;
    if (custom) return true;
    // A chart without series still shows its left and bottom axes, so that it does not appear as a
    // bare panel.
    if (chart.SeriesCount() == 0) return &axis == chart.LeftAxis() || &axis == chart.BottomAxis();
    for (int i = 0; i < chart.SeriesCount(); ++i) {
        TChartSeries* s = chart.Series(i);
        if (s->Active && (s->GetHorizAxis() == &axis || s->GetVertAxis() == &axis)) return true;
    }
    return false;
}

// Fits an automatic axis to the active, non-empty series bound to it: series spanning 2..5 and
// -1..3 give -1..5. With no such series the axis keeps its previous range.
void TCustomChart::AutoRange(TChartAxis& axis) {
    if (!axis.Automatic) return;
    bool any = false;
    double lo = 0, hi = 0;
    for (TChartSeries* s : series_) {
        if (!s->Active || s->Count() == 0) continue;
        const bool horizontal = s->GetHorizAxis() == &axis, vertical = s->GetVertAxis() == &axis;
        if (!horizontal && !vertical) continue;
        const double a = horizontal ? s->MinXValue() : s->MinYValue();
        const double b = horizontal ? s->MaxXValue() : s->MaxYValue();
        // The first series sets both bounds. Starting from the initial zeros would pull 0 into
        // every range.
        lo = any ? std::min(lo, a) : a;
        hi = any ? std::max(hi, b) : b;
        any = true;
    }
    if (any) {
        // Written straight to the fields, which leaves Automatic on for the next layout.
        axis.minimum_ = lo;
        axis.maximum_ = hi;
    }
}

// Needs chartRect_ to be final. Start and end are percentages along the plot: with a left edge of
// 50 and a width of 200, an EndPosition of 50 gives pixel 150. The offset across the plot is in
// pixels for muPixels, else a percentage of the other dimension, so 25 of 200 is 50 pixels.
void TCustomChart::PlaceAxis(TChartAxis& axis) {
    const TRect& r = chartRect_;
    const int along0 = axis.Horizontal ? r.Left : r.Top, size = axis.Horizontal ? ChartWidth() : ChartHeight();
    axis.IStartPos = along0 + static_cast<int>(std::lround(size * axis.StartPosition / 100.0));
    axis.IEndPos = along0 + static_cast<int>(std::lround(size * axis.EndPosition / 100.0));
    const int across = axis.Horizontal ? ChartHeight() : ChartWidth();
    const int offset = axis.PositionUnits == muPixels
                           ? static_cast<int>(std::lround(axis.PositionPercent))
                           : static_cast<int>(std::lround(across * axis.PositionPercent / 100.0));
    if (axis.Horizontal)
        axis.PosAxis = axis.OtherSide ? r.Top - offset : r.Bottom + offset;
    else
        axis.PosAxis = axis.OtherSide ? r.Right + offset : r.Left + offset;
}

// Each part takes its strip from r and the remainder becomes the plot. Ranges come first because
// the label widths depend on them, then the titles across the full width, the legend between them,
// and last the axes around the plot.
void TCustomChart::RecalcLayout() {
    for (TChartAxis* a : AllAxes()) AutoRange(*a);
    TCanvas& c = *GetInternalCanvas();
    TRect r{MarginLeft, MarginTop, Width() - MarginRight, Height() - MarginBottom};
    // Emptied on every pass, since a part that is hidden now would otherwise keep its old
    // rectangle and still be drawn or hit.
    titleRect_ = footRect_ = legendRect_ = {};
    if (Title.Visible && !Title.Text.IsEmpty()) {
        c.Font = Title.Font;
        titleRect_ = {r.Left, r.Top, r.Right, r.Top + c.TextHeight(Title.Text) + kTitleGap};
        r.Top = titleRect_.Bottom;
    }
    if (Foot.Visible && !Foot.Text.IsEmpty()) {
        c.Font = Foot.Font;
        footRect_ = {r.Left, r.Bottom - c.TextHeight(Foot.Text) - kTitleGap, r.Right, r.Bottom};
        r.Bottom = footRect_.Top;
    }
    PlaceLegend(c, r);
    // The room each standard axis needs for its ticks, labels and title.
    auto room = [&](TChartAxis& a) {
        if (!AxisShown(*this, a)) return 0;
        // With ticks of 4 pixels and end labels 18 and 24 wide, a vertical axis without a title
        // takes 4 + 2 + 24 = 30 pixels.
        int n = a.TickLength + kLabelGap;
        c.Font = a.LabelsFont;
        if (a.Labels) {
            const int w = std::max(c.TextWidth(a.FormatLabel(a.Minimum())), c.TextWidth(a.FormatLabel(a.Maximum())));
            n += a.Horizontal ? c.TextHeight("0") : w;
        }
        if (!a.Title.Caption.IsEmpty()) {
            c.Font = a.Title.Font;
            n += c.TextHeight(a.Title.Caption) + kLabelGap;
        }
        return n;
    };
    // Custom axes take no room here; they are placed relative to the plot that the four standard
    // axes leave.
    r.Left += room(left_);
    r.Right -= room(right_);
    r.Top += room(top_);
    r.Bottom -= room(bottom_);
    // In a window too small for its margins and labels the plot shrinks to nothing instead of
    // getting a negative size.
    r.Right = std::max(r.Right, r.Left);
    r.Bottom = std::max(r.Bottom, r.Top);
    chartRect_ = r;
    // The second pass has to wait for chartRect_. Each area reaches from the axis line outwards
    // over its labels, and the added 1 takes in the line's own pixel, as right and bottom are
    // exclusive.
    for (TChartAxis* a : AllAxes()) {
        PlaceAxis(*a);
        const int n = room(*a);
        if (a->Horizontal)
            a->area_ = a->OtherSide ? TRect{a->IStartPos, a->PosAxis - n, a->IEndPos + 1, a->PosAxis + 1}
                                    : TRect{a->IStartPos, a->PosAxis, a->IEndPos + 1, a->PosAxis + n + 1};
        else
            a->area_ = a->OtherSide ? TRect{a->PosAxis, a->IStartPos, a->PosAxis + n + 1, a->IEndPos + 1}
                                    : TRect{a->PosAxis - n, a->IStartPos, a->PosAxis + 1, a->IEndPos + 1};
        if (!AxisShown(*this, *a)) a->area_ = {};
    }
}

void TCustomChart::DoOnBeforeDrawChart() {
    if (OnBeforeDrawChart) OnBeforeDrawChart(this);
}

void TCustomChart::DoOnAfterDraw() {
    if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomChart::DrawPanel(TCanvas& c) {
    const TRect all{0, 0, Width(), Height()};
    if (Gradient.Visible) {
        Gradient.Draw(c, all);
    } else {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Color();
        c.FillRect(all);
    }
}

void TCustomChart::DrawTitles(TCanvas& c) {
    auto draw = [&](TChartTitle& t, const TRect& r) {
        // RecalcLayout leaves the rectangle empty for a title that is hidden or has no text.
        if (r.Bottom <= r.Top) return;
        c.Font = t.Font;
        c.Brush.Style = bsClear;
        // Centred in the strip: a text 60 wide in 0..200 starts at 70. A text wider than the strip
        // sticks out equally on both sides.
        const int x = (r.Left + r.Right - c.TextWidth(t.Text)) / 2;
        c.TextOut(x, r.Top + kTitleGap / 2, t.Text);
    };
    draw(Title, titleRect_);
    draw(Foot, footRect_);
}

// Both the measuring and the drawing of the legend take their items from here, so the box always
// has room for exactly the items drawn.
std::vector<TChartSeries*> TCustomChart::LegendSeries() const {
    std::vector<TChartSeries*> listed;
    for (TChartSeries* s : series_)
        if (s->Active) listed.push_back(s);
    return listed;
}

// Sizes the legend box and takes its room, plus a gap, from r. With no active series the box stays
// empty and r is untouched. For titles 40 and 60 wide, a column is 12 + 4 + 60 + 6 = 82 wide, and
// a row is 56 + 4 + 76 + 6 = 142.
void TCustomChart::PlaceLegend(TCanvas& c, TRect& r) {
    const std::vector<TChartSeries*> listed = LegendSeries();
    if (!Legend.Visible || listed.empty()) return;
    c.Font = Legend.Font;
    const int row = c.TextHeight("0") + 2;
    const bool column = Legend.Alignment == laLeft || Legend.Alignment == laRight;
    int width = 0;
    for (TChartSeries* s : listed) {
        const int item = kLegendMark + kLegendGap + c.TextWidth(s->Title);
        // A column is as wide as its widest item; a row adds up its items, with a gap before each
        // but the first.
        width = column ? std::max(width, item) : width + item + (width ? kLegendGap : 0);
    }
    width += 2 * kLegendPad;
    const int height = (column ? row * static_cast<int>(listed.size()) : row) + 2 * kLegendPad;
    switch (Legend.Alignment) {
        case laLeft:
            legendRect_ = {r.Left, r.Top, r.Left + width, r.Top + height};
            // Bounded by the opposite edge, here and in the other cases, so a legend larger than
            // the window cannot turn r inside out.
            r.Left = std::min(r.Right, legendRect_.Right + kLegendGap);
            break;
        case laRight:
            legendRect_ = {r.Right - width, r.Top, r.Right, r.Top + height};
            r.Right = std::max(r.Left, legendRect_.Left - kLegendGap);
            break;
        case laTop:
        case laBottom: {
            const int left = (r.Left + r.Right - width) / 2;
            const int top = Legend.Alignment == laTop ? r.Top : r.Bottom - height;
            legendRect_ = {left, top, left + width, top + height};
            if (Legend.Alignment == laTop) r.Top = std::min(r.Bottom, legendRect_.Bottom + kLegendGap);
            else r.Bottom = std::max(r.Top, legendRect_.Top - kLegendGap);
            break;
        }
    }
}

// Must step through the items with the same row height, padding and gaps as PlaceLegend, or the
// text leaves the box.
void TCustomChart::DrawLegend(TCanvas& c) {
    if (legendRect_.Right <= legendRect_.Left) return;
    // clTeeColor means no fill of its own: the panel shows through.
    if (Legend.Color != clTeeColor) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Legend.Color;
        c.FillRect(legendRect_);
    }
    if (Legend.Frame.Visible) {
        c.Pen.Assign(&Legend.Frame);
        c.Brush.Style = bsClear;
        c.Rectangle(legendRect_.Left, legendRect_.Top, legendRect_.Right, legendRect_.Bottom);
    }
    c.Font = Legend.Font;
    const int row = c.TextHeight("0") + 2;
    const bool column = Legend.Alignment == laLeft || Legend.Alignment == laRight;
    int x = legendRect_.Left + kLegendPad, y = legendRect_.Top + kLegendPad;
    for (TChartSeries* s : LegendSeries()) {
        const TRect mark{x, y + 2, x + kLegendMark, y + row - 2};
        // -1 is no point's index, so the mark stands for the series as a whole.
        s->PrepareLegendCanvas(-1);
        s->DrawLegendShape(-1, mark);
        // Set again for each item, since the series' own drawing may have left another font or
        // brush.
        c.Font = Legend.Font;
        c.Brush.Style = bsClear;
        c.TextOut(mark.Right + kLegendGap, y + 1, s->Title);
        if (column) y += row;
        else x = mark.Right + kLegendGap + c.TextWidth(s->Title) + kLegendGap;
    }
}

// Calls draw(value, position) for each labelled value of a shown axis.
template <class Draw>
static void ForEachAxisValue(TCustomChart& chart, TChartAxis& a, Draw draw) {
    if (!AxisShown(chart, a)) return;
    const double inc = a.CalcIncrement();
    // A step that is not positive would never reach the upper bound, and zero would also be a
    // divisor below.
    if (inc <= 0) return;
    // Sorted, so an axis whose minimum is above its maximum is walked too.
    const double lo = std::min(a.Minimum(), a.Maximum()), hi = std::max(a.Minimum(), a.Maximum());
    // Rounded up to a multiple of the step: a range from 7 with step 5 starts at 10, or at 7
    // without RoundFirstLabel. The small tolerance keeps a quotient just above 3 through rounding
    // error from becoming 4.
    double v = a.RoundFirstLabel ? std::ceil(lo / inc - 1e-9) * inc : lo;
    // The tolerance keeps a last label that the repeated additions pushed slightly past the end.
    // The count also ends the loop when the step is too small to change v at all.
    for (int n = 0; v <= hi + inc * 1e-9 && n < kMaxLabels; ++n, v += inc) draw(v, a.CalcPosValue(v));
}

// Lines fall on the same values as the labels, as DrawAxis uses the same walk.
void TCustomChart::DrawGrid(TCanvas& c, TChartAxis& a) {
    if (!a.Grid.Visible) return;
    // The gaps of a styled grid pen show the chart behind them, whatever brush was left before.
    c.Brush.Style = bsClear;
    ForEachAxisValue(*this, a, [&](double, int p) {
        c.Pen.Assign(&a.Grid);
        if (a.Horizontal) {
            c.MoveTo(p, chartRect_.Top);
            c.LineTo(p, chartRect_.Bottom);
        } else {
            c.MoveTo(chartRect_.Left, p);
            c.LineTo(chartRect_.Right, p);
        }
    });
}

void TCustomChart::DrawAxis(TCanvas& c, TChartAxis& a) {
    if (!AxisShown(*this, a)) return;
    ForEachAxisValue(*this, a, [&](double v, int p) {
        const int dir = a.OtherSide ? -1 : 1;  // away from the plot on the standard side
        // For a bottom axis at 200 with ticks of 4, the tick ends at 204 and the label starts at
        // 206; for a top axis at 20, the tick ends at 16 and the label's lower edge is at 14. This
        // is the room RecalcLayout reserved.
        const int tickEnd = a.Horizontal ? a.PosAxis + dir * a.TickLength : a.PosAxis - dir * a.TickLength;
        if (a.Ticks.Visible) {
            c.Pen.Assign(&a.Ticks);
            if (a.Horizontal) {
                c.MoveTo(p, a.PosAxis);
                c.LineTo(p, tickEnd);
            } else {
                c.MoveTo(a.PosAxis, p);
                c.LineTo(tickEnd, p);
            }
        }
        if (a.Labels) {
            c.Font = a.LabelsFont;
            c.Brush.Style = bsClear;
            const AnsiString text = a.FormatLabel(v);
            const int w = c.TextWidth(text), h = c.TextHeight(text);
            if (a.Horizontal)
                c.TextOut(p - w / 2, a.OtherSide ? tickEnd - kLabelGap - h : tickEnd + kLabelGap, text);
            else
                c.TextOut(a.OtherSide ? tickEnd + kLabelGap : tickEnd - kLabelGap - w, p - h / 2, text);
        }
    });
    // Drawn after the ticks, so the axis line covers their inner ends.
    if (a.AxisPen.Visible) {
        c.Pen.Assign(&a.AxisPen);
        if (a.Horizontal) {
            c.MoveTo(a.IStartPos, a.PosAxis);
            // LineTo leaves out its end point; the extra pixel makes the line include IEndPos.
            c.LineTo(a.IEndPos + 1, a.PosAxis);
        } else {
            c.MoveTo(a.PosAxis, a.IStartPos);
            c.LineTo(a.PosAxis, a.IEndPos + 1);
        }
    }
}

// Draws from back to front, and the order of the steps decides what covers what. The layout comes
// first because everything after it reads its rectangles. The events between the steps let
// handlers paint at that depth.
void TCustomChart::DrawChart(TCanvas& c) {
    RecalcLayout();
    DrawPanel(c);
    DoOnBeforeDrawChart();
    DrawTitles(c);
    DrawLegend(c);
    if (BackColor != clTeeColor) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = BackColor;
        c.FillRect(chartRect_);
    }
    if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
    // Every grid first, so that no grid line dashes an axis line drawn before it.
    for (TChartAxis* a : AllAxes()) DrawGrid(c, *a);
    for (TChartAxis* a : AllAxes()) DrawAxis(c, *a);
    if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
    // A region excludes its right and bottom edges, so 1 is added to keep points on the plot's
    // last pixel visible. Only the series and the tools drawn behind them are clipped to it.
    HRGN plot = CreateRectRgn(chartRect_.Left, chartRect_.Top, chartRect_.Right + 1, chartRect_.Bottom + 1);
    SelectClipRgn(c.Handle(), plot);
    // The loops run over copies of the lists, since a handler that attaches or detaches a tool or
    // series would invalidate iterators into the originals.
    for (TTeeCustomTool* t : std::vector<TTeeCustomTool*>(tools_))
        if (t->Active && t->DrawsBehind()) t->ChartEvent(cteBeforeDrawSeries);
    for (TChartSeries* s : std::vector<TChartSeries*>(series_))
        if (s->Active) s->DrawSeries();
    // Removes the clipping, so the remaining tools may draw over the whole chart. SelectClipRgn
    // works on a copy of the region, which is why the original is deleted here.
    SelectClipRgn(c.Handle(), nullptr);
    DeleteObject(plot);
    for (TTeeCustomTool* t : std::vector<TTeeCustomTool*>(tools_))
        if (t->Active && !t->DrawsBehind()) t->ChartEvent(cteAfterDraw);
    DoOnAfterDraw();
}

// Renders and shows the chart at once, without waiting for a paint message as Repaint does.
// Without a window only the buffer is updated.
void TCustomChart::Draw() {
    if (buffer_.Width() != Width() || buffer_.Height() != Height()) buffer_.SetSize(Width(), Height());
    DrawChart(*GetInternalCanvas());
    // The fresh picture has wiped out any zoom rectangle. Were the flag left set, the next mouse
    // move would try to erase it and draw it instead.
    zoomShown_ = false;
    if (HandleAllocated()) CopyBufferToWindow({0, 0, Width(), Height()});
}

void TCustomChart::CopyBufferToWindow(const TRect& rect) {
    WindowCanvas w(*this);
    BitBlt(w->Handle(), rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top,
           GetInternalCanvas()->Handle(), rect.Left, rect.Top, SRCCOPY);
}

void TCustomChart::Repaint() { Invalidate(); }

// Invalidate does nothing while updates are held, so the outermost EndUpdate asks for one repaint
// in place of all those dropped. A call without a matching begin is ignored.
void TCustomChart::EndUpdate() {
    if (updateCount_ > 0 && --updateCount_ == 0) Invalidate();
}

void TCustomChart::Invalidate() {
    if (updateCount_ == 0) TCustomControl::Invalidate();
}

void TCustomChart::Paint() {
    if (buffer_.Width() != Width() || buffer_.Height() != Height()) buffer_.SetSize(Width(), Height());
    DrawChart(*GetInternalCanvas());
    zoomShown_ = false;
    BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), GetInternalCanvas()->Handle(), 0, 0, SRCCOPY);
}

// Laid out now rather than at the next paint, so that positions asked for in between match the new
// size.
void TCustomChart::Resize() {
    TCustomControl::Resize();
    RecalcLayout();
}

// Only the first zoom or pan records the scales. Later ones find zoomed_ set, so UndoZoom goes
// back past all of them in one step.
void TCustomChart::SaveScales() {
    if (zoomed_) return;
    saved_.clear();
    for (TChartAxis* a : AllAxes()) saved_.push_back({a, a->Automatic, a->Minimum(), a->Maximum()});
    zoomed_ = true;
}

// The scales must be saved before the first SetMinMax. Hidden and custom axes are zoomed along
// with the others.
void TCustomChart::ZoomRect(const TRect& rect) {
    SaveScales();
    for (TChartAxis* a : AllAxes()) {
        if (a->Horizontal && Zoom.Direction != tzdVertical) {
            const double v0 = a->CalcPosPoint(rect.Left), v1 = a->CalcPosPoint(rect.Right);
            a->SetMinMax(std::min(v0, v1), std::max(v0, v1));
        } else if (!a->Horizontal && Zoom.Direction != tzdHorizontal) {
            // Pixels grow downwards while values usually grow upwards, hence the sorting: on an
            // axis of 0..100 over 200 pixels, rows 50 and 100 are the values 75 and 50, and the
            // range becomes 50..75.
            const double v0 = a->CalcPosPoint(rect.Top), v1 = a->CalcPosPoint(rect.Bottom);
            a->SetMinMax(std::min(v0, v1), std::max(v0, v1));
        }
    }
    Repaint();
}

// Puts back the saved scales, or, when nothing was zoomed or panned, makes every axis automatic.
void TCustomChart::UndoZoom() {
    if (zoomed_) {
        for (const SavedScale& s : saved_) {
            s.axis->SetMinMax(s.minimum, s.maximum);
            // Set after SetMinMax, so that the saved flag is the one that remains.
            s.axis->Automatic = s.automatic;
        }
    } else {
        for (TChartAxis* a : AllAxes()) a->Automatic = true;
    }
    // Cleared before the event, so a handler that zooms again saves a new starting point.
    saved_.clear();
    zoomed_ = false;
    // The handler has the last word over the ranges restored.
    if (OnUndoZoom) OnUndoZoom(this);
    // Brings automatic axes to their data range now, not at the next paint.
    RecalcLayout();
    Repaint();
}

// Series come first, searched from the last drawn, so the topmost one wins. Then come the axes,
// and the plot is the last resort. A point outside all of them returns the part as constructed.
TChartClickedPart TCustomChart::CalcClickedPart(int x, int y) {
    TChartClickedPart part;
    for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
        TChartSeries* s = *it;
        if (!s->Active || !Inside({chartRect_.Left, chartRect_.Top, chartRect_.Right + 1, chartRect_.Bottom + 1}, x, y))
            continue;
        const int index = s->Clicked(x, y);
        if (index >= 0) {
            part.Part = cpSeries;
            part.ASeries = s;
            part.PointIndex = index;
            return part;
        }
    }
    for (TChartAxis* a : AllAxes())
        if (a->Clicked(x, y)) {
            part.Part = cpAxis;
            part.AAxis = a;
            return part;
        }
    if (Inside(legendRect_, x, y)) part.Part = cpLegend;
    else if (Inside(titleRect_, x, y)) part.Part = cpTitle;
    else if (Inside(footRect_, x, y)) part.Part = cpFoot;
    else if (Inside(chartRect_, x, y)) part.Part = cpChartRect;
    return part;
}

// With this pen mode, drawing the same outline twice restores the pixels beneath. Every drawing
// must therefore be undone with unchanged corners, and zoomShown_ tells whether one is on the
// window.
void TCustomChart::DrawZoomRectangle() {
    WindowCanvas w(*this);
    w->Pen.Assign(&Zoom.Pen);
    w->Pen.Mode = pmNotXor;
    const POINT corners[5]{{Zoom.X0, Zoom.Y0}, {Zoom.X1, Zoom.Y0}, {Zoom.X1, Zoom.Y1}, {Zoom.X0, Zoom.Y1}, {Zoom.X0, Zoom.Y0}};
    w->Polyline(corners, 5);
}

// The chance to cancel passes from the inherited handler to the tools and then to the click
// events. CancelMouse set by one of them stops the rest and drops the zoom begun here.
void TCustomChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    CancelMouse = false;
    const bool inPlot = Inside({chartRect_.Left, chartRect_.Top, chartRect_.Right + 1, chartRect_.Bottom + 1}, x, y);
    Zoom.Active = button == mbLeft && Zoom.Allow && !Zoom.Suppressed && inPlot;
    if (Zoom.Active) {
        // Both corners start at the same point, so a plain click has no extent and, with a
        // positive MinimumPixels, neither zooms nor undoes.
        Zoom.X0 = Zoom.X1 = x;
        Zoom.Y0 = Zoom.Y1 = y;
    }
    TCustomControl::MouseDown(button, shift, x, y);
    for (TTeeCustomTool* t : std::vector<TTeeCustomTool*>(tools_)) {
        if (CancelMouse) break;
        if (t->Active) t->ChartMouseEvent(cmeDown, button, shift, x, y);
    }
    if (CancelMouse) {
        Zoom.Active = false;
        return;
    }
    const TChartClickedPart part = CalcClickedPart(x, y);
    if (part.Part == cpAxis && OnClickAxis) OnClickAxis(this, part.AAxis, button, shift, x, y);
    if (part.Part == cpSeries && OnClickSeries) OnClickSeries(this, part.ASeries, part.PointIndex, button, shift, x, y);
    // Clicks on the titles or the legend raise no click event here.
    if ((part.Part == cpChartRect || part.Part == cpNone) && OnClickBackground)
        OnClickBackground(this, button, shift, x, y);
    if (CancelMouse) {
        Zoom.Active = false;
        return;
    }
    panning_ = button == mbRight && AllowPanning != pmNone && inPlot;
    panX_ = x;
    panY_ = y;
}

// Shifts the ranges so that the value under the mouse follows it. On an axis of 0..100 over 200
// pixels, a drag of 20 to the right gives a delta of -10 and the range -10..90. panX_ and panY_
// must still hold the position before the move.
void TCustomChart::Pan(int dx, int dy) {
    bool moved = false;
    for (TChartAxis* a : AllAxes()) {
        if (!AxisShown(*this, *a)) continue;
        const bool along = a->Horizontal ? AllowPanning == pmHorizontal || AllowPanning == pmBoth
                                         : AllowPanning == pmVertical || AllowPanning == pmBoth;
        const int d = a->Horizontal ? dx : dy;
        if (!along || d == 0) continue;
        const int from = a->Horizontal ? panX_ : panY_;
        const double delta = a->CalcPosPoint(from) - a->CalcPosPoint(from + d);
        double lo = a->Minimum() + delta, hi = a->Maximum() + delta;
        bool allow = true;
        if (OnAllowScroll) OnAllowScroll(a, lo, hi, allow);
        if (!allow) continue;
        // Only after the handler has agreed, so a refused scroll does not mark the chart as
        // zoomed.
        SaveScales();
        a->SetMinMax(lo, hi);
        moved = true;
    }
    if (!moved) return;
    if (OnScroll) OnScroll(this);
    Repaint();
}

void TCustomChart::MouseMove(TShiftState shift, int x, int y) {
    CancelMouse = false;
    TCustomControl::MouseMove(shift, x, y);
    for (TTeeCustomTool* t : std::vector<TTeeCustomTool*>(tools_)) {
        if (CancelMouse) break;
        if (t->Active) t->ChartMouseEvent(cmeMove, mbLeft, shift, x, y);
    }
    if (CancelMouse) return;
    if (Zoom.Active && HandleAllocated()) {
        // Erases the old outline, which has to happen before the corner changes.
        if (zoomShown_) DrawZoomRectangle();
        Zoom.X1 = x;
        Zoom.Y1 = y;
        if (Zoom.Direction == tzdHorizontal) {
            // A horizontal zoom spans the full height of the plot, whatever the mouse's row.
            Zoom.Y0 = chartRect_.Top;
            Zoom.Y1 = chartRect_.Bottom;
        }
        DrawZoomRectangle();
        zoomShown_ = true;
    } else if (Zoom.Active) {
        Zoom.X1 = x;
        Zoom.Y1 = y;
    }
    if (panning_) {
        // The start point moves on only after Pan has used it, so each move adds just its own
        // distance.
        Pan(x - panX_, y - panY_);
        panX_ = x;
        panY_ = y;
    }
}

void TCustomChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    CancelMouse = false;
    for (TTeeCustomTool* t : std::vector<TTeeCustomTool*>(tools_)) {
        if (CancelMouse) break;
        if (t->Active) t->ChartMouseEvent(cmeUp, button, shift, x, y);
    }
    if (Zoom.Active) {
        // Erased even when a tool cancelled the mouse, and before X1 and Y1 take the release
        // point.
        if (zoomShown_ && HandleAllocated()) DrawZoomRectangle();
        zoomShown_ = false;
        Zoom.Active = false;
        Zoom.X1 = x;
        Zoom.Y1 = Zoom.Direction == tzdHorizontal ? Zoom.Y1 : y;
        const bool horizontalOnly = Zoom.Direction == tzdHorizontal;
        if (!CancelMouse) {
            // Dragging left or up undoes the zoom; with horizontal zooming only leftwards counts.
            // From X0 = 100 with MinimumPixels 16, a horizontal release at 90 undoes, at 105 does
            // nothing and at 130 zooms.
            if (Zoom.X1 < Zoom.X0 || (!horizontalOnly && Zoom.Y1 < Zoom.Y0)) {
                UndoZoom();
            } else if (Zoom.X1 - Zoom.X0 >= Zoom.MinimumPixels &&
                       (horizontalOnly || Zoom.Y1 - Zoom.Y0 >= Zoom.MinimumPixels)) {
                bool allow = true;
                if (OnBeforeZoom) OnBeforeZoom(this, allow);
                if (allow) {
                    ZoomRect({Zoom.X0, horizontalOnly ? chartRect_.Top : Zoom.Y0, Zoom.X1,
                              horizontalOnly ? chartRect_.Bottom : Zoom.Y1});
                    if (OnZoom) OnZoom(this);
                }
            }
        }
    }
    panning_ = false;
    // The inherited handler runs last, so it sees the ranges after the zoom.
    TCustomControl::MouseUp(button, shift, x, y);
}
