/*
 * Checks the point list of a curve: inserting, replacing, searching by x and interpolating. The x
 * and y values lie in two parallel arrays that must keep the same length and order. A search turns
 * an x into a segment, named by the index of its first point, and Interpolate takes such an index
 * to value a position on that segment's line.
 */
#include "instruments/curves/param_curve.h"
#include "param_curve_helpers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ParamCurvePoints, NewCurve) {
    vParamCurve curve;
    EXPECT_EQ(curve.PointCount(), 0);
    EXPECT_EQ(curve.zones.GetCount(), 0);
    EXPECT_EQ(curve.record.mode, 1);
    EXPECT_FLOAT_EQ(curve.record.maximum, 1.0f);
    EXPECT_DOUBLE_EQ(curve.record.timeScale, 1.0);
    EXPECT_FALSE(curve.ownerCallback);
    EXPECT_EQ(curve.instances.GetCount(), 0);
    curve.SetMode(3);
    EXPECT_EQ(curve.record.mode, 3);
}

TEST(ParamCurvePoints, InsertKeepsXOrderAndPutsEqualXAfter) {
    vParamCurve curve;
    struct Insertion {
        float x, y;
        int32_t index;
    };
    // Each expected index depends on the insertions before it. After the first three the xs are 1,
    // 2, 3, so the second 2 goes to index 2 and the second 3 to index 4.
    const std::vector<Insertion> insertions = {
        {2.0f, 20.0f, 0},   // into an empty curve
        {1.0f, 10.0f, 0},   // below the first
        {3.0f, 30.0f, 2},   // beyond the last
        {2.0f, 21.0f, 2},   // equal to an inner x: after it
        {3.0f, 31.0f, 4},   // equal to the last x: appended
        {1.5f, 15.0f, 1},   // between two points
        {-1.0f, -10.0f, 0}, // negative x
    };
    for (const auto& [x, y, expected] : insertions) {
        // No insertion can give -99, so a match proves that the index was written.
        int32_t index = -99;
        EXPECT_EQ(curve.InsertPoint(x, y, &index), 0);
        EXPECT_EQ(index, expected) << "x " << x;
    }
    EXPECT_EQ(CurveXs(curve), (std::vector<float>{-1, 1, 1.5f, 2, 2, 3, 3}));
    EXPECT_EQ(CurveYs(curve), (std::vector<float>{-10, 10, 15, 20, 21, 30, 31}));
    EXPECT_EQ(curve.X.count, curve.Y.count);
}

TEST(ParamCurvePoints, SetPointsReplacesAndEmpties) {
    vParamCurve curve;
    SetCurvePoints(curve, {{0, 1}, {1, 2}, {2, 3}});
    SetCurvePoints(curve, {{5, 6}, {7, 8}});
    EXPECT_EQ(CurveXs(curve), (std::vector<float>{5, 7}));
    EXPECT_EQ(CurveYs(curve), (std::vector<float>{6, 8}));
    // Null arrays are accepted with a count of 0, which empties the curve; LastX then gives 0.
    EXPECT_EQ(curve.SetPoints(nullptr, nullptr, 0), 0);
    EXPECT_EQ(curve.PointCount(), 0);
    EXPECT_FLOAT_EQ(curve.LastX(), 0.0f);
    curve.InsertPoint(4.0f, 1.0f);  // the emptied curve takes points again
    EXPECT_EQ(CurveXs(curve), (std::vector<float>{4}));
}

TEST(ParamCurvePoints, FindSegmentAndPointIndex) {
    vParamCurve empty;
    int32_t lo = 7, hi = 7;
    empty.FindSegment(0.0f, lo, hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);

    vParamCurve curve;
    // The two points at x 1 show which of several equal ones a search picks.
    SetCurvePoints(curve, {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {4, 0}, {8, 0}});
    struct Case {
        float x;
        int32_t lo, hi, pointIndex;
    };
    // Below the first point both ends are -1, and from the last point on both are -2, while the
    // point index stays within 0 to 5. On a point the segment starting there is taken, and of
    // equal points the last: x 1 gives segment 2 to 3.
    const std::vector<Case> cases = {
        {-0.5f, -1, -1, 0}, {0.0f, 0, 1, 0}, {0.5f, 0, 1, 0}, {1.0f, 2, 3, 2}, {1.5f, 2, 3, 2},
        {3.99f, 3, 4, 3},   {4.0f, 4, 5, 4}, {7.9f, 4, 5, 4}, {8.0f, -2, -2, 5}, {100.0f, -2, -2, 5},
    };
    for (const auto& c : cases) {
        curve.FindSegment(c.x, lo, hi);
        EXPECT_EQ(lo, c.lo) << "x " << c.x;
        EXPECT_EQ(hi, c.hi) << "x " << c.x;
        int32_t index = -99;
        EXPECT_EQ(curve.FindPointIndex(c.x, index), 0);
        EXPECT_EQ(index, c.pointIndex) << "x " << c.x;
    }
}

TEST(ParamCurvePoints, InterpolateFollowsAndExtendsTheLine) {
    vParamCurve curve;
    // The two points at x 2 make segment 1 vertical, with no width to divide by. Segment 0 rises
    // by 0.5 per unit, so x 3 on its extended line gives 1.5; segment 2 falls by 2 per unit from
    // 5, so x 3 gives 3.
    SetCurvePoints(curve, {{0, 0}, {2, 1}, {2, 5}, {4, 1}});
    EXPECT_FLOAT_EQ(curve.Interpolate(0, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Interpolate(0, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Interpolate(0, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Interpolate(0, 3.0f), 1.5f);   // beyond the segment
    EXPECT_FLOAT_EQ(curve.Interpolate(0, -2.0f), -1.0f);  // before it
    EXPECT_FLOAT_EQ(curve.Interpolate(1, 3.0f), 1.0f);    // a vertical step gives its first y
    EXPECT_FLOAT_EQ(curve.Interpolate(2, 3.0f), 3.0f);
    // Segments outside the points take the nearest one instead of reading past the arrays.
    EXPECT_FLOAT_EQ(curve.Interpolate(3, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Interpolate(-1, 1.0f), 0.5f);

    vParamCurve single;
    SetCurvePoints(single, {{1, 0.25f}});
    // One point makes no segment, so its y holds at any x; a curve without points gives 0.
    EXPECT_FLOAT_EQ(single.Interpolate(0, 5.0f), 0.25f);
    EXPECT_FLOAT_EQ(vParamCurve().Interpolate(0, 1.0f), 0.0f);
}

}  // namespace
