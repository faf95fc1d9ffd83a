#include "curve_inst.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "instruments/live_edit/whole_field.h"

namespace {

// The fields of a zone the editor may be changing, each read whole.
vCZoneRecord ZoneSnapshot(const vCZoneRecord& r) {
    vCZoneRecord s;
    s.id = ReadWhole(r.id);
    s.nextId = ReadWhole(r.nextId);
    s.loopType = ReadWhole(r.loopType);
    s.enabled = ReadWhole(r.enabled);
    s.holdAtEnd = ReadWhole(r.holdAtEnd);
    s.startX = ReadWhole(r.startX);
    s.endX = ReadWhole(r.endX);
    s.startIndex = ReadWhole(r.startIndex);
    s.endIndex = ReadWhole(r.endIndex);
    s.loopX = ReadWhole(r.loopX);
    s.loopIndex = ReadWhole(r.loopIndex);
    return s;
}

}  // namespace

void vCurveInst::Init(vParamCurve* onCurve) {
    curve = onCurve;
    if (curve) curve->reach.Mark();
    span.curve = nullptr;
    zone = curve ? curve->GetZone(vParamCurve::kWholeZone) : nullptr;
    segment = 0;
    position = 0.0;
    glide = 0;
    forward = 1;
    finished = 0;
}

void vCurveInst::JumpToZone(int32_t id, float newSpeed, float newMaxChange) {
    speed = newSpeed;
    step = baseStep * newSpeed;
    maxChange = newMaxChange;
    if (!curve) return;
    if (curve->record.zoneOverride != 0) id = vParamCurve::kWholeZone;
    if (id < 0 || id >= curve->ZoneIdTableLength()) return;
    glide = 1;
    zone = curve->GetZone(id);
    if (!zone) zone = curve->FirstZone();
    if (zone) {
        position = ReadWhole(zone->record.startX);
        segment = ReadWhole(zone->record.startIndex);
    }
}

bool vCurveInst::Evaluate() {
    const double kept = step;
    step = 0.0;
    const bool running = Step();
    step = kept;
    return running;
}

bool vCurveInst::StepAcross() {
    span.curve = nullptr;
    // The revision before the points it covers are read.
    const uint32_t revision = curve ? curve->Revision() : 0;
    if (!curve) {
        finished = 1;
        return false;
    }
    const vCurvePoints& points = curve->Points();
    const int32_t n = points.count;
    if (n == 0) {
        finished = 1;
        return false;
    }
    // Zone links may form a cycle: a step follows at most as many links as there are
    // zones, then the cursor has run out.
    const int32_t jumpLimit = curve->ZoneIdTableLength();
    for (int32_t jumps = 0;; ++jumps) {
        const Outcome outcome = StepOnce(points);
        if (outcome != Outcome::JumpedToNext) {
            TakeSpan(revision, points);
            return outcome == Outcome::Running;
        }
        if (jumps >= jumpLimit) {
            finished = 1;
            return false;
        }
    }
}

namespace {

// True for 0 and for magnitudes from 2^-100 to infinity. Differences of such floats are 0
// or normal, so they come out the same whether or not subnormals are flushed (the audio
// thread flushes them, other callers may not); smaller values and NaN are left to the
// general step.
bool FlushProof(float v) {
    constexpr uint32_t kMagnitude = 0x7FFFFFFF;
    constexpr uint32_t kSmallest = 0x0D800000;  // 2^-100
    constexpr uint32_t kInfinity = 0x7F800000;
    const uint32_t m = std::bit_cast<uint32_t>(v) & kMagnitude;
    return m == 0 || (m >= kSmallest && m <= kInfinity);
}

// The curve's value at x on the line through the segment's points, carried on beyond them
// for a position before the first point or past the last, and held to the curve's own
// range: from its record's minimum to its maximum (in either order; an end that is no
// finite number bounds nothing), widened to hold every point's value. So a steep end
// segment carries no step beyond what the curve may give. A position carried beyond any
// float gives no number on a flat line: that takes the nearer end point's value.
float ValueOnCurve(const vCurvePoints& points, const vCurveRecord& record, int32_t segment, double x) {
    float v = points.Interpolate(segment, static_cast<float>(x));
    float low = points.lowestY;
    float high = points.highestY;
    for (const float end : {ReadWhole(record.minimum), ReadWhole(record.maximum)}) {
        if (!std::isfinite(end)) continue;
        low = std::min(low, end);
        high = std::max(high, end);
    }
    if (low <= high) v = std::clamp(v, low, high);
    if (!std::isnan(v)) return v;
    return x < points.xs[0] ? points.ys[0] : points.ys[points.count - 1];
}

}  // namespace

void vCurveInst::TakeSpan(uint32_t revision, const vCurvePoints& points) {
    const int32_t n = points.count;
    if (!forward || segment < 0 || segment >= n) return;
    const float* xs = points.xs.get();
    const float* ys = points.ys.get();
    const vCZoneRecord snapshot = zone ? ZoneSnapshot(zone->record) : vCZoneRecord{};
    const vCZoneRecord* z = zone ? &snapshot : nullptr;
    const float first = xs[0];
    if (!FlushProof(first)) return;
    if (segment == n - 1) {
        // On at the last point the step runs out, unless the zone's end leads on.
        if (z && (z->nextId != vCZoneRecord::kNoZone || (z->loopType != vCZoneRecord::kNoLoop && z->enabled)))
            return;
        span.runsOut = true;
        span.low = first;
        span.zoneEnd = span.high = std::numeric_limits<double>::infinity();
    } else {
        const float x0 = xs[segment], x1 = xs[segment + 1], last = xs[n - 1];
        const float y0 = ys[segment], y1 = ys[segment + 1];
        const float zoneEnd = z ? z->endX : std::numeric_limits<float>::infinity();
        for (const float v : {x0, x1, last, y0, y1, zoneEnd})
            if (!FlushProof(v)) return;
        if (x0 - x1 == 0.0f) return;
        span.runsOut = false;
        span.low = segment > 0 ? std::max(first, x0) : first;
        span.zoneEnd = zoneEnd;
        span.high = std::min(x1, last);
        span.line = vCurveLine::Through(x0, y0, x1, y1);
    }
    span.curve = curve;
    span.zone = zone;
    span.segment = segment;
    span.revision = revision;
}

vCurveInst::Outcome vCurveInst::StepOnce(const vCurvePoints& points) {
    const int32_t n = points.count;
    const float* xs = points.xs.get();
    const float* ys = points.ys.get();
    finished = 0;
    if (segment < 0 || segment >= n) {
        int32_t lo, hi;
        points.FindSegment(static_cast<float>(position), lo, hi);
        segment = lo == vParamCurve::kBeforeFirst ? 0 : lo == vParamCurve::kAtOrAfterLast ? n - 1 : lo;
    }
    const vCZoneRecord snapshot = zone ? ZoneSnapshot(zone->record) : vCZoneRecord{};
    const vCZoneRecord* z = zone ? &snapshot : nullptr;

    if (forward) {
        position += step;
        if (position < xs[0]) {
            GlideTo(ys[0]);
            return Outcome::Running;
        }
        bool walk = true;
        if (z && position >= z->endX) {
            const bool releasedSustain = released && z->id == vParamCurve::kSustainZone;
            if (releasedSustain && z->loopType != vCZoneRecord::kNoLoop) {
                if (z->nextId != vCZoneRecord::kNoZone) return JumpToNextZone(z->nextId);
                finished = 1;
            }
            const bool loops = z->loopType != vCZoneRecord::kNoLoop && z->enabled;
            if (!loops) {
                if (z->nextId != vCZoneRecord::kNoZone) return JumpToNextZone(z->nextId);
            } else {
                finished = 1;
                if (!releasedSustain) {
                    if (z->loopType == vCZoneRecord::kForward) {
                        FollowPosition(n, xs);
                        value = ValueOnCurve(points, curve->record, segment, position);
                        segment = z->loopIndex;
                        position = z->loopX;
                        return Outcome::Running;
                    }
                    if (z->loopType == vCZoneRecord::kPingPong) {
                        forward = 0;
                        position = z->endX;
                        finished = 0;
                        walk = false;
                    }
                }
            }
        }
        if (walk) {
            if (segment >= n - 1) {
                finished = 1;
                return Outcome::RunOut;
            }
            while (position > xs[segment + 1]) {
                ++segment;
                if (segment == n - 1) {
                    if (!z || z->holdAtEnd) {
                        position = xs[n - 1];
                        value = ys[n - 1];
                        return Outcome::Running;
                    }
                    break;
                }
            }
        }
    } else {
        position -= step;
        if (z && position <= z->loopX) {
            forward = 1;
            position = z->loopX;
        } else {
            while (position < xs[segment]) {
                if (segment == 0) {
                    position = xs[0];
                    break;
                }
                --segment;
            }
        }
    }

    FollowPosition(n, xs);
    if (position <= xs[n - 1]) GlideTo(ValueOnCurve(points, curve->record, segment, position));
    return finished ? Outcome::RunOut : Outcome::Running;
}

vCurveInst::Outcome vCurveInst::JumpToNextZone(int32_t nextId) {
    JumpToZone(nextId, 1.0f, kNoChangeLimit);
    return Outcome::JumpedToNext;
}

void vCurveInst::GlideLimited(float target) {
    float d = target - value;
    bool limited = false;
    if (d > 0.0f && d > maxChange) {
        d = maxChange;
        limited = true;
    }
    if (d < 0.0f && d < -maxChange) {
        d = -maxChange;
        limited = true;
    }
    value = value + d;
    glide = limited;
}

void vCurveInst::FollowPosition(int32_t n, const float* xs) {
    while (segment < n - 2 && position > xs[segment + 1]) ++segment;
    while (segment > 0 && position < xs[segment]) --segment;
}
