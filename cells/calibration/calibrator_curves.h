#pragma once
// The curve sets of a calibrator: a matrix of row curves and column curves built from a
// two-dimensional table, and the one curve of a one-dimensional table. Each set collects
// up to kMaxPoints (argument, value) pairs, then makes a curve of them when it has two.
#include "expression/graph_array.h"
#include "foundation/obj_list.h"

#include <cstdint>
#include <memory>

class HQCALIBRATORMATRIX {
public:
    static constexpr int kMaxCurves = 256;
    static constexpr int kMaxPoints = 256;

    // A 40-byte point record; the matrix keeps an empty list of them.
    struct XYZP {
        virtual ~XYZP() = default;
        double x = 0;
        double y = 0;
        double z = 0;
        double p = 0;
    };

    HQCALIBRATORMATRIX() = default;
    HQCALIBRATORMATRIX(const HQCALIBRATORMATRIX&) = delete;
    HQCALIBRATORMATRIX& operator=(const HQCALIBRATORMATRIX&) = delete;

    void Init();
    void CreatePoints();
    void BeforeAdd() { pointCount = 0; }
    void AddArgFunc(double arg, double func);
    void AfterAddRow(bool inverse) { AfterAdd(rows, rowCount, inverse); }
    void AfterAddCol(bool inverse) { AfterAdd(cols, colCount, inverse); }
    void AddKnownTarget(double value);
    void ForceCalcMethod(CALCULATIONMETHOD method);
    void Free();

    std::unique_ptr<GraphArray<double, double>> rows[kMaxCurves];
    int32_t rowCount = 0;
    int32_t colCount = 0;
    int32_t pointCount = 0;
    int32_t kind = 0;
    bool targetsAdded = false;
    std::unique_ptr<GraphArray<double, double>> cols[kMaxCurves];
    double args[kMaxPoints] = {};
    double funcs[kMaxPoints] = {};
    std::unique_ptr<GraphArray<double, double>> further;
    int32_t furtherA = 0;
    int32_t furtherB = 0;
    std::unique_ptr<FOBJLIST<XYZP>> points;

private:
    void AfterAdd(std::unique_ptr<GraphArray<double, double>>* curves, int32_t& count, bool inverse);
};

class HQCALIBRATORCOLUMN {
public:
    HQCALIBRATORCOLUMN() = default;
    HQCALIBRATORCOLUMN(const HQCALIBRATORCOLUMN&) = delete;
    HQCALIBRATORCOLUMN& operator=(const HQCALIBRATORCOLUMN&) = delete;

    void BeforeAdd();
    void AddArgFunc(double arg, double func);
    void AfterAdd();

    std::unique_ptr<GraphArray<double, double>> curve;
    std::unique_ptr<GraphArray<double, double>> further;
    double args[HQCALIBRATORMATRIX::kMaxPoints] = {};
    double funcs[HQCALIBRATORMATRIX::kMaxPoints] = {};
    int32_t pointCount = 0;
    bool prepared = false;
    bool done = false;
};

// The curve type of every calibration curve.
constexpr CurveInfo kCalibrationCurveType = CurveInfo(5);
