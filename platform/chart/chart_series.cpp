/*
 * Holds a chart's points and turns them into pixels, marks and click hits. Each point is spread
 * over the X list, the Y list, labels_ and colors_, which share one index, so adding and deleting
 * has to touch them all. Changes end in Repaint, which only invalidates the chart; the drawing
 * itself starts at DrawSeries, which works out the visible range, runs the DrawAllValues and
 * DrawValue hooks and then puts the marks on top. Positions come from the axes of the parent
 * chart, and hit tests reuse the range left by the last drawing.
 */
#include "chart_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart.h"

TChartSeries::TChartSeries(TComponent* owner)
    : TComponent(owner),
      ownX_(std::make_unique<TChartValueList>(this, "X")),
      ownY_(std::make_unique<TChartValueList>(this, "Y")),
      xValues_(ownX_.get()),
      yValues_(ownY_.get()) {
    // Ascending X is what lets AddXY place a point in order and CalcFirstLastVisibleIndex cut the
    // range at the axis limits.
    xValues_->Order = loAscending;
}

// Takes the series out of the chart's list, which holds plain pointers and would otherwise keep
// one to a destroyed object.
TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

void TChartSeries::SetParentChart(TCustomChart* chart) {
    // Setting the same chart again must change nothing; without this test the series would move to
    // the end of the list.
    if (chart == chart_) return;
    if (chart_) {
        auto& list = chart_->series_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        chart_->Invalidate();
    }
    chart_ = chart;
    if (chart_) {
        chart_->series_.push_back(this);
        chart_->Invalidate();
    }
}

void TChartSeries::SetSeriesColor(TColor color) {
    seriesColor_ = color;
    Repaint();
}

void TChartSeries::SetPen(const TPen& pen) {
    Pen.Assign(&pen);
    Repaint();
}

// Only the pointers move; the series' own lists keep their contents and are there again when null
// is passed. Labels and colours stay as they are, and no repaint is asked for.
void TChartSeries::ReplaceValueLists(TChartValueList* x, TChartValueList* y) {
    xValues_ = x ? x : ownX_.get();
    yValues_ = y ? y : ownY_.get();
}

TChartAxis* TChartSeries::GetHorizAxis() const {
    if (!chart_) return nullptr;
    // Everything but aTopAxis ends at the bottom axis, including aBothHorizAxis and
    // aCustomHorizAxis.
    return HorizAxis == aTopAxis ? chart_->TopAxis() : chart_->BottomAxis();
}

TChartAxis* TChartSeries::GetVertAxis() const {
    if (!chart_) return nullptr;
    // aCustomVertAxis without an axis set falls through to the left axis, as does aBothVertAxis.
    if (VertAxis == aCustomVertAxis && CustomVertAxis) return CustomVertAxis;
    return VertAxis == aRightAxis ? chart_->RightAxis() : chart_->LeftAxis();
}

int TChartSeries::Count() { return yValues_->Count(); }

// The current count serves as X, so points added to an empty series get X 0, 1, 2 and so on.
int TChartSeries::Add(double y, const AnsiString& label, TColor color) { return AddXY(Count(), y, label, color); }

int TChartSeries::AddXY(double x, double y, const AnsiString& label, TColor color) {
    // The X list chooses the place and the rest follows it: with X values 1 and 3 in ascending
    // order, adding 2 gives index 1, and Y, label and colour go in at 1 as well.
    const int index = xValues_->AddChartValue(x);
    yValues_->InsertChartValue(index, y);
    // The lists can hold more points than labels_, for instance after ReplaceValueLists; the limit
    // keeps the insert position from passing the end of the vectors.
    const auto at = static_cast<std::ptrdiff_t>(std::min(static_cast<size_t>(index), labels_.size()));
    labels_.insert(labels_.begin() + at, label);
    colors_.insert(colors_.begin() + at, color);
    // Called last, so that an override sees the point complete with its label and colour.
    NotifyNewValue(index);
    return index;
}

// Forwards to the virtual two-argument form, so a derived series needs to override only that one.
void TChartSeries::Delete(int index) { Delete(index, 1); }

void TChartSeries::Delete(int index, int count) {
    if (index < 0 || count <= 0) return;
    xValues_->Delete(index, count);
    yValues_->Delete(index, count);
    if (static_cast<size_t>(index) < labels_.size()) {
        // The end is cut to what labels_ holds: with 5 labels, index 3 and count 10, entries 3 and
        // 4 go. The test above has ruled out negative numbers, so the casts to size_t are sound.
        const size_t end = std::min(labels_.size(), static_cast<size_t>(index) + static_cast<size_t>(count));
        labels_.erase(labels_.begin() + index, labels_.begin() + static_cast<std::ptrdiff_t>(end));
        colors_.erase(colors_.begin() + index, colors_.begin() + static_cast<std::ptrdiff_t>(end));
    }
    Repaint();
}

void TChartSeries::Clear() {
    xValues_->ClearValues();
    yValues_->ClearValues();
    labels_.clear();
    colors_.clear();
    Repaint();
}

void TChartSeries::SetXValue(int index, double value) {
    xValues_->SetValue(index, value);
    Repaint();
}

void TChartSeries::SetYValue(int index, double value) {
    yValues_->SetValue(index, value);
    Repaint();
}

// An index without a label gives the empty text, which DrawMarks takes as the sign to show the
// value instead.
AnsiString TChartSeries::Label(int index) const {
    return index >= 0 && static_cast<size_t>(index) < labels_.size() ? labels_[static_cast<size_t>(index)] : "";
}

// Points without a colour, and those stored with clTeeColor, take the series colour when asked, so
// a later SetSeriesColor recolours them too.
TColor TChartSeries::ValueColor(int index) const {
    const TColor c = index >= 0 && static_cast<size_t>(index) < colors_.size() ? colors_[static_cast<size_t>(index)]
                                                                                : clTeeColor;
    return c == clTeeColor ? seriesColor_ : c;
}

void TChartSeries::EndUpdate() {
    // Updates nest: after two BeginUpdate calls only the second EndUpdate repaints. A call without
    // a matching BeginUpdate is ignored, so the counter never falls below 0.
    if (updating_ > 0 && --updating_ == 0) Repaint();
}

void TChartSeries::Repaint() {
    if (chart_ && updating_ == 0) chart_->Invalidate();
}

void TChartSeries::SetFirstLastVisiblePts(int first, int last) {
    firstVisible_ = first;
    lastVisible_ = last;
}

double TChartSeries::MinXValue() { return xValues_->Count() ? xValues_->GetMinValue() : 0; }
double TChartSeries::MaxXValue() { return xValues_->Count() ? xValues_->GetMaxValue() : 0; }
double TChartSeries::MinYValue() { return yValues_->GetMinValue(); }
double TChartSeries::MaxYValue() { return yValues_->GetMaxValue(); }

double TChartSeries::XScreenToValue(int pixel) const {
    TChartAxis* a = GetHorizAxis();
    return a ? a->CalcPosPoint(pixel) : 0;
}

double TChartSeries::YScreenToValue(int pixel) const {
    TChartAxis* a = GetVertAxis();
    return a ? a->CalcPosPoint(pixel) : 0;
}

// Reads through the virtual GetxValue, so a derived series that overrides it moves its drawing,
// marks and clicks together.
int TChartSeries::CalcXPos(int index) { return CalcXPosValue(GetxValue(index)); }
int TChartSeries::CalcYPos(int index) { return CalcYPosValue(GetyValue(index)); }

int TChartSeries::CalcXPosValue(double value) const {
    TChartAxis* a = GetHorizAxis();
    return a ? a->CalcPosValue(value) : 0;
}

int TChartSeries::CalcYPosValue(double value) const {
    TChartAxis* a = GetVertAxis();
    return a ? a->CalcPosValue(value) : 0;
}

// chart_ is not tested here, so the drawing hooks may run only while the series belongs to a
// chart.
TCanvas& TChartSeries::ChartCanvas() const { return *chart_->GetInternalCanvas(); }

void TChartSeries::DrawAllValues() {
    // The test for i >= 0 matters for the empty range -1 to -1, which would otherwise draw point
    // -1.
    for (int i = firstVisible_; i <= lastVisible_ && i >= 0; ++i) DrawValue(i);
}

void TChartSeries::DrawValue(int index) { (void)index; }

void TChartSeries::NotifyNewValue(int index) {
    (void)index;
    Repaint();
}

// With an axis from 10 to 20 and X values 0, 5, 12, 18, 25, 30, first stops at index 1 (X 5) and
// last at index 4 (X 25). If all points lie left of the axis, both end at the last point, so the
// range is never empty for a series with points.
void TChartSeries::CalcFirstLastVisibleIndex() {
    const int n = Count();
    if (n < 1) return SetFirstLastVisiblePts(-1, -1);
    // Cutting at the edges is valid only for ascending X; in any other order a visible point could
    // lie behind an invisible one, so all points are kept.
    if (!CalcVisiblePoints || xValues_->Order != loAscending || !GetHorizAxis())
        return SetFirstLastVisiblePts(0, n - 1);
    TChartAxis* axis = GetHorizAxis();
    const double lo = std::min(axis->Minimum(), axis->Maximum()), hi = std::max(axis->Minimum(), axis->Maximum());
    // One point beyond each edge, so that lines leave the plot rectangle.
    int first = 0;
    while (first + 1 < n && GetxValue(first + 1) < lo) ++first;
    int last = n - 1;
    while (last - 1 > first && GetxValue(last - 1) > hi) --last;
    SetFirstLastVisiblePts(first, last);
}

void TChartSeries::DrawMark(int index, const AnsiString& text, int x, int y) {
    (void)index;
    TCanvas& c = ChartCanvas();
    c.Font = Marks.Font;
    const bool upright = Marks.Angle == 90;   // reads bottom to top: the box stands on its end
    // Leaves 2 pixels at each end of the text and 1 above and below it; the offsets used when the
    // text is put out match this.
    const int along = c.TextWidth(text) + 4, across = c.TextHeight(text) + 2;
    const int w = upright ? across : along, h = upright ? along : across;
    // The box stands above the point with its lower edge where the arrow ends: for y 100,
    // ArrowLength 8 and h 15 it runs from 77 to 92.
    const int top = y - Marks.ArrowLength - h;
    if (Marks.Arrow.Style != psClear && Marks.ArrowLength > 0) {
        c.Pen.Assign(&Marks.Arrow);
        c.MoveTo(x, y);
        c.LineTo(x, y - Marks.ArrowLength);
    }
    // The right side is counted from the left one, so an odd width survives the integer halving: w
    // 15 gives x - 7 to x + 8.
    const TRect r{x - w / 2, top, x - w / 2 + w, top + h};
    if (Marks.Gradient.Visible)
        Marks.Gradient.Draw(c, r);
    else if (!Marks.Transparent) {
        c.Brush.Style = bsSolid;
        c.Brush.Color = Marks.BackColor;
        c.FillRect(r);
    }
    if (Marks.Frame.Style != psClear) {
        c.Pen.Assign(&Marks.Frame);
        c.Brush.Style = bsClear;
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
    // A clear brush keeps the text from painting its own background over the gradient or the fill.
    c.Brush.Style = bsClear;
    if (!upright) {
        c.TextOut(r.Left + 2, r.Top + 1, text);
        return;
    }
    // The canvas's font turned a quarter counter-clockwise: its cell's top-left then lies at
    // the bottom-left of the box and the text runs upwards.
    c.TextOut(0, 0, AnsiString());   // selects the canvas's font and the clear background
    LOGFONTA turned{};
    // Copies the description of the font now selected in the device context, so that the turned
    // font differs from it only in its angle.
    GetObjectA(GetCurrentObject(c.Handle(), OBJ_FONT), sizeof turned, &turned);
    // GDI counts these angles in tenths of a degree, counter-clockwise, so 900 is a quarter turn.
    turned.lfEscapement = turned.lfOrientation = 900;
    HFONT font = CreateFontIndirectA(&turned);
    HGDIOBJ previous = SelectObject(c.Handle(), font);
    ExtTextOutA(c.Handle(), r.Left + 1, r.Bottom - 2, 0, nullptr, text.c_str(), static_cast<UINT>(text.str().size()),
                nullptr);
    // The old font has to go back first, because a GDI font must not be deleted while it is
    // selected.
    SelectObject(c.Handle(), previous);
    DeleteObject(font);
}

void TChartSeries::DrawLegendShape(int index, const TRect& rect) {
    (void)index;
    TCanvas& c = ChartCanvas();
    c.Brush.Style = bsSolid;
    c.Brush.Color = seriesColor_;
    c.FillRect(rect);
}

void TChartSeries::PrepareLegendCanvas(int index) { (void)index; }

void TChartSeries::CalcHorizMargins(int& left, int& right) { left = right = 0; }

void TChartSeries::CalcVerticalMargins(int& top, int& bottom) { top = bottom = 0; }

int TChartSeries::Clicked(int x, int y) {
    (void)x, (void)y;
    return -1;
}

bool TChartSeries::ClickedPointer(int index, int pointX, int pointY, int x, int y) {
    (void)index;
    // The limit is inclusive: for a point at 100, a click at 103 hits and one at 104 misses.
    return std::abs(x - pointX) <= 3 && std::abs(y - pointY) <= 3;
}

// Copies the look and the axis choice, not the points, labels, marks or chart. A custom axis is
// copied as a pointer, so both series then use the same one.
void TChartSeries::Assign(const TPersistent* source) {
    auto* s = dynamic_cast<const TChartSeries*>(source);
    if (!s) return TComponent::Assign(source);
    Active = s->Active;
    Title = s->Title;
    // Set directly rather than through the virtual SetSeriesColor, which in TCustomSeries would
    // also recolour LinePen; that class copies its pen itself.
    seriesColor_ = s->seriesColor_;
    Pen.Assign(&s->Pen);
    Brush.Assign(&s->Brush);
    HorizAxis = s->HorizAxis;
    VertAxis = s->VertAxis;
    CustomVertAxis = s->CustomVertAxis;
}

void TChartSeries::DrawSeries() {
    // Must come first: the hooks, the marks and later Clicked all rely on the range it stores.
    CalcFirstLastVisibleIndex();
    if (Count() == 0 || firstVisible_ < 0) return;
    DrawAllValues();
    if (Marks.Visible) DrawMarks();
}

void TChartSeries::DrawMarks() {
    for (int i = firstVisible_; i <= lastVisible_; ++i) {
        AnsiString text = Label(i);
        if (text.IsEmpty()) {
            // A throwaway axis without a chart, used only to borrow FormatLabel with the marks'
            // own format.
            TChartAxis tmp(nullptr, false, false);
            tmp.LabelsFormat = Marks.ValueFormat;
            text = tmp.FormatLabel(GetyValue(i));
        }
        DrawMark(i, text, CalcXPos(i), CalcYPos(i));
    }
}

TCustomSeries::TCustomSeries(TComponent* owner) : TChartSeries(owner) { LinePen.Color = SeriesColor(); }

void TCustomSeries::SetSeriesColor(TColor color) {
    // The line follows the series colour; it is set before the base call, which asks for the
    // repaint.
    LinePen.Color = color;
    TChartSeries::SetSeriesColor(color);
}

void TCustomSeries::DrawAllValues() {
    const int first = FirstValueIndex();
    // Starts last_ at the first visible point, so nothing remains from an earlier drawing.
    // DrawSeries has already turned away an empty range.
    last_ = {CalcXPos(first), CalcYPos(first)};
    TChartSeries::DrawAllValues();
}

void TCustomSeries::DrawValue(int index) {
    TCanvas& c = ChartCanvas();
    const POINT p{CalcXPos(index), CalcYPos(index)};
    // The first visible point has no predecessor to join. Each segment starts at last_, so the
    // points must be drawn one after another in rising order.
    if (DrawLines && LinePen.Style != psClear && index > FirstValueIndex()) {
        c.Pen.Assign(&LinePen);
        c.MoveTo(last_.x, last_.y);
        c.LineTo(p.x, p.y);
    }
    if (Pointer.Visible && Pointer.Style != psNothing) DrawPointer(p.x, p.y, ValueColor(index));
    last_ = p;
}

void TCustomSeries::DrawPointer(int x, int y, TColor color) {
    TCanvas& c = ChartCanvas();
    c.Pen.Assign(&Pointer.Pen);
    c.Brush.Style = bsSolid;
    c.Brush.Color = color;
    // The right and bottom edges are exclusive, hence the + 1: a HorizSize of 4 covers 9 pixels
    // centred on x.
    c.Rectangle(x - Pointer.HorizSize, y - Pointer.VertSize, x + Pointer.HorizSize + 1, y + Pointer.VertSize + 1);
}

int TCustomSeries::Clicked(int x, int y) {
    // The range dates from the last drawing and points may have been deleted since, so it is
    // limited to the present count. Before any drawing it is -1 to -1 and nothing is hit.
    const int first = std::max(FirstValueIndex(), 0), last = std::min(LastValueIndex(), Count() - 1);
    for (int i = first; i <= last; ++i) {
        const int px = CalcXPos(i), py = CalcYPos(i);
        if (Pointer.Visible && std::abs(x - px) <= Pointer.HorizSize && std::abs(y - py) <= Pointer.VertSize) return i;
        if (ClickedPointer(i, px, py, x, y)) return i;
    }
    // Points are tested before lines, so a click near both finds the point.
    if (!DrawLines) return -1;
    // Within 3 pixels of the segment from a point to the next.
    for (int i = first; i < last; ++i) {
        const double px = CalcXPos(i), py = CalcYPos(i);
        const double dx = CalcXPos(i + 1) - px, dy = CalcYPos(i + 1) - py, len2 = dx * dx + dy * dy;
        // t is the place on the segment nearest the click, held between its two ends. For a
        // segment from (0, 0) to (10, 0) and a click at (4, 2), t is 0.4 and the distance 2, so
        // the point that starts the segment is returned. Two points on the same pixel give len2 0,
        // and t 0 avoids the division.
        const double t = len2 > 0 ? std::clamp(((x - px) * dx + (y - py) * dy) / len2, 0.0, 1.0) : 0;
        if (std::hypot(px + t * dx - x, py + t * dy - y) <= 3) return i;
    }
    return -1;
}

void TCustomSeries::Assign(const TPersistent* source) {
    TChartSeries::Assign(source);
    if (auto* s = dynamic_cast<const TCustomSeries*>(source)) {
        LinePen.Assign(&s->LinePen);
        Pointer.Visible = s->Pointer.Visible;
        Pointer.Style = s->Pointer.Style;
        Pointer.HorizSize = s->Pointer.HorizSize;
        Pointer.VertSize = s->Pointer.VertSize;
        Pointer.Pen.Assign(&s->Pointer.Pen);
        DrawLines = s->DrawLines;
    }
}

// DrawValue is bypassed here, so neither pointers nor the colours of single points show.
void TFastLineSeries::DrawAllValues() {
    std::vector<POINT> points;
    for (int i = FirstValueIndex(); i <= LastValueIndex(); ++i) points.push_back({CalcXPos(i), CalcYPos(i)});
    if (points.empty()) return;
    TCanvas& c = ChartCanvas();
    c.Pen.Assign(&LinePen);
    // Polyline leaves out the end point, as LineTo does.
    c.Polyline(points.data(), static_cast<int>(points.size()));
}

TPointSeries::TPointSeries(TComponent* owner) : TCustomSeries(owner) {
    Pointer.Visible = true;
    DrawLines = false;
}

TArrowSeries::TArrowSeries(TComponent* owner) : TPointSeries(owner), endX_(this, "EndX"), endY_(this, "EndY") {
    // Without an order, every visible-range calculation keeps all arrows, so one that starts
    // outside the axis limits but ends inside them is still drawn.
    XValues()->Order = loNone;
}

int TArrowSeries::AddArrow(double x0, double y0, double x1, double y1, const AnsiString& label, TColor color) {
    const int index = AddXY(x0, y0, label, color);
    // The ends go in at the index AddXY returned, which keeps them level with the start points.
    endX_.InsertChartValue(index, x1);
    endY_.InsertChartValue(index, y1);
    return index;
}

// The ends go first, as the base call finishes with the repaint. Deleting a single arrow arrives
// here too, through the one-argument Delete.
void TArrowSeries::Delete(int index, int count) {
    endX_.Delete(index, count);
    endY_.Delete(index, count);
    TChartSeries::Delete(index, count);
}

void TArrowSeries::Clear() {
    endX_.ClearValues();
    endY_.ClearValues();
    TChartSeries::Clear();
}

void TArrowSeries::DrawValue(int index) {
    TCanvas& c = ChartCanvas();
    c.Pen.Assign(&LinePen);
    // Assign has just brought in the colour of LinePen, so the arrow's own colour must be set
    // after it.
    c.Pen.Color = ValueColor(index);
    c.MoveTo(CalcXPos(index), CalcYPos(index));
    c.LineTo(CalcXPosValue(endX_.GetValue(index)), CalcYPosValue(endY_.GetValue(index)));
}

TChartShape::TChartShape(TComponent* owner) : TChartSeries(owner) {
    // In ascending order a second corner with a smaller X could change places with the first;
    // without an order index 0 stays (X0, Y0) and index 1 (X1, Y1).
    XValues()->Order = loNone;
    AddXY(0, 0);
    AddXY(0, 0);
}

TRect TChartShape::ShapeRect() {
    const int xa = CalcXPosValue(X0()), xb = CalcXPosValue(X1());
    const int ya = CalcYPosValue(Y0()), yb = CalcYPosValue(Y1());
    // Either corner may be the left or the upper one, and pixels may run against the axis values,
    // so the sides are sorted after conversion.
    return {std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)};
}

// Draws the shape as a whole and ignores the visible range. The fill comes first, and the outline
// then uses a clear brush so as not to paint over it.
void TChartShape::DrawAllValues() {
    TCanvas& c = ChartCanvas();
    const TRect r = ShapeRect();
    if (!Transparent) {
        if (Gradient.Visible)
            Gradient.Draw(c, r);
        else if (Brush.Style != bsClear) {
            c.Brush.Assign(&Brush);
            c.Brush.Color = SeriesColor();
            c.FillRect(r);
        }
    }
    if (Pen.Style != psClear && Pen.Color != clNone) {
        c.Pen.Assign(&Pen);
        c.Brush.Style = bsClear;
        if (Style == chasEllipse)
            c.Ellipse(r.Left, r.Top, r.Right, r.Bottom);
        else
            c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
}

int TChartShape::Clicked(int x, int y) {
    const TRect r = ShapeRect();
    // The shape counts as one item with index 0, and an ellipse is hit anywhere in its enclosing
    // rectangle. Right and bottom edges lie outside.
    return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom ? 0 : -1;
}

void TChartShape::Assign(const TPersistent* source) {
    TChartSeries::Assign(source);
    if (auto* s = dynamic_cast<const TChartShape*>(source)) {
        // X0 to Y1 are non-const because they read through the virtual value getters; the cast
        // serves only these reads.
        auto* other = const_cast<TChartShape*>(s);
        SetX0(other->X0());
        SetY0(other->Y0());
        SetX1(other->X1());
        SetY1(other->Y1());
        Style = s->Style;
        Transparent = s->Transparent;
        Gradient.Assign(&s->Gradient);
    }
}
