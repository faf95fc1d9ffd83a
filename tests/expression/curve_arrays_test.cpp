/*
 * Exercises the curve array and the search for flat stretches on it. The first tests look at the
 * settings a curve carries: construction defaults, the preset chosen by type, and the flags that
 * loading points clears. The rest build curves from runs of y values, with x equal to the index,
 * and run DetectHorzAreasByMethod1 on them. Its result is a flat array with four numbers per area:
 * start x, start y, end x, end y.
 */
#include "expression/graph_array.h"
#include "expression/horizontal_areas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace {

using Curve = GraphArray<double, double>;

TEST(CurveArrays, NewCurveTakesTheOtherRowAndPointsAtItself) {
    Curve curve;
    const auto& info = curve.curveInfo;
    EXPECT_EQ(info.parent, &curve);
    EXPECT_EQ(info.curveType, 0);
    // 0.15 belongs to the fallback row, which types 0 and 9 also get in the next test.
    EXPECT_EQ(info.presetFactor, 0.15f);
    EXPECT_EQ(info.calcMethod, 0);
    EXPECT_EQ(info.computed, 0);
    EXPECT_EQ(info.limitA, 1e30);
    EXPECT_EQ(info.limitB, 1e30);
    EXPECT_EQ(curve.x.growStep, 1024);
    EXPECT_TRUE(curve.y.IsGrowByHalf());
    EXPECT_EQ(info.valuesA.growStep, 4);
    EXPECT_TRUE(curve.attributes.IsClearNewElements());
    EXPECT_EQ(curve.GetCount(), 0);
}

TEST(CurveArrays, InitAppliesThePresetRowOfTheType) {
    struct Row {
        int type;
        float factor;
        int32_t count;
        uint8_t flag, flagsAB, enabled;
    };
    const Row rows[] = {
        {1, 0.3f, 4, 0, 1, 1},  {2, 0.5f, 3, 0, 1, 1}, {3, 0.1f, 5, 0, 1, 1}, {4, 0.05f, 4, 0, 1, 1},
        {5, 0.3f, 3, 0, 0, 1},  {6, 1.0f, 4, 0, 0, 0}, {7, 0.1f, 2, 1, 0, 1}, {8, 0.4f, 1, 1, 0, 1},
        {0, 0.15f, 4, 1, 0, 1}, {9, 0.15f, 4, 1, 0, 1},
    };
    Curve curve;
    for (const Row& row : rows) {
        // A type 6 before clears presetEnabled, so every row must set it again.
        curve.SetCurveType(CurveInfo(6));
        // Changed on purpose: SetCurveType must also bring fields outside the preset row back to 0
        // and 1e30.
        curve.curveInfo.valueA = 7;
        curve.curveInfo.limitB = 3;
        curve.SetCurveType(CurveInfo(row.type));
        const auto& info = curve.curveInfo;
        SCOPED_TRACE(row.type);
        EXPECT_EQ(info.curveType, row.type);
        EXPECT_EQ(info.presetFactor, row.factor);
        EXPECT_EQ(info.presetCountA, row.count);
        EXPECT_EQ(info.presetCountB, row.count);
        EXPECT_EQ(info.presetFlag, row.flag);
        EXPECT_EQ(info.presetFlagA, row.flagsAB);
        EXPECT_EQ(info.presetFlagB, row.flagsAB);
        EXPECT_EQ(info.presetEnabled, row.enabled);
        EXPECT_EQ(info.valueA, 0);
        EXPECT_EQ(info.limitB, 1e30);
    }
}

TEST(CurveArrays, LoadingPointsMarksTheCurveChanged) {
    Curve curve;
    // Both flags are set first so that the load has something to clear.
    curve.valid = 1;
    curve.curveInfo.computed = 1;
    const double xs[] = {1, 2, 3};
    const double ys[] = {4, 5, 6};
    curve.LoadPointsFrom(xs, ys, 3);
    EXPECT_EQ(curve.valid, 0);
    EXPECT_EQ(curve.curveInfo.computed, 0);
    ASSERT_EQ(curve.GetCount(), 3);
    EXPECT_EQ(curve.y.count, 3);
    EXPECT_EQ(curve.x[2], 3);
    EXPECT_EQ(curve.y[0], 4);

    // Null sources are accepted with a count of 0, and the load then empties both x and y.
    curve.LoadPointsFrom(nullptr, nullptr, 0);
    EXPECT_EQ(curve.GetCount(), 0);
    EXPECT_EQ(curve.y.count, 0);

    curve.valid = 1;
    curve.curveInfo.computed = 1;
    // Called through the base type, the notification must still clear both flags of the curve.
    XYArray<double, double>& base = curve;
    base.NotifyItemsChanged();
    EXPECT_EQ(curve.valid, 0);
    EXPECT_EQ(curve.curveInfo.computed, 0);
}

// A curve with x = 0, 1, 2, ... and the given y values.
void Load(Curve& curve, const std::vector<double>& ys) {
    std::vector<double> xs(ys.size());
    // With x equal to the index, an expected x can be read as a point number.
    for (size_t i = 0; i < xs.size(); ++i) xs[i] = static_cast<double>(i);
    curve.LoadPointsFrom(xs.data(), ys.data(), static_cast<int32_t>(ys.size()));
}

// y values: each (count, value) pair adds count points of that value.
std::vector<double> Runs(std::initializer_list<std::pair<int, double>> runs) {
    std::vector<double> ys;
    for (const auto& [count, value] : runs) ys.insert(ys.end(), static_cast<size_t>(count), value);
    return ys;
}

std::vector<double> Areas(const vArray<double>& areas) { return std::vector<double>(areas.data, areas.data + areas.count); }

// Starts from an empty result array, so no area from an earlier run can be replaced. Leaving xFrom
// and xTo both at 0 searches the whole curve.
std::vector<double> Detect(const std::vector<double>& ys, double window, double tolerance, double step = 1,
                           double xFrom = 0, double xTo = 0) {
    Curve curve;
    Load(curve, ys);
    vArray<double> areas;
    DetectHorzAreasByMethod1(curve, window, tolerance, step, areas, xFrom, xTo);
    return Areas(areas);
}

using V = std::vector<double>;

TEST(HorizontalAreas, PlateausFoundBySlidingWindow) {
    // Ninety points climbing by 1: neighbours differ by more than the tolerance of 0.5, so no
    // window on the ramp is flat.
    std::vector<double> ramp;
    for (int i = 0; i < 90; ++i) ramp.push_back(i);
    // Zeros at x 0 to 29, up to 100 at x 39, back to 0 at x 49, then zeros to x 79. The second
    // plateau therefore starts at 49, and it ends at 78 because the last point is left out.
    std::vector<double> twoPlateaus = Runs({{30, 0}});
    for (int i = 1; i <= 10; ++i) twoPlateaus.push_back(i * 10.0);
    for (int i = 9; i >= 0; --i) twoPlateaus.push_back(i * 10.0);
    const V second = Runs({{30, 0}});
    twoPlateaus.insert(twoPlateaus.end(), second.begin(), second.end());
    // Ten equal points at x 90 to 99. Without the last point only nine are examined, one fewer
    // than the window.
    std::vector<double> shortTail = ramp;
    shortTail.insert(shortTail.end(), 10, 1000.0);
    // One ramp point less and one tail point more: the tail runs from x 89 to 99, and 89 to 98 are
    // exactly ten examined points.
    std::vector<double> longTail(ramp.begin(), ramp.end() - 1);
    longTail.insert(longTail.end(), 11, 1000.0);
    // The first area ends at x 29, so the next can start no earlier than 29 + 10 + 1 = 40,
    // although the zeros resume at 31. It has the same level and replaces the first.
    std::vector<double> spike = Runs({{30, 0}, {1, 100}, {39, 0}});

    struct Case {
        const char* what;
        std::vector<double> ys;
        double tolerance;
        V expected;
    };
    // 0 and 0.5 are exact in binary, so the spread in the two boundary cases really equals the
    // tolerance. In the first the area stays open up to the last examined point, x 38. In the
    // second the jump to 100 closes it, and its end is x 19, the last point with a spread below
    // the tolerance.
    const Case cases[] = {
        {"a constant curve: the last point is not examined", Runs({{100, 5}}), 0.01, {0, 5, 98, 5}},
        {"the second plateau at one level replaces the first", twoPlateaus, 0.5, {49, 0, 78, 0}},
        {"a spread equal to the tolerance does not close", Runs({{20, 0}, {20, 0.5}}), 0.5, {0, 0, 38, 0.5}},
        {"a spread equal to the tolerance does not extend", Runs({{20, 0}, {5, 0.5}, {15, 100}}), 0.5, {0, 0, 19, 0}},
        {"a flat tail of window points is never examined whole", shortTail, 0.5, {}},
        {"a flat tail of window + 1 points is", longTail, 0.5, {89, 1000, 98, 1000}},
        {"after an area ends at e the next starts past e + window", spike, 0.5, {40, 0, 68, 0}},
        {"a plateau beyond the starting extremes is never flat", Runs({{50, 200000}}), 0.5, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Detect(c.ys, 10, c.tolerance), c.expected) << c.what;
}

TEST(HorizontalAreas, OnlyTheLastStoredAreaCanBeReplaced) {
    Curve curve;
    Load(curve, Runs({{40, 5}}));
    vArray<double> areas;
    // One stored area at level 5, then one at level 100. The new area at level 5 is appended,
    // because the stored one that matches its level is not the last.
    for (double v : {-1.0, 5.0, -1.0, 5.0, -2.0, 100.0, -2.0, 100.0}) areas.Add(v);
    DetectHorzAreasByMethod1(curve, 10, 0.01, 1, areas, 0, 0);
    EXPECT_EQ(Areas(areas), (V{-1, 5, -1, 5, -2, 100, -2, 100, 0, 5, 38, 5}));

    DetectHorzAreasByMethod1(curve, 10, 0.01, 1, areas, 0, 0);
    EXPECT_EQ(Areas(areas), (V{-1, 5, -1, 5, -2, 100, -2, 100, 0, 5, 38, 5})) << "same level: replaced";

    // The last area ends at the new one's level: replaced only by a wider one.
    for (const auto& [x1, x2, replaced] : {std::tuple{-3.0, -1.0, true}, std::tuple{-100.0, 100.0, false}}) {
        vArray<double> stored;
        // Start (x1, 50) and end (x2, 5), so only the end level matches. The new area is 38 wide:
        // it replaces the stored one of width 2 (-3 to -1) but is appended after the one of width
        // 200.
        for (double v : {x1, 50.0, x2, 5.0}) stored.Add(v);
        DetectHorzAreasByMethod1(curve, 10, 0.01, 1, stored, 0, 0);
        const V fresh{0, 5, 38, 5};
        V expected{x1, 50, x2, 5};
        if (replaced) expected.clear();
        expected.insert(expected.end(), fresh.begin(), fresh.end());
        EXPECT_EQ(Areas(stored), expected) << x1;
    }
}

TEST(HorizontalAreas, RangeBracketsTheXBounds) {
    const std::vector<double> flat = Runs({{100, 5}});
    struct Case {
        double xFrom, xTo;
        V expected;
    };
    // Points lie at x 0 to 99. The point picked for xTo is itself left out, so a bound of 50 ends
    // the area at 49.
    const Case cases[] = {
        {10, 50, {10, 5, 49, 5}},     // on points
        {10.5, 50.5, {11, 5, 49, 5}},  // between points: the next start, the previous end
        {-5, 500, {0, 5, 98, 5}},     // beyond both ends
        {0, 40, {0, 5, 39, 5}},       // one bound 0 is still a bound
        {500, 600, {}},               // starts past the last point
        {-20, -10, {}},               // ends before the first point
        {30, 30, {}},                 // start equals end
        {std::nan(""), 50, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Detect(flat, 10, 0.01, 1, c.xFrom, c.xTo), c.expected) << c.xFrom << " " << c.xTo;
}

TEST(HorizontalAreas, WindowAndStepBelowOnePointDetectNothing) {
    const std::vector<double> flat = Runs({{100, 5}});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Window and step count points and must be at least 1; NaN does not pass either.
    EXPECT_EQ(Detect(flat, 0, 0.01, 1), V{});
    EXPECT_EQ(Detect(flat, 0.5, 0.01, 1), V{});
    EXPECT_EQ(Detect(flat, nan, 0.01, 1), V{});
    EXPECT_EQ(Detect(flat, 10, 0.01, 0.5), V{});
    EXPECT_EQ(Detect(flat, 10, 0.01, nan), V{});
    EXPECT_EQ(Detect(flat, 10, 0.01, inf), (V{0, 5, 98, 5})) << "a step past the end: one window, then the end";
    EXPECT_EQ(Detect(flat, inf, 0.01, 1), V{});
    // Bounds are given as well, so the range has to be looked up with no points at all.
    EXPECT_EQ(Detect({}, 10, 0.01, 1, 1, 2), V{});
    // Positions 0, 1.5, 3, 4.5 become points 0, 1, 3, 4.
    EXPECT_EQ(Detect(flat, 10, 0.01, 1.5), (V{0, 5, 98, 5})) << "a fractional step truncates each position";
}

}  // namespace
