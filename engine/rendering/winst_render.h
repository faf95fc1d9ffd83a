#pragma once
// The voice renderer's working state for one call of WInst::Render.
//
// Reading. A voice reads its sample at a 32.32 phase whose integer part p counts frames
// after the leading guard. The kernel's window of `taps` samples for position p starts at
// element g - taps/2 + p - 1 of each channel array (`origin` + p), and the kernel reads
// its slots firstRead..lastRead of it. Near the ends of a loop the window is assembled
// from elements mapped back into the loop: the loop's elements run from `low` to `high`,
// the four-tap window's b[I - 1] and b[h - 1] (b = data + g - 2) whatever kernel plays,
// so every kernel loops the same frames. A forward loop wraps elements beyond an end
// round to the other end, a ping-pong loop reflects them at the end. The leading guard
// only mirrors the data: a forward loop whose elements would begin there (a loop from the
// data's first two frames) takes them a loop length later, from its end, and so does every
// read of a cross-fade loop that reaches below the data.
//
// Speed. Most samples of a call need none of that: a run of samples whose windows lie
// inside the arrays, need no mapping and whose positions stay inside the region is
// rendered by a loop made for the kernel, the channel count, the filter, the way
// it reads (plain, reversed, cross-faded) and whether the gains still slew
// (winst_render_loops.h); steady plain runs render four samples per pass. Everything else,
// one sample at a time, goes through the general step (winst_render_step.cpp), which also
// walks the zones (winst_render_advance.cpp). Both compute the same values, operation for
// operation, so a voice sounds the same whichever way a sample is rendered.
#include "std_res.h"
#include "engine/voices/winst.h"
#include "instruments/waves/wave_zone_record.h"

#include <cstdint>

class vWaveZone;

// Where a voice reads: one channel array and the window of the kernel.
struct vReadGeometry {
    const float* data = nullptr;
    int64_t length = 0;  // elements of the array, guards included
    int64_t origin = 0;  // element of window slot 0 at position 0
    vKernel kernel{};

    // The lowest and highest position whose unmapped window lies inside the array.
    int64_t SafeLow() const { return -origin - kernel.firstRead; }
    int64_t SafeHigh() const { return length - 1 - origin - kernel.lastRead; }
};

// The region a voice plays in a call and how its windows behave.
struct vLoopBounds {
    // Loop element offset from the guard: b[j - 1] of the four-tap base is element g + j - 3.
    static constexpr int64_t kLoopElementOffset = -3;

    int64_t start = 0;  // I: the position a loop returns to
    int64_t end = 0;    // h: the last position of the region
    int64_t low = 0;    // elements the loop windows map into
    int64_t high = 0;
    int64_t mapBelow = 0;  // a plan that maps low maps the elements below it: low, or the data's first for a cross-fade
    int32_t mode = 0;   // 0 plain, 1 forward loop, 2 ping-pong, 3 cross-fade
    bool edgeWindows = false;  // the loop's end windows apply (no released sustain, no repeat)
    bool plainOnly = false;    // tail or reverse play: every read is plain
    // A cross-fade's frames (kCrossFadeFrames or fewer) and the weight's scale, 1 / fadeFrames.
    int64_t fadeFrames = 0;
    float fadeScale = 0.0f;
};

// How the window of a position is placed and mapped.
enum class vWindowShape {
    Plain,           // slot k at origin + p + k
    Reversed,        // the plain window of p - 3, slots in reverse order, fraction inverted
    ReversedUpright, // the same slots with the fraction as it is
    Lowered,         // the plain window of p - 2
};

enum class vLoopMapping { None, Wrap, Reflect };

struct vWindowPlan {
    vWindowShape shape = vWindowShape::Plain;
    vLoopMapping mapping = vLoopMapping::None;
    bool mapHigh = false;  // elements above the loop are mapped
    bool mapLow = false;   // elements below the loop are mapped
};

// The three ways a run of the fast loops reads.
enum class vRunRead { Plain, Reversed, CrossFade };

// A backward ping-pong read turns its window round (the plain window of p - 3, slots in
// reverse order) at positions start + 3 and above.
inline constexpr int64_t kReversedFrom = 3;
inline constexpr int64_t kReversedShift = 3;

// A cross-fade loop blends, over the last fadeFrames positions up to and including its end,
// a read a loop length back into the read at the position: the later read's weight is
// (h - p) / fadeFrames, so the end plays the earlier read alone and goes on into the loop's
// start. The fade runs over 8192 frames (a power of two: the scale is exact), over fewer
// where the loop starts closer to the data's first frame (no earlier read lies before it)
// or is no longer (the fade begins after the loop's start, which follows the end's read).
inline constexpr int64_t kCrossFadeFrames = 8192;
// How far back a cross-fade's earlier read lies: one loop length, h - I + 1.
inline int64_t CrossFadeBack(const vLoopBounds& loop) { return loop.end - loop.start + 1; }

// One sample of a channel through a window plan; every element read is inside the array.
float ReadWindow(const vReadGeometry& geometry, const vLoopBounds& loop, const vWindowPlan& plan, int64_t p,
                 uint32_t fraction);
// The window plan of a position in a region; a cross-fade's earlier read takes
// PlanEarlierWindow.
vWindowPlan PlanWindow(const vLoopBounds& loop, bool backwards, int64_t p);
vWindowPlan PlanEarlierWindow(const vLoopBounds& loop);

class vVoiceRenderer {
public:
    vVoiceRenderer(WInst& voice, const vReadGeometry& left, const float* rightData, float* outLeft,
                   float* outRight, int32_t count);

    // Renders what is left of the call through the chosen loops.
    void Run();
    // The fast loops in use: the AVX2 build where the processor has it, else the baseline.
    static void (*loops)(vVoiceRenderer& renderer);
    // Whether the voice may be rendered side by side with others (vVoiceGroups): a
    // two-pole filter of its own, a table kernel, and what is left of the call one plain
    // fast run of at least four samples.
    bool CanRenderSideBySide() const;
    // The side-by-side loops in use, chosen as `loops` is (see vSideBySideLoops).
    static void (*sideBySide)(vVoiceRenderer* const* group, int32_t voices, int32_t count);

    // The region of the call and the windows it implies. No bound lies beyond maxBound,
    // the last position whose window ends inside the trailing guard; bounds set later in
    // the call (a chained zone, the end of the repeats, the tail) are held there too.
    void SetRegion(int64_t maxBound);
    void SetBounds(int64_t start, int64_t end);
    void SetTotals(float left, float right);

    // The highest element of the arrays that the next `frames` samples of the call may read
    // (after SetRegion; INT64_MAX: any): below a head's ready elements, they render the
    // same from the head as from the whole data.
    int64_t HighestRead(int64_t frames) const;

    // One sample the general way: read, filter, mix, advance. False once the voice ended.
    bool Step();
    // One advance of the position with the walk through the zones. False once ended.
    bool Advance();

    // How many of the next samples a fast run may render, and how it reads (0: none).
    int32_t FastCount(vRunRead& read) const;
    // True while a gain has yet to reach its target.
    bool Slewing() const { return leftGain != leftTarget || rightGain != rightTarget; }

    int64_t Position() const { return static_cast<int64_t>(phase >> 32); }
    void SetPosition(int64_t p);
    bool Stereo() const { return right.data != nullptr; }

    WInst& voice;
    vReadGeometry left;
    vReadGeometry right;  // data null for one channel
    vLoopBounds loop;
    bool backwards = false;
    uint64_t phase = 0;      // 32.32
    uint64_t increment = 0;  // 32.32
    float* outLeft;
    float* outRight;
    int32_t remaining;
    float leftTotal = 0.0f;   // the gains of voice, channel, plug-in and curves
    float rightTotal = 0.0f;
    float leftTarget = 0.0f;  // the totals times the volume factor
    float rightTarget = 0.0f;
    float leftGain = 0.0f;    // the gains now, slewing towards the targets
    float rightGain = 0.0f;
    int64_t guard = 0;  // guard samples at each end of the arrays
    int64_t highestBound = 0;  // no region bound lies beyond it
    bool fallingSilent = false;  // the voice was silencing when the call began

    // The zone's record as the call read it.
    struct Zone {
        int32_t nextId = -1;
        int32_t loopType = 0;
        bool loopEnabled = false;
        int64_t start = 0;
        int64_t loopStart = 0;
        int64_t end = 0;
        bool sustain = false;
    } zone;
    void ReadZone(const vWaveZone* from);

private:
    void UpdateWindows();
    void Repeat();
    void EndVoice();
    // Gain slew of one sample.
    void Slew();
};

// One sample of a gain's slew: it moves towards its target by at most its step and lands
// on the target within one step; without slewing it jumps there.
inline void SlewGain(float& gain, float target, float step, uint8_t slewing) {
    if (!slewing) {
        gain = target;
        return;
    }
    const float d = target - gain;
    if (d > step) gain += step;
    else if (d < -step) gain -= step;
    else gain = target;
}

// The fast loops with the general step between their runs, built for the processor's
// baseline and (x86-64 only; call it only where the processor has AVX2 and BMI2) for AVX2.
using vRenderLoops = void (*)(vVoiceRenderer& r);
void RenderLoopsBaseline(vVoiceRenderer& r);
void RenderLoopsAvx2(vVoiceRenderer& r);
// Two to four voices side by side for count samples: each renderer can render side by
// side, all have the same kernel and channel count, and count is a multiple of four no
// larger than the samples any of them has left. Each voice is rendered exactly as Run
// renders it; the outputs sum the voices in the group's order.
using vSideBySideLoops = void (*)(vVoiceRenderer* const* group, int32_t voices, int32_t count);
void RenderSideBySideBaseline(vVoiceRenderer* const* group, int32_t voices, int32_t count);
void RenderSideBySideAvx2(vVoiceRenderer* const* group, int32_t voices, int32_t count);

// The loop mode of a zone's loop type; types the renderer does not know play without loop.
inline int32_t LoopMode(int32_t loopType) {
    return loopType >= vWaveZoneRecord::kForward && loopType <= vWaveZoneRecord::kCrossFade ? loopType
                                                                                               : vWaveZoneRecord::kNoLoop;
}
