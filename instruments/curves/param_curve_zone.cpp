/*
 * Puts a zone's start, loop x and end in order, finds their point indexes on the owning curve and
 * stores each field for voices reading meanwhile.
 */
#include "param_curve_zone.h"

#include "param_curve.h"
#include "instruments/live_edit/whole_field.h"

#include <utility>

void vCZone::SetBounds(float s, float l, float e) {
    if (s > e) std::swap(s, e);
    // A loop x outside the zone moves to its middle: 8, 9, 2 becomes start 2, loop 5, end 8.
    if (l < s || l > e) l = (s + e) * 0.5f;

    const int32_t n = curve ? curve->PointCount() : 0;
    const float lastX = curve ? curve->LastX() : 0.0f;
    if (s < 0.0f) s = 0.0f;
    if (l < 0.0f) l = 0.0f;
    if (s > lastX) s = 0.0f;
    if (l > lastX) l = 0.0f;
    // A voice's cursor may be reading the zone: each field is written whole.
    WriteWhole(record.startX, s);
    WriteWhole(record.loopX, l);
    WriteWhole(record.endX, e);

    int32_t startIndex = vParamCurve::kBeforeFirst;
    int32_t loopIndex = vParamCurve::kBeforeFirst;
    int32_t endIndex = vParamCurve::kBeforeFirst;
    if (curve) {
        int32_t hi;
        curve->FindSegment(s, startIndex, hi);
        curve->FindSegment(l, loopIndex, hi);
        // The end keeps the upper index of its segment, the other two the lower; hi only takes the
        // unused one.
        curve->FindSegment(e, hi, endIndex);
    }
    // With 5 points, a start at or after the last gives startIndex and endIndex 4. Without a curve
    // all three become 0.
    if (endIndex == vParamCurve::kAtOrAfterLast) endIndex = n - 1;
    if (startIndex == vParamCurve::kAtOrAfterLast) startIndex = endIndex = n - 1;
    if (loopIndex == vParamCurve::kAtOrAfterLast) loopIndex = startIndex;
    if (endIndex == vParamCurve::kBeforeFirst) endIndex = startIndex = 0;
    if (startIndex == vParamCurve::kBeforeFirst) startIndex = 0;
    if (loopIndex == vParamCurve::kBeforeFirst) loopIndex = 0;
    WriteWhole(record.startIndex, startIndex);
    WriteWhole(record.loopIndex, loopIndex);
    WriteWhole(record.endIndex, endIndex);
    if (curve) curve->MarkRevised();
}
