#pragma once
// vCurveInst: one voice's playing position on one parameter curve. It advances by one step
// per engine tick through the curve's zones (end of zone, link to the next zone, forward
// and ping-pong loops, the sustain zone held until the key is released) and holds the
// envelope value that the voice renderer reads: the curve's value at its position, on the
// end segment's line carried on for a position before or past the points, every value
// held to the curve's own range (its record's minimum..maximum and its points' values).
//
// JumpToZone, Step and Evaluate run on the audio thread: they allocate nothing, take no
// lock and do no I/O. A cursor owns nothing; the engine keeps cursors in fixed arrays.
#include "param_curve.h"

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
        if (curve && curve == span.curve && forward && segment == span.segment && zone == span.zone &&
            curve->Revision() == span.revision) {
            const double next = position + step;
            if (next >= span.low && next < span.zoneEnd && next <= span.high) {
                position = next;
                if (span.runsOut) {
                    finished = 1;
                    return false;
                }
                GlideTo(span.line.At(static_cast<float>(next)));
                return true;
            }
        }
        return StepAcross();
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

    // What the forward steps from the current segment need while they stay in it, taken
    // from the curve at one revision: positions x with low <= x < zoneEnd and x <= high
    // lie inside the segment and before the zone's end. At the last point (runsOut) such
    // a step runs out without a value.
    struct Span {
        const vParamCurve* curve = nullptr;  // null: nothing taken
        const vCZone* zone = nullptr;
        int32_t segment = 0;
        uint32_t revision = 0;
        bool runsOut = false;
        double low = 0.0;
        double zoneEnd = 0.0;
        double high = 0.0;
        vCurveLine line;
    };

    // Step through the general walk; the span is taken again after it.
    bool StepAcross();
    // The span of the current segment, zone and direction, where there is one.
    void TakeSpan(uint32_t revision, const vCurvePoints& points);
    Outcome StepOnce(const vCurvePoints& points);
    Outcome JumpToNextZone(int32_t nextId);
    void GlideTo(float target) {
        if (glide) GlideLimited(target);
        else value = target;
    }
    void GlideLimited(float target);
    // Moves the segment index so that it holds the position (it moves at most as far as
    // the position went since the last step).
    void FollowPosition(int32_t n, const float* xs);

    Span span;
};
