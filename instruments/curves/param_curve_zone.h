#pragma once
// vCZone: a stretch of a parameter curve (start, loop x, end), how a cursor loops in it and
// which zone follows it. The zone belongs to its curve's zone list.
#include "param_curve_record.h"

class vParamCurve;

class vCZone {
public:
    static constexpr int32_t kLastId = 0xFFFE;  // ids run 0..kLastId

    explicit vCZone(vParamCurve* owner = nullptr) : curve(owner) {}

    static bool IsValidId(int32_t id) { return id >= 0 && id <= kLastId; }

    // Sets start, loop x and end and their point indexes, keeping
    // start <= loop x <= end, start and loop x within 0..the last x. The end is not
    // clamped to the curve. Runs on the editor thread.
    void SetBounds(float start, float loopX, float end);

    vParamCurve* curve;
    vCZoneRecord record;
};
