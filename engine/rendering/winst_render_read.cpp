// Window plans: where the kernel's window of a position lies and which of its elements are
// mapped back into the loop, and reading a window so planned.
#include "winst_render.h"

#include <algorithm>

namespace {

// The largest window assembled here: the sinc kernel's.
constexpr int32_t kMaxWindow = 256;
// The windows at start + 2 and start + 1 of a backward ping-pong reflect at the loop's
// start; the lowered one is the plain window of p - 2.
constexpr int64_t kReversedUprightAt = 2;
constexpr int64_t kLoweredAt = 1;
constexpr int64_t kLoweredShift = 2;

int64_t PositiveModulo(int64_t value, int64_t period) {
    const int64_t r = value % period;
    return r < 0 ? r + period : r;
}

// An element taken back into low..high: round the loop, or reflected at its ends.
int64_t MapIntoLoop(int64_t e, int64_t low, int64_t high, vLoopMapping mapping) {
    const int64_t span = high - low;
    if (mapping == vLoopMapping::Wrap) return low + PositiveModulo(e - low, span + 1);
    if (span == 0) return low;
    const int64_t t = PositiveModulo(e - low, 2 * span);
    return low + (t > span ? 2 * span - t : t);
}

}  // namespace

vWindowPlan PlanWindow(const vLoopBounds& loop, bool backwards, int64_t p) {
    vWindowPlan plan;
    if (loop.plainOnly) return plan;
    const bool edge = loop.edgeWindows;
    if (loop.mode == vWaveZoneRecord::kForward) {
        plan.mapping = vLoopMapping::Wrap;
        plan.mapHigh = edge && p <= loop.end;
        plan.mapLow = edge && p >= loop.start;
        return plan;
    }
    if (loop.mode == vWaveZoneRecord::kCrossFade) {
        plan.mapping = vLoopMapping::Wrap;
        plan.mapLow = edge && p >= loop.start;
        return plan;
    }
    if (loop.mode != vWaveZoneRecord::kPingPong) return plan;
    plan.mapping = vLoopMapping::Reflect;
    if (!backwards) {
        plan.mapHigh = edge && p <= loop.end;
        plan.mapLow = edge && p >= loop.start;
    } else if (p >= loop.start + kReversedFrom) {
        plan.shape = vWindowShape::Reversed;
        plan.mapHigh = edge && p <= loop.end;
        plan.mapLow = edge;
    } else if (edge && (p == loop.start + kReversedUprightAt || p == loop.start + kLoweredAt)) {
        plan.shape = p == loop.start + kLoweredAt ? vWindowShape::Lowered : vWindowShape::ReversedUpright;
        plan.mapHigh = p <= loop.end;
        plan.mapLow = true;
    }
    return plan;
}

vWindowPlan PlanEarlierWindow(const vLoopBounds& loop) {
    vWindowPlan plan;
    plan.mapping = vLoopMapping::Wrap;
    plan.mapLow = !loop.plainOnly && loop.edgeWindows;
    return plan;
}

float ReadWindow(const vReadGeometry& geometry, const vLoopBounds& loop, const vWindowPlan& plan, int64_t p,
                 uint32_t fraction) {
    const vKernel& kernel = geometry.kernel;
    if (!kernel.function || kernel.firstRead < 0 || kernel.lastRead >= kMaxWindow || geometry.length <= 0)
        return 0.0f;
    const bool reversed = plan.shape == vWindowShape::Reversed || plan.shape == vWindowShape::ReversedUpright;
    int64_t base = geometry.origin + p;
    if (reversed) base -= kReversedShift;
    else if (plan.shape == vWindowShape::Lowered) base -= kLoweredShift;
    const bool mapped = plan.mapping != vLoopMapping::None && loop.high >= loop.low;

    float window[kMaxWindow];
    for (int32_t k = kernel.firstRead; k <= kernel.lastRead; ++k) {
        int64_t e = reversed ? base + kernel.firstRead + kernel.lastRead - k : base + k;
        if (mapped && ((plan.mapHigh && e > loop.high) || (plan.mapLow && e < loop.mapBelow)))
            e = MapIntoLoop(e, loop.low, loop.high, plan.mapping);
        window[k] = geometry.data[std::clamp<int64_t>(e, 0, geometry.length - 1)];
    }
    return kernel.function(window, plan.shape == vWindowShape::Reversed ? ~fraction : fraction);
}

float WInst::InterpolateAcrossLoop(const vReadGeometry& geometry, const vLoopBounds& loop, uint64_t phase) {
    const auto p = static_cast<int64_t>(phase >> 32);
    return ReadWindow(geometry, loop, PlanWindow(loop, false, p), p, static_cast<uint32_t>(phase));
}
