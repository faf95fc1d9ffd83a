// The renderer's general one-sample step and the reach of the fast runs.
#include "engine/voices/wchanel.h"
#include "winst_render.h"
#include "instruments/samples/sample.h"
#include "instruments/waves/wave_zone.h"

#include <algorithm>
#include <limits>

namespace {

constexpr uint64_t kFractionMask = 0xFFFFFFFFull;  // the fraction half of a 32.32 phase
constexpr int64_t kLastPosition = 0xFFFFFFFFll;    // the largest position a phase holds

}  // namespace

// Only the whole part is replaced: the low 32 bits stay, so a jump or a turn made through here
// keeps the sub-sample offset.
void vVoiceRenderer::SetPosition(int64_t p) {
    phase = static_cast<uint64_t>(p) << 32 | (phase & kFractionMask);
}

void vVoiceRenderer::Slew() {
    SlewGain(leftGain, leftTarget, voice.leftSlewStep, voice.leftSlewing);
    SlewGain(rightGain, rightTarget, voice.rightSlewStep, voice.rightSlewing);
}

// Renders one sample at the current phase: reads the window or windows, filters, adds to both
// outputs and hands on the result of Advance. It serves the positions for which FastCount returns
// 0.
bool vVoiceRenderer::Step() {
    const int64_t p = Position();
    const auto fraction = static_cast<uint32_t>(phase);
    const bool stereo = Stereo();
    float l = 0.0f;
    float r = 0.0f;
    // The fade covers the last fadeFrames positions of the loop, loop.end included: with end 1000
    // and 100 fade frames, 901 to 1000. FastCount derives the same first position.
    if (!loop.plainOnly && loop.mode == vWaveZoneRecord::kCrossFade && p <= loop.end && loop.end - p < loop.fadeFrames) {
        const vWindowPlan earlier = PlanEarlierWindow(loop);
        const vWindowPlan later = PlanWindow(loop, false, p);
        const int64_t q = p - CrossFadeBack(loop);
        // The weight of the later read shrinks towards the loop's end and is 0 at loop.end, where
        // only the read one loop length back is heard.
        const float w = static_cast<float>(loop.end - p) * loop.fadeScale;
        l = (1.0f - w) * ReadWindow(left, loop, earlier, q, fraction) + w * ReadWindow(left, loop, later, p, fraction);
        if (stereo)
            r = (1.0f - w) * ReadWindow(right, loop, earlier, q, fraction) +
                w * ReadWindow(right, loop, later, p, fraction);
    } else if (!loop.plainOnly && loop.mode == vWaveZoneRecord::kForward) {
        l = WInst::InterpolateAcrossLoop(left, loop, phase);
        if (stereo) r = WInst::InterpolateAcrossLoop(right, loop, phase);
    } else {
        // With plainOnly set, or without a loop, the plan stays empty and nothing is mapped. In a
        // ping-pong loop the direction selects the window's shape.
        const vWindowPlan plan = PlanWindow(loop, backwards, p);
        l = ReadWindow(left, loop, plan, p, fraction);
        if (stereo) r = ReadWindow(right, loop, plan, p, fraction);
    }

    voice.lastLeft = l;
    if (stereo) voice.lastRight = r;
    // Each channel has its own filter state, so a stereo voice does not mix the histories. A mono
    // voice leaves lastRight and the second state untouched.
    if (voice.filterProcess && voice.filterProcessArgument) {
        voice.lastLeft = voice.filterProcess(voice.filterProcessArgument, voice.filterState[0], voice.lastLeft);
        if (stereo)
            voice.lastRight = voice.filterProcess(voice.filterProcessArgument, voice.filterState[1], voice.lastRight);
    }
    // The gains move before the mix, so this sample already uses the new step.
    Slew();
    *outLeft++ += voice.lastLeft * leftGain;
    *outRight++ += (stereo ? voice.lastRight : voice.lastLeft) * rightGain;
    --remaining;
    return Advance();
}

// Counts the samples that can be rendered from here with one kind of read and no special window,
// or returns 0 when the general step must take the next one. The mode narrows an inclusive range
// lo..hi around the position, and the distance to its edge is then divided by the increment.
int32_t vVoiceRenderer::FastCount(vRunRead& read) const {
    const int64_t p = Position();
    const vKernel& kernel = left.kernel;
    // The advance goes on inside the region.
    int64_t lo = backwards ? loop.start + 1 : std::numeric_limits<int64_t>::min();
    int64_t hi = loop.end;
    // Limits are only ever tightened, so the order of the calls does not matter.
    const auto keep = [&](int64_t from, int64_t to) {
        lo = std::max(lo, from);
        hi = std::min(hi, to);
    };
    const bool loopMapped = loop.edgeWindows && loop.high >= loop.low;
    read = vRunRead::Plain;

    if (loop.plainOnly || loop.mode == vWaveZoneRecord::kNoLoop) {
        keep(left.SafeLow(), left.SafeHigh());
    } else if (loop.mode == vWaveZoneRecord::kCrossFade) {
        const int64_t fadeFrom = loop.end - loop.fadeFrames + 1;
        // Windows of the loop that reach below the data take elements from its end: the
        // general step reads them. inData: the lowest position whose window lies in the data.
        const int64_t inData =
            loop.edgeWindows ? loop.mapBelow - left.origin - kernel.firstRead : std::numeric_limits<int64_t>::min();
        if (p < fadeFrom) {
            keep(lo, fadeFrom - 1);
            // When windows near the loop's start would need mapping, the run either ends before
            // loop.start or begins at inData. The positions between are left to Step.
            if (loop.start < inData) {
                if (p < loop.start) keep(lo, loop.start - 1);
                else keep(inData, hi);
            }
        } else {
            // The earlier read lies a loop length back, at a position of the data: the fade
            // begins a loop length after the data's first frame at the earliest.
            read = vRunRead::CrossFade;
            keep(fadeFrom, loop.end);
            const int64_t back = CrossFadeBack(loop);
            // The earlier read happens at p - back, so its limits are moved up by back to become
            // limits on p.
            keep(back + std::max({left.SafeLow(), int64_t{0}, inData}), back + left.SafeHigh());
        }
        keep(left.SafeLow(), left.SafeHigh());
    } else if (loop.mode == vWaveZoneRecord::kPingPong && backwards) {
        // The last positions before a backward voice turns use other window shapes, which a
        // reversed run cannot read.
        if (p < loop.start + kReversedFrom) return 0;
        read = vRunRead::Reversed;
        keep(loop.start + kReversedFrom, hi);
        // A reversed window sits kReversedShift below its position, so the limits for the position
        // lie that much higher.
        keep(left.SafeLow() + kReversedShift, left.SafeHigh() + kReversedShift);
        if (loopMapped)
            keep(loop.low - left.origin + kReversedShift - kernel.firstRead,
                 loop.high - left.origin + kReversedShift - kernel.lastRead);
    } else {
        keep(left.SafeLow(), left.SafeHigh());
        if (loopMapped) {
            hi = std::min(hi, loop.high - left.origin - kernel.lastRead);
            // The first position whose window lies wholly at or above loop.low. With low 100,
            // origin -3, firstRead 0 and start 100 it is 103: a run from below stops at 99, and
            // 100 to 102 go to the general step.
            const int64_t lowestUnmapped = loop.low - left.origin - kernel.firstRead;
            if (lowestUnmapped > loop.start) {
                if (p < loop.start) hi = std::min(hi, loop.start - 1);
                else lo = std::max(lo, lowestUnmapped);
            }
        }
    }

    // A zero increment must leave here, because it is the divisor below.
    if (p < lo || p > hi || increment == 0) return 0;
    uint64_t reach = 0;
    if (backwards) {
        // The target is lo with a zero fraction: from 10.5 down to 8 by steps of 1.0 gives 2,
        // ending at 8.5. A negative lo is raised to 0 because the phase is unsigned.
        reach = (phase - (static_cast<uint64_t>(std::max<int64_t>(lo, 0)) << 32)) / increment;
    } else {
        // Any fraction at hi still counts as inside. From 10.0 with hi 14 and steps of 1.0 the
        // result is 4: samples 10 to 13 are rendered and the phase rests on 14. The cap keeps the
        // shift from overflowing.
        const uint64_t limit = static_cast<uint64_t>(std::min(hi, kLastPosition)) << 32 | kFractionMask;
        reach = (limit - phase) / increment;
    }
    // The minimum is taken in 64 bits, since a tiny increment can give a reach beyond int32_t.
    return static_cast<int32_t>(std::min<uint64_t>(reach, static_cast<uint64_t>(remaining)));
}
