// Point editing of the shown curve: the drag point tool's add, drag and delete, and
// freehand drawing through the chart's point-moving gesture. The series' lists are the
// curve's own arrays; the curve publishes them once the press ends.
#include <algorithm>

#include "controls/charts/chart_ext.h"
#include "controls/charts/fast_series.h"
#include "curve_editor_form.h"
#include "instruments/curves/param_curve.h"

double TfrmCurveEd::ClampValue(double v) const { return std::clamp(v, valueMin, valueMax); }

void TfrmCurveEd::ctDragPointDragPointToolDoAddEvent(TDragPointTool*, double& newXValue, bool& allowAdd,
                                                     TChartSeries* Series, double& newYValue) {
    auto* series = dynamic_cast<TFSeries*>(Series);
    if (!series) return;
    newYValue = ClampValue(newYValue);
    // The tool gives the axis value; the X list stores the series' own units.
    newXValue = (newXValue - series->XOffset) / series->XScale;
    if (newXValue * series->XScale + series->XOffset < 0) newXValue = 0;
    allowAdd = true;
    chCurves->CancelMouse = true;
    pointsEdited = true;
    SetModified();
}

void TfrmCurveEd::ctDragPointDragPointToolDoDragEvent(TDragPointTool*, int dragedPointIndex, bool&,
                                                      TChartSeries* Series, double& newYValue, double& newXValue) {
    auto* series = dynamic_cast<TFSeries*>(Series);
    if (!series) return;
    const double prev = dragedPointIndex >= 1 ? series->GetxValue(dragedPointIndex - 1) : 0.0;
    const double next =
        dragedPointIndex < series->Count() - 1 ? series->GetxValue(dragedPointIndex + 1) : 3.4028235e38;
    if (newXValue > next) {
        newXValue = next - 0.0001;
        if (newXValue < 0) newXValue = 0;
    }
    if (newXValue < prev) newXValue = prev + 0.0001;
    newYValue = ClampValue(newYValue);
    pointsEdited = true;
    SetModified();
}

void TfrmCurveEd::ctDragPointDragPointToolDoDeleteEvent(TDragPointTool*, int, bool& allowDelete,
                                                        TChartSeries* Series) {
    if (!dynamic_cast<TFSeries*>(Series)) return;
    allowDelete = true;
    chCurves->CancelMouse = true;
    pointsEdited = true;
    SetModified();
}

void TfrmCurveEd::chCurvesMovePoint(TObject* Sender, TChartSeries* ActiveSeries, int X, int Y, bool& processed,
                                    int& prevActSerIndex1) {
    if (!dynamic_cast<TFSeries*>(ActiveSeries)) return;
    DoMoveFSeriesPoint(Sender, ActiveSeries, X, Y, processed, prevActSerIndex1);
    pointsEdited = true;
    SetModified();
}

void TfrmCurveEd::PublishEditedPoints() {
    if (!pointsEdited) return;
    pointsEdited = false;
    if (Curve && !waveMode) Curve->MarkRevised();
}
