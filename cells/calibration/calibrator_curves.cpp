/*
 * Collects pairs of argument and value in fixed buffers and turns each finished run into a curve
 * of one common type. A run begins with BeforeAdd, which sets the point count to zero, takes its
 * pairs through AddArgFunc and ends in AfterAdd. The matrix appends the new curve to its rows or
 * columns, while the column object replaces its single curve. Pairs past kMaxPoints are dropped
 * silently.
 */
#include "calibrator_curves.h"

#include <algorithm>

namespace {

std::unique_ptr<GraphArray<double, double>> NewCurve(const double* xs, const double* ys, int32_t count) {
    auto curve = std::make_unique<GraphArray<double, double>>();
    curve->SetCurveType(kCalibrationCurveType);
    curve->LoadPointsFrom(xs, ys, count);
    return curve;
}

}  // namespace

void HQCALIBRATORMATRIX::Init() {
    std::fill(std::begin(args), std::end(args), 0.0);
    std::fill(std::begin(funcs), std::end(funcs), 0.0);
    Free();
}

void HQCALIBRATORMATRIX::Free() {
    targetsAdded = false;
    for (auto& curve : rows) curve.reset();
    for (auto& curve : cols) curve.reset();
    further.reset();
    pointCount = rowCount = colCount = furtherA = furtherB = 0;
}

void HQCALIBRATORMATRIX::CreatePoints() { points = std::make_unique<FOBJLIST<XYZP>>(); }

void HQCALIBRATORMATRIX::AddArgFunc(double arg, double func) {
    if (pointCount >= kMaxPoints) return;
    args[pointCount] = arg;
    funcs[pointCount] = func;
    ++pointCount;
}

// A run of one point makes no curve and leaves pointCount as it is, so BeforeAdd has to come
// before the next run. With inverse, the pair (2, 10) enters the curve as (10, 2).
void HQCALIBRATORMATRIX::AfterAdd(std::unique_ptr<GraphArray<double, double>>* curves, int32_t& count,
                                  bool inverse) {
    if (pointCount < 2 || count >= kMaxCurves) return;
    curves[count] = inverse ? NewCurve(funcs, args, pointCount) : NewCurve(args, funcs, pointCount);
    ++count;
    pointCount = 0;
}

void HQCALIBRATORMATRIX::AddKnownTarget(double value) {
    if (pointCount < kMaxPoints) funcs[pointCount++] = value;
    targetsAdded = true;
}

void HQCALIBRATORMATRIX::ForceCalcMethod(CALCULATIONMETHOD method) {
    for (int32_t i = 0; i < rowCount; ++i)
        if (rows[i]) rows[i]->SetCalcMethod(method);
    for (int32_t i = 0; i < colCount; ++i)
        if (cols[i]) cols[i]->SetCalcMethod(method);
}

void HQCALIBRATORCOLUMN::BeforeAdd() {
    pointCount = 0;
    prepared = false;
}

void HQCALIBRATORCOLUMN::AddArgFunc(double arg, double func) {
    if (pointCount >= HQCALIBRATORMATRIX::kMaxPoints) return;
    args[pointCount] = arg;
    funcs[pointCount] = func;
    ++pointCount;
}

// done is set even when fewer than two points came, so prepared alone tells that this run produced
// a curve.
void HQCALIBRATORCOLUMN::AfterAdd() {
    if (pointCount >= 2) {
        curve = NewCurve(args, funcs, pointCount);
        pointCount = 0;
        prepared = true;
    }
    done = true;
    further.reset();
}
