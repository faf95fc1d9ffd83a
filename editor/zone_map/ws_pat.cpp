/*
 * Shows one sample's key and velocity range as a rectangle on a chart, with the sample's name as a
 * label in a second series. SyncFromSample loads the rectangle from the sample's header and
 * Changed writes it back, so the two must convert alike. Without a sample nothing is stored and no
 * label appears.
 */
#include "ws_pat.h"

#include "editor/main_form/main_core.h"
#include "instruments/live_edit/whole_field.h"
#include "instruments/samples/sample.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_series.h"

#include <cmath>

namespace {

// A truncated chart value as a range byte; the bounds keep it inside 0..127.
uint8_t RangeByte(double v) {
    const double t = std::trunc(v);
    // Negated so that a NaN also gives 0. For example, -3.2 gives 0, 64.9 gives 64 and 130 gives
    // 127.
    if (!(t >= 0)) return 0;
    return t > 127 ? 127 : static_cast<uint8_t>(t);
}

}  // namespace

vWSPat::vWSPat(TCustomChart* chart, vMainCoreLink* owner) : vInplaceCurve(chart, owner) {
    LabelSeries = new TPointSeries(chart);
    LabelSeries->SetParentChart(chart);
    LabelSeries->Pointer.Style = psNothing;
    LabelSeries->Marks.Visible = true;
    LabelSeries->Marks.Gradient.Visible = true;
    LabelSeries->Marks.Gradient.StartColor = clWhite;
    LabelSeries->Marks.Gradient.EndColor = TColor(8820132);
    shape->Style = chasRectangle;
    shape->Gradient.Visible = true;
    shape->Gradient.Balance = 23;
    shape->Gradient.Direction = gdLeftRight;
    shape->Gradient.StartColor = TColor(8820132);
    shape->Gradient.MidColor = clNone;
    shape->Gradient.EndColor = TColor(11187647);
    shape->SetSeriesColor(TColor(8820132));
    settings.unitCount = 1;
}

vWSPat::~vWSPat() { delete LabelSeries; }

int vWSPat::BringToFront() {
    const int index = vInplaceCurve::BringToFront();
    if (TCustomChart* chart = LabelSeries->ParentChart()) {
        // Removed and added again after the base class has moved the curve, so that the label
        // comes to the front with it.
        chart->RemoveSeries(LabelSeries);
        LabelSeries->SetParentChart(chart);
    }
    return index;
}

void vWSPat::Changed() {
    if (owner) owner->NotifyChanged(1);
    RefreshLabel();
    if (!Sample) return;
    vSampleHeader& header = Sample->header;
    WriteWhole(header.keyLow, RangeByte(GetStart()));
    // The right edge lies one past the last key: a keyHigh of 60 is drawn to 61 and stored as 60
    // again. Velocities have no such offset.
    WriteWhole(header.keyHigh, RangeByte(GetEnd() - 1));
    WriteWhole(header.velocityLow, RangeByte(GetY0()));
    WriteWhole(header.velocityHigh, RangeByte(GetY1()));
}

void vWSPat::SetSelected(bool selected, bool quiet) {
    settings.selected = selected;
    TFontStyles style = LabelSeries->Marks.Font.Style;
    LabelSeries->Marks.Font.Style = selected ? (style << fsBold) : (style >> fsBold);
    if (selected) BringToFront();
    if (quiet || !Sample) return;
    // A quiet call changes only the look. Deselecting clears the sample's link only if it still
    // points here, so a pat selected meanwhile keeps its place.
    if (selected)
        Sample->SetWSPat(this);
    else if (Sample->wsPat == this)
        Sample->ClearWSPat();
}

double vWSPat::Snap(double value, double tolerance) {
    // With a tolerance of 0.1, 59.95 becomes 60, while 59.7 is too far from 60 and stays as it is.
    const double r = std::trunc(value + 0.5);
    return r - tolerance <= value && value <= r + tolerance ? r : value;
}

void vWSPat::SyncFromSample() {
    if (!Sample) return;
    const vSampleHeader& header = Sample->header;
    shape->SetX0(ReadWhole(header.keyLow));
    shape->SetX1(ReadWhole(header.keyHigh) + 1.0);
    shape->SetY0(ReadWhole(header.velocityLow));
    shape->SetY1(ReadWhole(header.velocityHigh));
    RefreshLabel();
}

void vWSPat::RefreshLabel() {
    LabelSeries->Clear();
    if (!Sample) return;
    // Measured on the chart's screen scale, so zooming can change it; a zone narrower than 60 gets
    // its name turned upright.
    const int width = std::abs(shape->CalcXPosValue(GetEnd()) - shape->CalcXPosValue(GetStart()));
    LabelSeries->Marks.Angle = width >= 60 ? 0 : 90;
    LabelSeries->AddXY((GetStart() + GetEnd()) / 2, (GetY0() + GetY1()) / 2, Sample->GetName(), clTeeColor);
}

bool vWSPat::IsMarked() const { return shape->Pen.Color == clRed; }

void vWSPat::SetMarked(bool marked) {
    settings.marked = marked;
    shape->Pen.Color = marked ? clRed : clBlack;
}
