/*
 * Sets a curve's points from x/y pairs and reads points and zone ids back as vectors, so that
 * tests can compare whole lists at once.
 */
#pragma once
// Small curves built in code for the curve and cursor tests.
#include "instruments/curves/param_curve.h"

#include <initializer_list>
#include <utility>
#include <vector>

// Replaces the points already there. Both arrays end with this function, so the curve must not
// rely on them afterwards.
inline void SetCurvePoints(vParamCurve& curve, std::initializer_list<std::pair<float, float>> points) {
    std::vector<float> xs, ys;
    for (const auto& [x, y] : points) {
        xs.push_back(x);
        ys.push_back(y);
    }
    curve.SetPoints(xs.data(), ys.data(), static_cast<int32_t>(xs.size()));
}

inline std::vector<float> CurveXs(const vParamCurve& curve) {
    return std::vector<float>(curve.X.data, curve.X.data + curve.PointCount());
}

inline std::vector<float> CurveYs(const vParamCurve& curve) {
    return std::vector<float>(curve.Y.data, curve.Y.data + curve.PointCount());
}

// Zone ids in list order.
inline std::vector<int32_t> ZoneIds(const vParamCurve& curve) {
    std::vector<int32_t> ids;
    // Ids are not sorted, so a comparison also checks the order of the zones.
    for (int32_t i = 0; i < curve.zones.GetCount(); ++i) ids.push_back(curve.zones[i]->record.id);
    return ids;
}
