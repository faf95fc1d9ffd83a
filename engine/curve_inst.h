#pragma once
// vCurveInst: one voice's playing position on one parameter curve. It advances by one step
// per engine tick through the curve's zones (end of zone, link to the next zone, forward
// and ping-pong loops, the sustain zone held until the key is released) and holds the
// envelope value that the voice renderer reads.
//
// JumpToZone, Step and Evaluate run on the audio thread: they allocate nothing, take no
// lock and do no I/O. A cursor owns nothing; the engine keeps cursors in fixed arrays.
#include "engine/param_curve.h"

#include <cstdint>
#include <limits>

class vCurveInst {
public:
    static constexpr float kNoChangeLimit = std::numeric_limits<float>::max();

    // Binds the cursor to the curve at position 0 in its zone 0, moving forward. Speed,
    // steps, value, maximum change and released stay as they are.
    void Init(vParamCurve* onCurve);
    // Sets speed, step and maximum change, then moves to the start of the zone of that id
    // (zone 0 under the curve's zone override) and starts gliding toward its value.
    void JumpToZone(int32_t id, float newSpeed, float newMaxChange);
    // Advances one step; false once the cursor has run out.
    bool Step() {
        finished = 0;
        const int32_t n = curve ? curve->PointCount() : 0;
        if (n > 1 && StepInSegment(n, curve->X.data, curve->Y.data)) return true;
        return StepAcross(n);
    }
    // Sets the value for the current position without moving; Step's result.
    bool Evaluate();

    vParamCurve* curve = nullptr;
    float speed = 1.0f;
    double position = 0.0;
    double step = 0.0;
    double baseStep = 0.0;
    float value = 0.0f;
    int32_t segment = -1;  // -1: found again at the next step
    vCZone* zone = nullptr;
    uint8_t forward = 1;
    uint8_t finished = 0;
    uint8_t glide = 0;
    uint8_t released = 0;
    float maxChange = kNoChangeLimit;

private:
    enum class Outcome { Running, RunOut, JumpedToNext };

    // The common step, forward inside the current segment and zone: StepOnce's tests in
    // its order, each answered the way that leaves the position in the segment, and then
    // its result. False, with nothing changed, where StepOnce has more to do.
    bool StepInSegment(int32_t n, const float* xs, const float* ys) {
        if (!forward || segment < 0 || segment >= n - 1) return false;
        const double next = position + step;
        if (next < xs[0]) return false;
        if (zone && next >= zone->record.endX) return false;
        if (next > xs[segment + 1]) return false;
        if (segment > 0 && next < xs[segment]) return false;
        if (!(next <= xs[n - 1])) return false;
        const float x0 = xs[segment], x1 = xs[segment + 1];
        if (x0 - x1 == 0.0f) return false;
        position = next;
        GlideTo(vParamCurve::LineValue(x0, ys[segment], x1, ys[segment + 1], static_cast<float>(next)));
        return true;
    }
    // Step with the n points the curve has, every case.
    bool StepAcross(int32_t n);
    Outcome StepOnce(int32_t n, const float* xs, const float* ys);
    Outcome JumpToNextZone(int32_t nextId);
    void GlideTo(float target) {
        if (glide) GlideLimited(target);
        else value = target;
    }
    void GlideLimited(float target);
    // Moves the segment index so that it holds the position (it moves at most as far as
    // the position went since the last step).
    void FollowPosition(int32_t n, const float* xs);
};
