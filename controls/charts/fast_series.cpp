/*
 * Draws a line through points whose Y, and optionally X, come from two value lists.
 * CalcFirstLastVisibleIndex chooses the index range and DrawAllValues draws it; during drawing
 * last_ holds the pixel last drawn to, which has to match the canvas pen position for the next
 * stroke to start there. Without X values the index stands in for X, so XOffset and XScale alone
 * place the points. Mouse editing goes through DoMoveFSeriesPoint, which uses LocateX to find a
 * point and InterpolateRange to fill those passed over.
 */
#include "fast_series.h"

#include "chart_ext.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

TFSeries::TFSeries(TComponent* owner) : TCustomSeries(owner) {
    Marks.ArrowLength = 4;
    Marks.Font.Name = "Arial Narrow";
    Marks.Frame.Color = TColor(16744448);
    Marks.Gradient.Direction = gdTopBottom;
    Marks.Gradient.StartColor = TColor(16754856);
    Marks.Gradient.MidColor = clWhite;
    Marks.Gradient.EndColor = clWhite;
    Marks.Gradient.Visible = true;
    Marks.RoundedShape = true;
    Marks.Arrow.Color = clBlack;
    Marks.Visible = false;
    BeginUpdate();
    // x and y are members, built after the base class, so the base can be given them only here, in
    // the constructor's body.
    ReplaceValueLists(&x, &y);
    EndUpdate();
}

// Members are destroyed before the base class, so the base must let go of x and y here or it would
// keep pointers to dead lists.
TFSeries::~TFSeries() { ReplaceValueLists(nullptr, nullptr); }

int TFSeries::Count() { return y.Count(); }

void TFSeries::Clear() {
    x.ClearValues();
    y.ClearValues();
    TCustomSeries::Clear();
}

void TFSeries::Delete(int index, int count) {
    // An index-based series has no X to remove: its later points move count places along the axis
    // instead.
    if (x.values->count > 0) x.Delete(index, count);
    y.Delete(index, count);
    Repaint();
}

double TFSeries::GetxValue(int index) {
    const double stored = x.values->count > 0 ? x.GetValue(index) : index;
    return XOffset + XScale * stored;
}

void TFSeries::SetXValue(int index, double value) {
    if (index < 0 || index >= x.values->count) return;
    // Inverse of GetxValue: with XOffset 10 and XScale 0.5 an axis value of 12 is stored as 4, and
    // 10 + 0.5 * 4 gives 12 back.
    x.SetValue(index, (value - XOffset) / XScale);
    Repaint();
}

void TFSeries::SetYValue(int index, double value) {
    if (!y.source) y.SetValue(index, value);
    Repaint();
}

double TFSeries::XScreenToValue(int pixel) const { return (TCustomSeries::XScreenToValue(pixel) - XOffset) / XScale; }

bool TFSeries::ClickedPointer(int index, int pointX, int pointY, int px, int py) {
    (void)index;
    return std::abs(px - pointX) < Pointer.HorizSize && std::abs(py - pointY) < Pointer.VertSize;
}

int TFSeries::Clicked(int px, int py) {
    // DrawAllValues sets this flag after drawing symbols; its dense column drawing leaves it
    // false, so nothing can be hit then.
    if (!pointersDrawn_) return -1;
    for (int i = std::max(FirstValueIndex(), 0); i <= LastValueIndex() && i < Count(); ++i)
        if (Pointer.Visible && ClickedPointer(i, CalcXPos(i), CalcYPos(i), px, py)) return i;
    return -1;
}

void TFSeries::SetSeriesColor(TColor color) {
    TCustomSeries::SetSeriesColor(color);
    LinePen.Color = color;
}

void TFSeries::SetPen(const TPen& pen) {
    TCustomSeries::SetPen(pen);
    // Calls the base version directly, as the override would only write LinePen.Color back to
    // itself.
    TCustomSeries::SetSeriesColor(LinePen.Color);
}

void TFSeries::DrawLegendShape(int index, const TRect& rect) {
    (void)index;
    TCanvas& c = ChartCanvas();
    const int middle = (rect.Top + rect.Bottom) / 2;
    c.MoveTo(rect.Left, middle);
    c.LineTo(rect.Right, middle);
}

void TFSeries::DrawMark(int index, const AnsiString& text, int px, int py) {
    TCustomSeries::DrawMark(index, text, px, py - Marks.ArrowLength);
}

void TFSeries::CalcHorizMargins(int& left, int& right) {
    TCustomSeries::CalcHorizMargins(left, right);
    // Integer division rounds towards zero: width 1 grows the margin by 1, width 2 by 2, width 4
    // by 3 and width 6 by 4.
    const int w = Pen.Width, grow = w - (w - 2) / 2;
    left += grow, right += grow;
}

void TFSeries::CalcVerticalMargins(int& top, int& bottom) {
    TCustomSeries::CalcVerticalMargins(top, bottom);
    const int w = Pen.Width, grow = w - (w - 2) / 2;
    top += grow, bottom += grow;
}

void TFSeries::Assign(const TPersistent* source) {
    if (auto* other = dynamic_cast<const TFSeries*>(source)) {
        AutoRepaint = other->AutoRepaint;
        DrawAllPoints = other->DrawAllPoints;
        KeepPen = other->KeepPen;
    }
    TCustomSeries::Assign(source);
}

void TFSeries::PrepareLinePen() {
    TCanvas& c = ChartCanvas();
    c.Pen.Assign(&LinePen);
    c.Pen.Color = LinePen.Color;
    c.Pen.Width = Pen.Width;
    c.Brush.Style = bsClear;
}

void TFSeries::DrawValue(int index) {
    const POINT p = Pixel(index);
    // With DrawAllPoints a point in the same column is still drawn if its row differs; without it
    // the whole column is skipped. A skip leaves last_ and the pen position untouched.
    if (p.x == last_.x && (!DrawAllPoints || p.y == last_.y)) return;
    TCanvas& c = ChartCanvas();
    c.LineTo(p.x, p.y);
    if (x.values->count > 0 && Pointer.Visible) DrawPointer(p.x, p.y, SeriesColor());
    last_ = p;
}

void TFSeries::NotifyNewValue(int index) {
    if (AutoRepaint || !ParentChart()) return TCustomSeries::NotifyNewValue(index);
    // Adds just the stroke from the preceding point. Point 0 has no predecessor, so last_ becomes
    // its own pixel and DrawValue returns without drawing.
    last_ = Pixel(index > 0 ? index - 1 : 0);
    if (!KeepPen) PrepareLinePen();
    ChartCanvas().MoveTo(last_.x, last_.y);
    DrawValue(index);
}

void TFSeries::DrawAllValues() {
    pointersDrawn_ = false;
    const int first = FirstValueIndex(), last = LastValueIndex();
    if (Count() == 0 || first < 0) return;
    TCanvas& c = ChartCanvas();
    PrepareLinePen();
    // Starting one point before the visible range lets the line enter from beyond the edge.
    last_ = Pixel(first > 0 ? first - 1 : first);
    c.MoveTo(last_.x, last_.y);
    PrepareLinePen();
    if (first > 0) DrawValue(first);
    const POINT begin = last_;
    const bool pointers = Pointer.Visible && Pointer.Style != psNothing;

    if (x.values->count > 0) {
        for (int i = first + 1; i <= last; ++i) {
            const POINT p = Pixel(i);
            if (p.x == last_.x && p.y == last_.y) continue;
            c.LineTo(p.x, p.y);
            last_ = p;
        }
        if (pointers) {
            pointersDrawn_ = true;
            // Rewinding last_ makes this pass skip the same points as the line pass; drawing the
            // symbols second puts them on top of the line.
            last_ = begin;
            DrawPointer(last_.x, last_.y, SeriesColor());
            for (int i = first + 1; i <= last; ++i) {
                const POINT p = Pixel(i);
                if (p.x == last_.x && p.y == last_.y) continue;
                DrawPointer(p.x, p.y, SeriesColor());
                last_ = p;
            }
        }
        return;
    }

    // X is the index.
    const int xa = CalcXPosValue(XOffset + XScale * (first + 1.0));
    const int xb = CalcXPosValue(XOffset + XScale * static_cast<double>(last));
    // Has to precede the GetMinMax calls below, because the span decides how many frames each of
    // them covers.
    if (y.source) y.source->SetViewSpan(last - first, xb - xa);
    if (first + 1 == last) {
        c.LineTo(xa, CalcYPos(last));
        last_ = {xa, CalcYPos(last)};
        return;
    }
    // Equal columns would make the division below divide by zero.
    if (xb == xa || last <= first) return;
    // Points per pixel column: with first 0, last 1001, xa 10 and xb 210 it is 1000 / 200 = 5, so
    // columns 10 to 210 read points 1, 6, 11 and so on up to 1001. If xb lies left of xa the ratio
    // is negative and the loop over single points runs instead.
    const double ratio = static_cast<double>(last - (first + 1)) / (xb - xa);
    if (ratio >= 1) {
        double p = first + 1;
        for (int column = xa; p <= last; p += ratio, ++column) {
            double minimum, maximum;
            y.GetMinMax(static_cast<int>(p), minimum, maximum);
            const int ymin = CalcYPosValue(minimum), ymax = CalcYPosValue(maximum);
            // A flat span continues the line from the previous column; otherwise the stroke
            // restarts at the minimum. Own Y values give the same number twice and so continue it.
            if (ymin != ymax) c.MoveTo(column, ymin);
            c.LineTo(column, ymax);
            last_ = {column, ymax};
        }
        return;
    }
    for (int i = first + 1; i <= last; ++i) {
        const int px = CalcXPos(i);
        if (px == last_.x) continue;
        last_ = {px, CalcYPos(i)};
        c.LineTo(last_.x, last_.y);
    }
    if (pointers) {
        pointersDrawn_ = true;
        last_ = begin;
        DrawPointer(last_.x, last_.y, SeriesColor());
        for (int i = first + 1; i <= last; ++i) {
            const int px = CalcXPos(i);
            if (px == last_.x) continue;
            last_ = {px, CalcYPos(i)};
            DrawPointer(last_.x, last_.y, SeriesColor());
        }
    }
}

void TFSeries::CalcFirstLastVisibleIndex() {
    const int n = Count();
    if (n < 1) return;
    TChartAxis* axis = GetHorizAxis();
    if (!CalcVisiblePoints || !axis) return SetFirstLastVisiblePts(0, n - 1);
    double left = axis->Minimum(), right = axis->Maximum();
    if (axis->Inverted) std::swap(left, right);
    if (x.values->count > 0) {
        int lo, hi, first, last;
        LocateX(left, lo, hi);
        // Between two points hi is the one after the edge: on the left the first point in view, on
        // the right one point further, so the line runs out of the view. Clamping holds both to
        // the Y count.
        first = std::clamp(hi, 0, n - 1);
        LocateX(right, lo, hi);
        last = std::clamp(hi, 0, n - 1);
        return SetFirstLastVisiblePts(first, last);
    }
    const double firstAt = std::trunc((left - XOffset) / XScale), lastAt = std::trunc((right - XOffset) / XScale);
    // The comparison with itself fails for NaN, which starts at 0 like a negative position. The
    // cap keeps the conversion within int. With XOffset 0, XScale 0.5 and left 10.3, first is 20.
    const int first = firstAt < 0 || !(firstAt == firstAt) ? 0 : static_cast<int>(std::min(firstAt, 2147483647.0));
    const int last = lastAt >= n - 1 ? n - 1 : static_cast<int>(std::max(lastAt, -1.0));
    // A first index of -1 makes DrawAllValues return before it draws.
    if (first >= n || last < 0) return SetFirstLastVisiblePts(-1, -1);
    SetFirstLastVisiblePts(first, last);
}

void TFSeries::LocateX(double value, int& lo, int& hi) {
    const int n = x.values->count;
    lo = hi = -1;
    if (n == 0) return;
    const float* v = x.values->data;
    const double stored = (value - XOffset) / XScale;
    if (stored < v[0]) {
        lo = hi = 0;
        return;
    }
    if (stored >= v[n - 1]) {
        lo = hi = n - 1;
        return;
    }
    lo = 0, hi = n - 1;
    // Keeps v[lo] <= stored < v[hi], which requires ascending X values. In 0, 10, 20, 30 a stored
    // 20 ends with lo 2 and hi 3.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (v[mid] <= stored) lo = mid;
        else hi = mid;
    }
}

// Writes through y.SetValue, which does not repaint, so the caller has to. Stored X values
// suffice, since offset and scale cancel out in the ratio. Between point 2 with Y 10 and point 6
// with Y 30, an index-based point 3 gets 10 + 20 * (2 - 3) / (2 - 6) = 15.
void TFSeries::InterpolateRange(int a, int b) {
    if (y.source || a < 0 || b >= y.values->count || b - a < 2) return;
    const bool indexed = x.values->count == 0;
    auto xAt = [&](int i) { return indexed ? static_cast<double>(i) : static_cast<double>(x.values->data[i]); };
    const double xa = xAt(a), xb = xAt(b), ya = y.values->data[a], yb = y.values->data[b];
    for (int i = a + 1; i < b; ++i)
        y.SetValue(i, xa == xb ? ya : ya + (yb - ya) * (xa - xAt(i)) / (xa - xb));
}

void DoMoveFSeriesPoint(TObject* Sender, TChartSeries* Series, int X, int Y, bool& handled, int& lastIndex) {
    auto* series = dynamic_cast<TFSeries*>(Series);
    if (!series || series->x.OrderByte() != vChartValueList::kAscending || series->y.source ||
        series->y.OrderByte() != vChartValueList::kUnordered)
        return;
    // LocateX expects axis units and removes XOffset and XScale itself; the series' own
    // XScreenToValue would remove them a second time.
    const double pos = series->TCustomSeries::XScreenToValue(X);
    int lo, hi;
    series->LocateX(pos, lo, hi);
    if (lo == -1 && hi == -1) {
        lo = static_cast<int>(std::trunc(pos - 1));
        hi = static_cast<int>(std::trunc(pos + 1));
    }
    int e;
    if (lo == -1) e = hi;
    else if (hi == -1) e = lo;
    else e = std::fabs(series->GetxValue(lo) - pos) < std::fabs(series->GetxValue(hi) - pos) ? lo : hi;
    if (e >= 0 && e < series->Count()) {
        double value = series->YScreenToValue(Y);
        if (auto* chart = dynamic_cast<TChartExt*>(series->ParentChart()))
            value = std::clamp(value, chart->MovePointMin, chart->MovePointMax);
        series->SetYValue(e, value);
        // -1 means there is no earlier point to connect to. Moving from point 4 to 8 fills 5 to 7
        // between the old Y and the new one, so SetYValue has to run first.
        if (lastIndex != -1) {
            if (lastIndex < e - 1) series->InterpolateRange(lastIndex, e);
            else if (e < lastIndex) series->InterpolateRange(e, lastIndex);
        }
        lastIndex = e;
    }
    (void)Sender;
    handled = true;
    series->Repaint();
}
