// Plateau detection: a window of `window` points slides by `step` points; a run of windows
// whose spread of y stays below the tolerance forms an area, which closes when a window or
// the area as a whole spreads further than the tolerance. An area that starts near the
// level of the last one stored replaces it (as does one that ends near that level and is
// wider).
#include "horizontal_areas.h"

#include <cmath>
#include <cstdint>

namespace {

// The starting extremes of every window and area: y values are taken to lie within them.
constexpr double kHighestY = 131070.0;
// Where the last area ended before any was found: far enough back for any window.
constexpr int32_t kNoAreaYet = -100000;
// Areas whose levels lie within this many tolerances of each other are the same plateau.
constexpr double kSameLevelTolerances = 5;

struct Bracket {
    int32_t low = -1;
    int32_t high = -1;
};

// The first pair of neighbouring points whose x values enclose v; a v on a point names
// that point alone.
Bracket BracketOf(const vArray<double>& xs, double v) {
    for (int32_t i = 0; i + 1 < xs.count; ++i) {
        if (!(xs[i] <= v && v <= xs[i + 1])) continue;
        if (v == xs[i]) return {i, i};
        if (v == xs[i + 1]) return {i + 1, i + 1};
        return {i, i + 1};
    }
    return {};
}

bool Within(double v, double low, double high) { return v >= low && v <= high; }

void StoreArea(const GraphArray<double, double>& curve, int32_t s, int32_t e, double tolerance, vArray<double>& areas) {
    const vArray<double>& x = curve.x;
    const vArray<double>& y = curve.y;
    const double spread = kSameLevelTolerances * tolerance;
    const double low = y[s] - spread;
    const double high = y[s] + spread;
    if (areas.count >= 4) {
        const int32_t last = areas.count - 4;
        const double x1 = areas[last], y1 = areas[last + 1], x2 = areas[last + 2], y2 = areas[last + 3];
        if (Within(y1, low, high) || (Within(y2, low, high) && std::fabs(x[s] - x[e]) > std::fabs(x1 - x2)))
            areas.Delete(last, 4);
    }
    areas.Add(x[s]);
    areas.Add(y[s]);
    areas.Add(x[e]);
    areas.Add(y[e]);
}

}  // namespace

void DetectHorzAreasByMethod1(GraphArray<double, double>& curve, double window, double tolerance, double step,
                              vArray<double>& areas, double xFrom, double xTo) {
    // Below one point the window would examine nothing or never move on.
    if (!(window >= 1) || !(step >= 1)) return;
    const int32_t count = curve.GetCount();
    if (count == 0) return;
    const vArray<double>& x = curve.x;
    const vArray<double>& y = curve.y;

    int32_t start = 0;
    int32_t end = count - 1;
    if (xFrom != 0 || xTo != 0) {
        start = BracketOf(x, xFrom).high;
        end = BracketOf(x, xTo).low;
        if (start < 0 && xFrom < x[0]) start = 0;
        if (end < 0 && xTo > x[count - 1]) end = count - 1;
        // A bound beyond the curve on the wrong side leaves nothing to examine.
        if (start < 0 || end < 0) return;
    }
    if (start == end) return;

    bool inArea = false;
    int32_t s = start;
    double e = kNoAreaYet;
    int32_t c = start;
    double areaMax = -kHighestY;
    double areaMin = kHighestY;
    for (int32_t p = start; p < end;) {
        double winMax = -kHighestY;
        double winMin = kHighestY;
        bool cutShort = false;
        for (int64_t k = 0; k < window; ++k) {
            if (p + k >= end) {
                cutShort = true;
                break;
            }
            const double v = y[static_cast<int32_t>(p + k)];
            winMax = std::fmax(winMax, v);
            winMin = std::fmin(winMin, v);
            areaMax = std::fmax(areaMax, v);
            areaMin = std::fmin(areaMin, v);
        }
        if (winMax - winMin < tolerance && !cutShort && e + window < p) {
            c = static_cast<int32_t>(std::trunc(p + window - 1));
            if (!inArea) {
                s = p;
                areaMax = -kHighestY;
                areaMin = kHighestY;
                inArea = true;
            }
        }
        if (winMax - winMin > tolerance || (inArea && areaMax - areaMin > tolerance)) {
            if (inArea) {
                e = c;
                StoreArea(curve, s, c, tolerance, areas);
                areaMax = -kHighestY;
                areaMin = kHighestY;
            }
            inArea = false;
        }
        const double next = std::trunc(p + step);
        if (!(next < end)) break;
        p = static_cast<int32_t>(next);
    }
    if (inArea && end - 1 > 0) StoreArea(curve, s, end - 1, tolerance, areas);
}
