/*
 * Finds the points around an X value and derives Y from them. GetY takes a bracket from
 * FindArroundedIndexes, directly in mode 1 or widened by GetPointsArround otherwise, and the width
 * of that window picks Lagrange, linear interpolation or a single point's value. CalcStatistic
 * uses the same brackets to limit its search. An index of -1 means that no bracket was found.
 */
#include "series_value_lookup.h"

#include <cmath>

#include "platform/chart/chart.h"

namespace {

// The largest single-precision value: the start of CalcStatistic's search.
constexpr double kFloatMax = 3.4028234663852886e38;

// The value of the polynomial through the k points at x, summed in extended precision.
long double Lagrange(const double* xs, const double* ys, int k, double x) {
    // Each term is a point's Y times a weight that is 1 at its own X and 0 at the others. For (0,
    // 0), (1, 1), (2, 4) and x = 1.5 the terms are 0, 0.75 and 1.5, together 2.25.
    long double sum = 0;
    for (int i = 0; i < k; ++i) {
        long double term = ys[i];
        for (int j = 0; j < k; ++j) {
            if (j == i) continue;
            const long double gap = static_cast<long double>(xs[i]) - xs[j];
            if (gap != 0) {
                term = term * (static_cast<long double>(x) - xs[j]) / gap;
            } else {
                sum = (static_cast<long double>(ys[i]) + ys[j]) * 0.5L;
                term = 0;
            }
        }
        sum += term;
    }
    return sum;
}

}  // namespace

void FindArroundedIndexes(double x, TChartValueList* list, int& lo, int& hi, bool clamp) {
    lo = hi = -1;
    const int n = list ? list->Count() : 0;
    if (n == 0) return;
    auto v = [list](int i) { return list->GetValue(i); };
    if (list->Order == loNone) {
        for (int i = 0; i + 1 < n; ++i) {
            const double a = v(i), b = v(i + 1);
            // Only a pair that does not fall can match: in 5, 2, 8 an x of 4 gives indexes 1 and
            // 2.
            if (!(a <= x && x <= b)) continue;
            if (x == a)
                lo = hi = i;
            else if (x == b)
                lo = hi = i + 1;
            else
                lo = i, hi = i + 1;
            return;
        }
        return;
    }
    if (list->Order == loAscending) {
        if (x < list->First()) {
            if (clamp) lo = hi = 0;
            return;
        }
        if (x > list->Last()) {
            if (clamp) lo = hi = n - 1;
            return;
        }
    } else if (x > list->First() || x < list->Last()) {
        return;
    }
    // b starts one past the last index, so in 10, 20, 30 an x of 30 ends with lo 2 and hi 3.
    // Callers have to allow for that hi.
    int a = 0, b = n;
    for (;;) {
        const int m = (a + b) / 2;
        if (x >= v(m))
            lo = m, hi = b;
        else
            lo = a, hi = m;
        if (hi - 1 == lo || lo == hi) return;
        a = lo;
        b = hi;
    }
}

void FindMinMaxInValuesList(TChartValueList* xList, TChartValueList* yList, double from, double to, double& min,
                            double& max) {
    for (int i = 0; i < xList->Count(); ++i) {
        const double x = xList->GetValue(i);
        if (!(from <= x) || x > to) continue;
        const double v = yList->GetValue(i);
        if (v > max) max = v;
        // The negated test also replaces a min that is NaN.
        if (!(min <= v)) min = v;
    }
}

double GetScreenPercOffsetXofX2(TChartSeries* series, double x1, double x2) {
    if (!series || !series->ParentChart()) return 0;
    TChartAxis* axis = series->GetHorizAxis();
    const double range = axis->Maximum() - axis->Minimum();
    return range == 0 ? 0 : std::fabs(x1 - x2) * 100.0 / range;
}

void SeriesGetValue::FillArray(int from, int to) {
    first = from;
    last = to;
    for (int i = from; i <= to; ++i) {
        xBuffer[i - from] = series->GetxValue(i);
        yBuffer[i - from] = series->GetyValue(i);
    }
}

void SeriesGetValue::GetPointsArround(double x, int& lo, int& hi) {
    FindArroundedIndexes(x, series->XValues(), lo, hi, false);
    if (lo == hi) return;
    const int count = series->Count();
    // Near either end the window shifts to keep four points. Of 10 points, bracket 5, 6 widens to
    // 4 to 7, while 6, 7 takes the last four, 6 to 9. A hi equal to count ends up there too.
    if (count < 5) {
        lo = 0;
        hi = count - 1;
    } else if (hi <= 3) {
        lo = 0;
        hi = 3;
    } else if (count - 4 < hi) {
        lo = count - 4;
        hi = count - 1;
    } else {
        lo -= 1;
        hi += 1;
    }
}

void SeriesGetValue::CalcStatistic(double x1, double x2, double& min, double& max) {
    const int count = series->Count();
    if (count == 1) {
        min = max = series->GetyValue(0);
        return;
    }
    int lo1, hi1, lo2, hi2;
    FindArroundedIndexes(x1, series->XValues(), lo1, hi1, false);
    FindArroundedIndexes(x2, series->XValues(), lo2, hi2, false);
    // A missing bracket widens the search to that end of the series. With X values 0, 1, 2, 3, 4,
    // the bounds 0.5 and 3.2 select points 1 to 3.
    const int from = hi1 == -1 ? 0 : hi1;
    const int to = lo2 == -1 ? count - 1 : lo2;
    // If the loop visits no point, min stays above max, which tells the caller the range was
    // empty.
    min = kFloatMax;
    max = -kFloatMax;
    for (int i = from; i <= to; ++i) {
        const double y = series->GetyValue(i);
        if (!(y >= min)) min = y;
        if (y > max) max = y;
    }
}

double SeriesGetValue::GetY(double x) {
    if (!series) return 0;
    const int count = series->Count();
    if (series->XValues()->Count() == 1) return series->GetyValue(0);
    int lo = -1, hi = -1;
    if (mode == 1) {
        // Beyond the last X the last Y is held. Below the first X of an ascending list no bracket
        // exists and the result is 0.
        if (count > 0 && series->XValues()->Last() < x) return series->GetyValue(count - 1);
        FindArroundedIndexes(x, series->XValues(), lo, hi, false);
        // x equal to the last X brackets one past the last point: that point's Y.
        if (hi >= count) hi = lo;
    } else {
        GetPointsArround(x, lo, hi);
    }
    const int d = hi - lo;
    if (d > 1) {
        // FillArray writes d + 1 values to each buffer without checking, so the check has to
        // happen here.
        if (!xBuffer || !yBuffer || d + 1 > kBufferPoints) return 0;
        FillArray(lo, hi);
        return static_cast<double>(Lagrange(xBuffer, yBuffer, d + 1, x));
    }
    // A series of two points arrives here in Lagrange mode too. From (2, 10) and (4, 20), x = 3
    // gives 10 + 10 * (2 - 3) / (2 - 4) = 15.
    if (d == 1) {
        const double x0 = series->GetxValue(lo), y0 = series->GetyValue(lo);
        const double x1 = series->GetxValue(hi), y1 = series->GetyValue(hi);
        if (x0 - x1 == 0) return y0;
        return y0 + (y1 - y0) * (x0 - x) / (x0 - x1);
    }
    if (lo != -1) return series->GetyValue(lo);
    return 0;
}
