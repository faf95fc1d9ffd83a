/*
 * Saves a chart's colours, forces it to black and white and puts the colours back. The order is
 * GetColors, ForceBWColors, RestColors on the same CHARTCOLORS. Axis and series colours are saved
 * by GetColors, but line widths are saved by the switch itself, in the modifiers that match a
 * series by name.
 */
#include "chart_colors.h"

namespace {

// Light grey: the grid in black and white.
constexpr TColor kBWGrid = 12566463;
constexpr int kNoBevel = 0;

// Null for a series that is not a TCustomSeries; the callers then leave its line width alone.
TCustomSeries* LineOf(TChartSeries* s) { return dynamic_cast<TCustomSeries*>(s); }

}  // namespace

void AXISCOLORREMEMBER::GetColors(TChartAxis* axis) {
    labelsFont = axis->LabelsFont.Color;
    axisLine = axis->AxisPen.Color;
    grid = axis->Grid.Color;
    minorGrid = axis->MinorGrid.Color;
    minorTicks = axis->MinorTicks.Color;
    ticks = axis->Ticks.Color;
    innerTicks = axis->TicksInner.Color;
    titleFont = axis->Title.Font.Color;
}

// Must mirror GetColors field by field: a colour forced to black but missing from either method
// would stay black.
void AXISCOLORREMEMBER::RestColors(TChartAxis* axis) {
    axis->LabelsFont.Color = labelsFont;
    axis->AxisPen.Color = axisLine;
    axis->Grid.Color = grid;
    axis->MinorGrid.Color = minorGrid;
    axis->MinorTicks.Color = minorTicks;
    axis->Ticks.Color = ticks;
    axis->TicksInner.Color = innerTicks;
    axis->Title.Font.Color = titleFont;
}

void AXISCOLORREMEMBER::ForceBWColors(TChartAxis* axis) {
    axis->LabelsFont.Color = clBlack;
    axis->AxisPen.Color = clBlack;
    axis->Grid.Color = kBWGrid;
    axis->MinorGrid.Color = clBlack;
    axis->MinorTicks.Color = clBlack;
    axis->Ticks.Color = clBlack;
    axis->TicksInner.Color = clBlack;
    axis->Title.Font.Color = clBlack;
}

void CHARTCOLORS::GetColors(TChart* c) {
    bevel = c->BevelOuter;
    titleFont = c->Title.Font.Color;
    titleBrush = c->Title.Brush.Color;
    titleBrushStyle = c->Title.Brush.Style;
    titleFrame = c->Title.Frame.Color;
    foot = c->Foot.Color;
    footBrushStyle = c->Foot.Brush.Style;
    title = c->Title.Color;
    gradientShown = c->Gradient.Visible;
    chart = c->Color();
    bottomAxis.GetColors(c->BottomAxis());
    leftAxis.GetColors(c->LeftAxis());
    rightAxis.GetColors(c->RightAxis());
    topAxis.GetColors(c->TopAxis());
    GetSeries(c);
}

void CHARTCOLORS::RestColors(TChart* c) {
    c->BevelOuter = bevel;
    c->Title.Font.Color = titleFont;
    c->Title.Brush.Color = titleBrush;
    // The styles are kept as plain integers in the record, hence the casts back.
    c->Title.Brush.Style = static_cast<TBrushStyle>(titleBrushStyle);
    c->Title.Frame.Color = titleFrame;
    c->Foot.Brush.Style = static_cast<TBrushStyle>(footBrushStyle);
    c->Foot.Color = foot;
    c->Title.Color = title;
    c->Gradient.Visible = gradientShown != 0;
    c->SetColor(chart);
    bottomAxis.RestColors(c->BottomAxis());
    leftAxis.RestColors(c->LeftAxis());
    rightAxis.RestColors(c->RightAxis());
    topAxis.RestColors(c->TopAxis());
    RestSeries(c);
}

void CHARTCOLORS::ForceBWColors(TChart* c) {
    c->BevelOuter = kNoBevel;
    c->Title.Font.Color = clBlack;
    c->Title.Brush.Color = clWhite;
    c->Title.Frame.Color = clWhite;
    c->Title.Brush.Style = bsClear;
    c->Foot.Color = clBlack;
    c->Foot.Brush.Style = bsClear;
    c->Title.Color = clBlack;
    c->Gradient.Visible = false;
    c->SetColor(clWhite);
    // A temporary record does for each axis, because forcing the colours neither reads nor writes
    // its fields.
    for (TChartAxis* a : {c->BottomAxis(), c->LeftAxis(), c->RightAxis(), c->TopAxis()})
        AXISCOLORREMEMBER().ForceBWColors(a);
    CreateSeriesBW(c);
    c->Invalidate();
}

int CHARTCOLORS::GetSeries(TChart* c) {
    const int n = c->SeriesCount();
    // Emptied first, so that a second call does not append to the colours of the first.
    moreSeries_.clear();
    for (int i = 0; i < n; ++i) {
        TChartSeries* s = c->Series(i);
        // The first 20 series go to the fixed arrays, the others to the vector: series 19 fills
        // the last array slot and series 20 becomes moreSeries_[0].
        if (i < kSeries) {
            seriesColors[i] = s->SeriesColor();
            labelBackColors[i] = s->Marks.BackColor;
            labelFontColors[i] = s->Marks.Font.Color;
        } else {
            moreSeries_.push_back({s->SeriesColor(), s->Marks.BackColor, s->Marks.Font.Color});
        }
    }
    // Bounds the loop in RestSeries, so that it does not index past what was saved here.
    remembered_ = n;
    return n;
}

int CHARTCOLORS::RestSeries(TChart* c) {
    // Colours return by position and widths by name, so the series must keep their order between
    // saving and restoring.
    const int n = c->SeriesCount();
    // Series added since GetSeries have no remembered colours and keep theirs.
    for (int i = 0; i < n && i < remembered_; ++i) {
        TChartSeries* s = c->Series(i);
        const bool inRecord = i < kSeries;
        // Series 25 reads moreSeries_[5]. For a series below 20 an empty record stands in, which
        // avoids a negative index into the vector.
        const SeriesColours& more = inRecord ? SeriesColours{} : moreSeries_[static_cast<size_t>(i - kSeries)];
        s->SetSeriesColor(inRecord ? seriesColors[i] : more.series);
        s->Marks.BackColor = inRecord ? labelBackColors[i] : more.labelBack;
        s->Marks.Font.Color = inRecord ? labelFontColors[i] : more.labelFont;
        const int m = FindModif(s->Name());
        if (m >= 0 && !modifiers[m].skip)
            if (TCustomSeries* line = LineOf(s)) line->LinePen.Width = modifiers[m].savedWidth;
    }
    return n;
}

int CHARTCOLORS::CreateSeriesBW(TChart* c) {
    const int n = c->SeriesCount();
    for (int i = 0; i < n; ++i) {
        TChartSeries* s = c->Series(i);
        s->SetSeriesColor(clBlack);
        s->Marks.BackColor = clWhite;
        s->Marks.Font.Color = clBlack;
        const int m = FindModif(s->Name());
        if (m >= 0 && !modifiers[m].skip)
            if (TCustomSeries* line = LineOf(s)) {
                // Run the switch once before restoring: a second run would save bwWidth over the
                // real width. With a width of 3 and a bwWidth of 1, savedWidth becomes 3, the pen
                // 1, and RestSeries sets 3 again.
                modifiers[m].savedWidth = line->LinePen.Width;
                line->LinePen.Width = modifiers[m].bwWidth;
            }
    }
    return n;
}

int CHARTCOLORS::FindModif(const AnsiString& name) const {
    // Both limits hold: a modifierCount above 20 still searches only the 20 entries of the array.
    for (int i = 0; i < modifierCount && i < kModifiers; ++i)
        if (modifiers[i].name == name) return i;
    return -1;
}
