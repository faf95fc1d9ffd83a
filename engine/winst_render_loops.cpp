// The fast runs of the renderer: one loop per kernel, channel count, filter, way of reading
// and gain state, each keeping the position, the gains and the filter state in registers.
// They compute exactly what the general step computes, sample for sample; they only
// leave out the checks that cannot fire inside a run (vVoiceRenderer::FastCount).
#include "engine/filters.h"
#include "engine/winst_render.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the distance to the loop end into a weight: kCrossFadeFrames frames before the end gives
// 1, the end itself gives 0.
constexpr float kCrossFadeScale = 1.0f / static_cast<float>(kCrossFadeFrames);

// Kernels, called as kernel(window, fraction) on a window of consecutive samples.
struct NearestRead {
    // The first and last window index the kernel reads. ReadReversed fills only this range, so a
    // kernel reading outside it would get uninitialised floats.
    static constexpr int32_t kFirst = 1;
    static constexpr int32_t kLast = 1;
    explicit NearestRead(const vKernel&) {}
    float operator()(const float* w, uint32_t) const { return w[1]; }
};

struct LinearRead {
    static constexpr int32_t kFirst = 1;
    static constexpr int32_t kLast = 2;
    explicit LinearRead(const vKernel&) {}
    float operator()(const float* w, uint32_t phase) const {
        // Goes from w[1] towards w[2] by the table weight: with samples 2 and 6 and a weight of
        // 0.25 the result is 3.
        return w[1] + (w[2] - w[1]) * linearTable[KernelStep(phase)];
    }
};

// The four products in one vector operation, summed in the kernel's order.
struct CubicRead {
    using Vector = float __attribute__((vector_size(16)));
    static constexpr int32_t kFirst = 0;
    static constexpr int32_t kLast = 3;
    explicit CubicRead(const vKernel&) {}
    float operator()(const float* w, uint32_t phase) const {
        Vector samples;
        Vector weights;
        // Copied rather than read through a vector pointer, because w can start at any sample and
        // a vector load through a pointer would assume 16-byte alignment.
        std::memcpy(&samples, w, sizeof samples);
        std::memcpy(&weights, &cubicTable[KernelStep(phase)], sizeof weights);
        const Vector t = weights * samples;
        // Float addition is not associative, so a pairwise sum could round differently from the
        // kernel function and break the match with the general step.
        return t[0] + t[1] + t[2] + t[3];
    }
};

// Any other kernel (the sinc), through its function.
struct FunctionRead {
    // The read range is known only at run time here, so it is kept in members; FirstRead and
    // LastRead fall back to them because this type has no kFirst or kLast.
    explicit FunctionRead(const vKernel& kernel)
        : function(kernel.function), first(kernel.firstRead), last(kernel.lastRead) {}
    float operator()(const float* w, uint32_t phase) const { return function(w, phase); }
    vKernelFunction function;
    int32_t first;
    int32_t last;
};

template <class Kernel>
int32_t FirstRead(const Kernel& kernel) {
    if constexpr (requires { Kernel::kFirst; }) return Kernel::kFirst;
    else return kernel.first;
}

template <class Kernel>
int32_t LastRead(const Kernel& kernel) {
    if constexpr (requires { Kernel::kLast; }) return Kernel::kLast;
    else return kernel.last;
}

// The window of p - 3 in reverse order, read at the inverted fraction.
template <class Kernel>
float ReadReversed(const Kernel& kernel, const float* base, uint32_t fraction) {
    // The window is indexed with the kernel's own indices, so its last index must stay below this
    // size.
    constexpr int32_t kLargestWindow = 256;
    float window[kLargestWindow];
    const int32_t first = FirstRead(kernel);
    const int32_t last = LastRead(kernel);
    // Mirrors the range onto itself: for indices 0 to 3, window[0] takes base[3] and window[3]
    // takes base[0]; for 1 to 2 the two samples swap.
    for (int32_t k = first; k <= last; ++k) window[k] = base[first + last - k];
    // The complement stands for one minus the fraction, short by one unit of 2^-32: 0x40000000
    // (0.25) becomes 0xBFFFFFFF, just under 0.75.
    return kernel(window, ~fraction);
}

// Filters, one per channel, with the voice's coefficients and that channel's state.
struct NoFilter {
    NoFilter(const WInst&, int32_t) {}
    float operator()(float x) { return x; }
    void Store(WInst&, int32_t) const {}
};

struct TwoPoleFilter {
    // Works on copies for the length of one run. Store must follow, or the next run or general
    // step would resume from an old state; the coefficients are only read, so they are not written
    // back.
    TwoPoleFilter(const WInst& voice, int32_t channel)
        : c0(voice.filterCoefficient[0]), c1(voice.filterCoefficient[1]), c2(voice.filterCoefficient[2]),
          s0(voice.filterState[channel][0]), s1(voice.filterState[channel][1]) {}
    float operator()(float x) { return TwoPoleStep(c0, c1, c2, s0, s1, x); }
    void Store(WInst& voice, int32_t channel) const {
        voice.filterState[channel][0] = s0;
        voice.filterState[channel][1] = s1;
    }
    float c0, c1, c2, s0, s1;
};

struct LadderFilter {
    static constexpr int32_t kStates = 8;
    LadderFilter(const WInst& voice, int32_t channel)
        : k(voice.filterCoefficient[0]), p(voice.filterCoefficient[1]), g(voice.filterCoefficient[2]) {
        std::copy_n(voice.filterState[channel], kStates, s);
    }
    float operator()(float x) { return MoogVar2Step(k, p, g, s, x); }
    void Store(WInst& voice, int32_t channel) const { std::copy_n(s, kStates, voice.filterState[channel]); }
    float k, p, g;
    float s[kStates];
};

// Renders up to count samples of a run; a slewing run stops once both gains have landed.
template <class Kernel, bool kStereo, class Filter, vRunRead kRead, bool kSlew>
int32_t MixRun(vVoiceRenderer& r, const Kernel& kernel, int32_t count) {
    WInst& voice = r.voice;
    const float* left = r.left.data + r.left.origin;
    const float* right = kStereo ? r.right.data + r.right.origin : nullptr;
    float* __restrict outLeft = r.outLeft;
    float* __restrict outRight = r.outRight;
    uint64_t phase = r.phase;
    // Backwards, the step is the increment negated modulo 2^64, so the same unsigned addition
    // moves down: with an increment of 1.5, phase 10.25 becomes 8.75.
    const uint64_t step = r.backwards ? 0 - r.increment : r.increment;
    Filter leftFilter(voice, 0);
    Filter rightFilter(voice, 1);
    float leftGain = r.leftGain;
    float rightGain = r.rightGain;
    const float leftTarget = r.leftTarget;
    const float rightTarget = r.rightTarget;
    const int64_t loopEnd = r.loop.end;
    // One loop length, limited to the frames that exist before the loop. A loop from 5000 to 5999
    // gives 1000; one from 100 to 1099 gives only 100.
    const int64_t back = std::min(r.loop.end - r.loop.start + 1, r.loop.start);
    float l = 0.0f;
    float rr = 0.0f;

    int32_t i = 0;
    while (i < count) {
        const auto p = static_cast<int64_t>(phase >> 32);
        const auto fraction = static_cast<uint32_t>(phase);
        if constexpr (kRead == vRunRead::Plain) {
            l = kernel(left + p, fraction);
            if constexpr (kStereo) rr = kernel(right + p, fraction);
        } else if constexpr (kRead == vRunRead::Reversed) {
            l = ReadReversed(kernel, left + p - kReversedShift, fraction);
            if constexpr (kStereo) rr = ReadReversed(kernel, right + p - kReversedShift, fraction);
        } else {
            // With the 5000 to 5999 loop, frame 5999 is blended with frame 4999, the one just
            // before the loop start, so the sound fades into what leads up to that start. The
            // inner minimum keeps the index from going below 0.
            const int64_t earlier = p - std::min(back, p);
            const float w = static_cast<float>(loopEnd - p) * kCrossFadeScale;
            l = (1.0f - w) * kernel(left + earlier, fraction) + w * kernel(left + p, fraction);
            if constexpr (kStereo) rr = (1.0f - w) * kernel(right + earlier, fraction) + w * kernel(right + p, fraction);
        }
        phase += step;
        l = leftFilter(l);
        if constexpr (kStereo) rr = rightFilter(rr);
        if constexpr (kSlew) {
            // The gains move before the sample is mixed, so the first sample of a run already
            // carries one slew step.
            SlewGain(leftGain, leftTarget, voice.leftSlewStep, voice.leftSlewing);
            SlewGain(rightGain, rightTarget, voice.rightSlewStep, voice.rightSlewing);
        }
        outLeft[i] += l * leftGain;
        // A mono sample feeds both outputs, filtered once by the left filter but scaled by each
        // side's own gain.
        outRight[i] += (kStereo ? rr : l) * rightGain;
        ++i;
        // Tested after the sample is written, so a run with a positive count makes progress. The
        // caller then asks Slewing() again for the rest.
        if constexpr (kSlew)
            if (leftGain == leftTarget && rightGain == rightTarget) break;
    }

    // Hands position, outputs and gains back to the renderer, since Step() or another run may
    // continue from here. The count must be positive: with 0, lastLeft would be overwritten with
    // silence.
    r.phase = phase;
    r.outLeft += i;
    r.outRight += i;
    r.remaining -= i;
    r.leftGain = leftGain;
    r.rightGain = rightGain;
    voice.lastLeft = l;
    leftFilter.Store(voice, 0);
    // A mono run leaves lastRight and the right filter state as they were.
    if constexpr (kStereo) {
        voice.lastRight = rr;
        rightFilter.Store(voice, 1);
    }
    return i;
}

template <class Kernel, bool kStereo, class Filter, vRunRead kRead>
int32_t MixRun(vVoiceRenderer& r, const Kernel& kernel, int32_t count) {
    return r.Slewing() ? MixRun<Kernel, kStereo, Filter, kRead, true>(r, kernel, count)
                       : MixRun<Kernel, kStereo, Filter, kRead, false>(r, kernel, count);
}

template <class Kernel, bool kStereo, class Filter>
void RenderLoop(vVoiceRenderer& r) {
    // Built once from the left reader and used for both channels.
    const Kernel kernel(r.left.kernel);
    while (r.remaining > 0) {
        vRunRead read = vRunRead::Plain;
        // FastCount also sets the way of reading, which holds for the whole count. With 0 or less,
        // one general step handles the position, and its false ends the voice's rendering here.
        int32_t count = r.FastCount(read);
        if (count <= 0) {
            if (!r.Step()) return;
            continue;
        }
        // A slewing run may return early: of 64 samples, 10 may bring the gains to their targets,
        // and the next pass mixes the other 54.
        while (count > 0) {
            switch (read) {
            case vRunRead::Plain: count -= MixRun<Kernel, kStereo, Filter, vRunRead::Plain>(r, kernel, count); break;
            case vRunRead::Reversed:
                count -= MixRun<Kernel, kStereo, Filter, vRunRead::Reversed>(r, kernel, count);
                break;
            case vRunRead::CrossFade:
                count -= MixRun<Kernel, kStereo, Filter, vRunRead::CrossFade>(r, kernel, count);
                break;
            }
        }
    }
}

// A filter routine of some other kind (or another voice's) runs through the general step.
void RenderSteps(vVoiceRenderer& r) {
    while (r.remaining > 0 && r.Step()) {
    }
}

using RenderFunction = void (*)(vVoiceRenderer&);

template <class Kernel, bool kStereo>
RenderFunction ChooseFilter(int32_t filter) {
    // The codes come from Run(): 0 no filter, 1 two-pole, 2 ladder, anything else the general
    // step, where the kernel type no longer matters.
    switch (filter) {
    case 0: return RenderLoop<Kernel, kStereo, NoFilter>;
    case 1: return RenderLoop<Kernel, kStereo, TwoPoleFilter>;
    case 2: return RenderLoop<Kernel, kStereo, LadderFilter>;
    default: return RenderSteps;
    }
}

template <class Kernel>
RenderFunction ChooseChannels(bool stereo, int32_t filter) {
    return stereo ? ChooseFilter<Kernel, true>(filter) : ChooseFilter<Kernel, false>(filter);
}

}  // namespace

void vVoiceRenderer::Run() {
    int32_t filter = 0;
    if (voice.filterProcess) {
        // The filter loops load coefficients and state from this voice, so they fit only a routine
        // whose argument is this same voice.
        const bool own = voice.filterProcessArgument == &voice;
        if (own && voice.filterProcess == TwoPoleProcess) filter = 1;
        else if (own && voice.filterProcess == MoogVar2Process) filter = 2;
        else filter = voice.filterProcessArgument ? 3 : 0;
    }
    // Comparing the function pointer once per call lets the three known kernels be inlined into
    // their loops, while others are called through the pointer for each read.
    const vKernelFunction function = left.kernel.function;
    RenderFunction render = nullptr;
    if (function == NearestKernel) render = ChooseChannels<NearestRead>(Stereo(), filter);
    else if (function == LinearKernel) render = ChooseChannels<LinearRead>(Stereo(), filter);
    else if (function == CubicKernel) render = ChooseChannels<CubicRead>(Stereo(), filter);
    else render = ChooseChannels<FunctionRead>(Stereo(), filter);
    render(*this);
}
