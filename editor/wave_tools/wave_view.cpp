/*
 * Copies axis ranges and cursor positions between the chart and a vWaveView, so a view read
 * earlier can be put back.
 */
#include "wave_view.h"

#include "controls/charts/chart_ext.h"
#include "platform/chart/chart_tools.h"

vWaveView ReadWaveView(TChartExt* chart, TColorLineTool* const (&cursors)[3]) {
    vWaveView view;
    if (chart) {
        view.bottomMax = chart->BottomAxis()->Maximum();
        view.bottomMin = chart->BottomAxis()->Minimum();
        view.rightMax = chart->RightAxis()->Maximum();
        view.rightMin = chart->RightAxis()->Minimum();
    }
    for (int i = 0; i < 3; ++i)
        if (cursors[i]) view.cursors[i] = cursors[i]->Value;
    return view;
}

void ApplyWaveView(const vWaveView& view, TChartExt* chart, TColorLineTool* const (&cursors)[3]) {
    if (chart) {
        // SetMinMax takes the minimum first, while the record holds the maximum first.
        chart->BottomAxis()->SetMinMax(view.bottomMin, view.bottomMax);
        chart->RightAxis()->SetMinMax(view.rightMin, view.rightMax);
    }
    for (int i = 0; i < 3; ++i) {
        if (!cursors[i]) continue;
        cursors[i]->Value = view.cursors[i];
        // The record does not keep whether a cursor was shown, so a hidden one appears too.
        cursors[i]->Active = true;
    }
}
