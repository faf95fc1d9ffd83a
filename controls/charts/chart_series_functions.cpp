/*
 * Reads and edits the points of a chart series, and sets up charts for printing. The lookups
 * search the X values by halving or through the shared index search, so they need ascending X. The
 * pencil in DoMovePoint finds the nearest point, sets its Y and uses LinearizeRange to fill the
 * points that a fast mouse move skipped. The remaining functions switch a chart between print and
 * screen settings and turn axis numbers into names.
 */
#include "chart_series_functions.h"

#include <cmath>

#include "chart_ext.h"
#include "series_value_lookup.h"

namespace {

// lower and upper around x in the series' ascending X values: the last point at or below x
// and the one after it; the end points with clamp when x lies outside.
void FindPointIndexes(TChartSeries* series, int& lower, int& upper, float x, bool clamp) {
    TChartValueList* xs = series->XValues();
    const int n = xs->Count();
    lower = upper = -1;
    if (n == 0) return;
    const int last = n - 1;
    if (xs->GetValue(0) > x) {
        if (clamp) lower = upper = 0;
        return;
    }
    // An x equal to the last X is also handled here, so past this line the last point lies
    // strictly above x.
    if (!(xs->GetValue(last) > x)) {
        if (clamp) lower = upper = last;
        return;
    }
    // The search keeps the value at lower at or below x and the one at upper above it; upper
    // starts one past the end, where no value is read. For X values 0, 10, 20, 30 and x = 12 the
    // pair goes from 0, 4 to 0, 2 and ends at 1, 2.
    lower = 0;
    upper = last + 1;
    while (!(upper == lower + 1 || lower == upper)) {
        const int mid = (lower + upper) >> 1;
        if (xs->GetValue(mid) > x)
            upper = mid;
        else
            lower = mid;
    }
}

}  // namespace

double GetYByX(TChartSeries* series, double x) {
    if (!series) return 0.0;
    int lo, hi;
    FindArroundedIndexes(x, series->XValues(), lo, hi, true);
    if (lo < 0 || hi < 0) return 0.0;
    return series->GetyValue(lo);
}

void RemovePoints(double from, double to, TChartSeries* series) {
    if (!series) return;
    const int count = series->Count();
    if (count == 0) return;
    int first, last;
    // The -1.0 marks are tested before the ends are swapped, and from goes first: with from = -1.0
    // the value of to is ignored.
    if (from == -1.0) {
        first = series->FirstValueIndex();
        last = series->LastValueIndex();
    } else if (to == -1.0) {
        first = 0;
        last = count - 1;
    } else {
        if (from > to) std::swap(from, to);
        TChartValueList* xs = series->XValues();
        int lo, hi;
        if (xs->GetValue(0) > from) {
            first = 0;
        } else {
            FindArroundedIndexes(from, xs, lo, hi, false);
            first = hi;
        }
        if (xs->GetValue(xs->Count() - 1) < to) {
            last = count - 1;
        } else {
            FindArroundedIndexes(to, xs, lo, hi, false);
            last = lo;
        }
    }
    if (last < count && first >= 0)
        for (int i = last; i >= first; --i) series->Delete(i);
}

void LinearizeRange(TChartSeries* series, int first, int last) {
    if (!series || first >= last || first < 0 || last >= series->Count()) return;
    const bool byIndex = series->XValues()->Count() == 0;
    auto xOf = [&](int i) { return byIndex ? double(i) : series->GetxValue(i); };
    const double x1 = xOf(first), y1 = series->GetyValue(first);
    const double x2 = xOf(last), y2 = series->GetyValue(last);
    for (int i = first + 1; i < last; ++i) {
        // Points (0, 0) and (20, 10) give a point at X = 5 the value 0 + 10 * 5 / 20 = 2.5. With
        // equal X at both ends the division is impossible, so the first Y is used.
        const double y = x1 == x2 ? y1 : y1 + (y2 - y1) * (xOf(i) - x1) / (x2 - x1);
        series->YValues()->SetValue(i, static_cast<float>(y));
    }
    series->Repaint();
}

void DoMovePoint(TObject* Sender, TChartSeries* series, int X, int Y, bool& processed, int& prevIndex) {
    (void)Sender;
    // The search needs ascending X, and the point's index must stay valid after its Y changes, so
    // sorted Y values are refused. processed is not touched then.
    if (!series || series->Count() == 0 || series->XValues()->Order != loAscending ||
        series->YValues()->Order != loNone)
        return;
    const float x = static_cast<float>(series->XScreenToValue(X));
    int lower, upper;
    FindPointIndexes(series, lower, upper, x, true);
    int index = lower == -1 ? upper : upper == -1 ? lower : -1;
    // On a tie the upper point wins: between X = 10 and 20, a mouse at 15 moves the point at 20.
    if (index == -1)
        index = std::fabs(series->GetxValue(lower) - x) < std::fabs(series->GetxValue(upper) - x) ? lower : upper;
    if (index >= 0 && index < series->Count()) {
        double y = series->YScreenToValue(Y);
        if (auto* ext = dynamic_cast<TChartExt*>(series->ParentChart())) {
            if (y < ext->MovePointMin) y = ext->MovePointMin;
            if (y > ext->MovePointMax) y = ext->MovePointMax;
        }
        // The new Y must be set before straightening, which reads it as one end of the line. From
        // prevIndex 3 to index 7, points 4, 5 and 6 are filled. A prevIndex of -1 means there is
        // no earlier point, so nothing is filled.
        series->YValues()->SetValue(index, y);
        if (prevIndex != -1 && prevIndex < index - 1) LinearizeRange(series, prevIndex, index);
        if (prevIndex != -1 && prevIndex > index) LinearizeRange(series, index, prevIndex);
        prevIndex = index;
    }
    processed = true;
    series->Repaint();
}

void TunePrint(TChart* chart, bool forPrint, bool keepColours) {
    if (!chart) return;
    if (forPrint) {
        chart->SetVisible(false);
        // The alignment is dropped before the size is set, because a parent decides the size of an
        // aligned control.
        chart->SetAlign(alNone);
        chart->SetWidth(1000);
        chart->SetHeight(700);
        if (!keepColours) chart->Monochrome = true;
        chart->PrintResolution = 0;
        chart->PrintMargins = {5, 1, 1, 1};
        chart->PrintProportional = false;
    } else {
        // The earlier alignment is not remembered: the chart comes back filling its parent.
        // keepColours must be the same in both calls, or Monochrome stays on.
        chart->SetAlign(alClient);
        if (!keepColours) chart->Monochrome = false;
        chart->SetVisible(true);
    }
}

AnsiString VertAxisToText(int axis) {
    if (axis == 0) return "aLeftAxis";
    if (axis == 1) return "aRightAxis";
    return "";
}

// The numbers run 0 for top and 1 for bottom; other values give an empty string.
AnsiString HorizAxisToText(int axis) {
    if (axis == 1) return "aBottomAxis";
    if (axis == 0) return "aTopAxis";
    return "";
}
