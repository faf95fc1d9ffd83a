/*
 * Turns values into pixels and back along one axis, and works out the step and the texts of its
 * labels. The conversions share the range set through SetMinMax and the pixel span IStartPos to
 * IEndPos, so they are meaningful once a layout has filled in that span. SetMinMax stores the
 * range and invalidates the chart; Scroll goes through it, while Assign writes the fields
 * directly.
 */
#include "chart_axis.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <cmath>

#include "chart.h"

// A source that is a plain TPen has no Visible flag, so this pen keeps its own.
void TChartPen::Assign(const TPersistent* source) {
    TPen::Assign(source);
    if (auto* p = dynamic_cast<const TChartPen*>(source)) Visible = p->Visible;
}

TChartAxis::TChartAxis(TCustomChart* chart, bool horizontal, bool otherSide)
    : Horizontal(horizontal), OtherSide(otherSide), chart_(chart) {
    Grid.Style = psDot;
    Grid.Color = clGray;
    MinorGrid.Style = psDot;
    MinorGrid.Color = clGray;
    MinorGrid.Visible = false;
    LabelsFont.Name = "Arial";
}

// Automatic goes off even when both ends are unchanged; otherwise the next layout could replace
// the range just set.
void TChartAxis::SetMinMax(double minimum, double maximum) {
    const bool changed = minimum != minimum_ || maximum != maximum_;
    minimum_ = minimum;
    maximum_ = maximum;
    Automatic = false;
    // The chart shows a new range at its next paint: what it draws and what its clicks mean
    // never disagree.
    if (changed && chart_) chart_->Invalidate();
}

// A checked move is refused whole, not shortened. With data from 0 to 10 and a range of 2 to 6, a
// delta of 4 gives 6 to 10 and passes, while 5 gives 7 to 11 and changes nothing. A range wider
// than the data cannot move at all.
void TChartAxis::Scroll(double delta, bool checkLimits) {
    double lo = minimum_ + delta, hi = maximum_ + delta;
    if (checkLimits && chart_) {
        double dataMin = 0, dataMax = 0;
        bool any = false;
        for (int i = 0; i < chart_->SeriesCount(); ++i) {
            TChartSeries* s = chart_->Series(i);
            if (!s->Active || s->Count() == 0) continue;
            const bool mine = Horizontal ? s->GetHorizAxis() == this : s->GetVertAxis() == this;
            if (!mine) continue;
            const double a = Horizontal ? s->MinXValue() : s->MinYValue();
            const double b = Horizontal ? s->MaxXValue() : s->MaxYValue();
            dataMin = any ? std::min(dataMin, a) : a;
            dataMax = any ? std::max(dataMax, b) : b;
            any = true;
        }
        // Without an active, non-empty series on this axis there are no limits, and the move goes
        // ahead.
        if (any && (lo < dataMin || hi > dataMax)) return;
    }
    SetMinMax(lo, hi);
}

int TChartAxis::CalcPosValue(double value) const {
    const double range = maximum_ - minimum_;
    if (range == 0) return (IStartPos + IEndPos) / 2;
    const long offset = std::lround((value - minimum_) * (IEndPos - IStartPos) / range);
    // Pixels grow downwards, so a vertical axis counts from its end. For a span of 100 to 300 and
    // a range of 0 to 50, value 10 has offset 40: pixel 140 on a horizontal axis, 260 on a
    // vertical one.
    const bool fromStart = Horizontal != Inverted;
    return fromStart ? IStartPos + static_cast<int>(offset) : IEndPos - static_cast<int>(offset);
}

double TChartAxis::CalcPosPoint(int pixel) const {
    const int size = IEndPos - IStartPos;
    // An axis without length would divide by zero below.
    if (size == 0) return minimum_;
    const bool fromStart = Horizontal != Inverted;
    const double offset = fromStart ? pixel - IStartPos : IEndPos - pixel;
    return minimum_ + offset * (maximum_ - minimum_) / size;
}

double TChartAxis::CalcIncrement() {
    const double range = std::fabs(maximum_ - minimum_);
    const int room = std::abs(IEndPos - IStartPos);
    if (range == 0 || room == 0) return 0;
    const int labelSize = Horizontal ? std::max(1, LabelsFont.Size * 5) : std::max(1, LabelsFont.Size * 2);
    const double labels = std::max(1.0, room / (labelSize * (1 + LabelsSeparation / 100.0)));
    // Increment is a lower bound: a step too small for the room is widened. A range of 100 over
    // 200 pixels, with horizontal labels of 40 pixels and 10 % separation, fits about 4.5 labels,
    // so the step is 22 and becomes 50.
    double step = std::max(Increment, range / labels);
    // The next "nice" step: 1, 2 or 5 times a power of ten.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    // The small tolerance keeps a step that is already nice from moving up a size through
    // floating-point error.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= step * (1 - 1e-9)) return m * power;
    return step;
}

AnsiString TChartAxis::FormatLabel(double value) const {
    const char* f = LabelsFormat.c_str();
    const char* point = std::strchr(f, '.');
    int fixed = 0, optional = 0;
    if (point)
        for (const char* p = point + 1; *p; ++p) {
            if (*p == '0') ++fixed;
            if (*p == '#') ++optional;
        }
    char text[64];
    auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, fixed + optional);
    char* end = r.ptr;
    // Zeros are cut only from the optional digits: 2 gives "2.0" with "0.0##" and "2" with
    // "0.###", where the bare point goes too.
    if (optional > 0) {
        char* dot = std::find(text, end, '.');
        while (end > dot + 1 + fixed && end[-1] == '0') --end;
        if (end == dot + 1) end = dot;
    }
    if (std::string_view(text, static_cast<size_t>(end - text)) == "-0") return "0";
    return AnsiString(std::string(text, end));
}

bool TChartAxis::Clicked(int x, int y) const {
    return Visible && x >= area_.Left && x < area_.Right && y >= area_.Top && y < area_.Bottom;
}

// The owning chart, the orientation, the side and the last layout's pixel places stay the target's
// own.
void TChartAxis::Assign(const TPersistent* source) {
    auto* a = dynamic_cast<const TChartAxis*>(source);
    if (!a) return TPersistent::Assign(source);
    minimum_ = a->minimum_;
    maximum_ = a->maximum_;
    Automatic = a->Automatic;
    Inverted = a->Inverted;
    Visible = a->Visible;
    ExactDateTime = a->ExactDateTime;
    StartPosition = a->StartPosition;
    EndPosition = a->EndPosition;
    PositionUnits = a->PositionUnits;
    PositionPercent = a->PositionPercent;
    Labels = a->Labels;
    LabelsFormat = a->LabelsFormat;
    LabelsFont = a->LabelsFont;
    LabelsSeparation = a->LabelsSeparation;
    RoundFirstLabel = a->RoundFirstLabel;
    Increment = a->Increment;
    // The pens go through Assign, which carries Visible along with the pen itself.
    AxisPen.Assign(&a->AxisPen);
    Grid.Assign(&a->Grid);
    MinorGrid.Assign(&a->MinorGrid);
    Ticks.Assign(&a->Ticks);
    TicksInner.Assign(&a->TicksInner);
    MinorTicks.Assign(&a->MinorTicks);
    TickLength = a->TickLength;
    MinorTickCount = a->MinorTickCount;
    Title.Assign(&a->Title);
}

void TChartAxisTitle::Assign(const TPersistent* source) {
    auto* t = dynamic_cast<const TChartAxisTitle*>(source);
    if (!t) return TPersistent::Assign(source);
    Caption = t->Caption;
    Font = t->Font;
}
