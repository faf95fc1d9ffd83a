#pragma once
// The fast runs of the renderer: one loop per kernel, channel count, filter, way of reading
// and gain state, each keeping the position, the gains and the filter state in registers.
// They compute exactly what the general step computes, sample for sample; they only
// leave out the checks that cannot fire inside a run (vVoiceRenderer::FastCount).
//
// Everything here has internal linkage and calls no library template: the header is
// compiled twice, for the processor's baseline (winst_render_loops.cpp) and for AVX2 with
// BMI2 (winst_render_loops_avx2.cpp), and nothing of the second build may stand in for
// the first. The arithmetic is the same in both; the wider instruction set only needs
// fewer instructions for it.
#include "filters.h"
#include "winst_render.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

// Four lanes of floats; steady runs render four output samples per pass.
using Vector = float __attribute__((vector_size(16)));
using Lanes = int32_t __attribute__((vector_size(16)));
constexpr int32_t kWidth = 4;

Vector Load(const float* from) {
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

void Store(float* to, Vector v) { std::memcpy(to, &v, sizeof v); }

Vector Splat(float value) { return Vector{value, value, value, value}; }

int64_t Lesser(int64_t a, int64_t b) { return a < b ? a : b; }

// Kernels, called as kernel(window, fraction) on a window of consecutive samples.
struct NearestRead {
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
        return w[1] + (w[2] - w[1]) * linearTable[KernelStep(phase)];
    }
};

// The four products in one vector operation, summed in the kernel's order.
struct CubicRead {
    static constexpr int32_t kFirst = 0;
    static constexpr int32_t kLast = 3;
    explicit CubicRead(const vKernel&) {}
    // The weights of the fraction's top 11 bits. Their entry lies (phase >> 21) * 16 bytes
    // into the table, taken as a rotation and a mask (one instruction with BMI2).
    static Vector Weights(uint32_t phase) {
        static_assert(sizeof(vCubicWeights) == 16u);
        constexpr int kShift = kKernelStepShift - 4;
        constexpr uint32_t kOffsetMask = (kKernelSteps - 1) * sizeof(vCubicWeights);
        const uint32_t offset = ((phase >> kShift) | (phase << (32 - kShift))) & kOffsetMask;
        return Load(reinterpret_cast<const float*>(reinterpret_cast<const char*>(&cubicTable) + offset));
    }
    float operator()(const float* w, uint32_t phase) const {
        const Vector t = Weights(phase) * Load(w);
        return t[0] + t[1] + t[2] + t[3];
    }
};

// Lane j of the result sums row j of the products: ((t[0] + t[1]) + t[2]) + t[3] of
// output sample j, as the kernel adds them.
Vector SumRows(const Vector (&t)[kWidth]) {
    const Vector a = __builtin_shufflevector(t[0], t[1], 0, 4, 1, 5);
    const Vector b = __builtin_shufflevector(t[2], t[3], 0, 4, 1, 5);
    const Vector c = __builtin_shufflevector(t[0], t[1], 2, 6, 3, 7);
    const Vector d = __builtin_shufflevector(t[2], t[3], 2, 6, 3, 7);
    const Vector first = __builtin_shufflevector(a, b, 0, 1, 4, 5);
    const Vector second = __builtin_shufflevector(a, b, 2, 3, 6, 7);
    const Vector third = __builtin_shufflevector(c, d, 0, 1, 4, 5);
    const Vector fourth = __builtin_shufflevector(c, d, 2, 3, 6, 7);
    return ((first + second) + third) + fourth;
}

// Four consecutive output samples of each channel. The phase counts elements: its integer
// part is the first element of the window; it advances by four steps.
template <class Kernel, bool kStereo>
void ReadFour(const Kernel& kernel, const float* left, const float* right, uint64_t& phase,
              const uint64_t (&steps)[kWidth + 1], Vector& l, Vector& r) {
    if constexpr (std::is_same_v<Kernel, CubicRead>) {
        // The count of the shift to the integer part is held in a register, where BMI2 shifts
        // the phase without copying it first.
        uint32_t wholeShift = 32;
        asm("" : "+r"(wholeShift));
        Vector tl[kWidth];
        Vector tr[kWidth];
        for (int32_t j = 0; j < kWidth; ++j) {
            const uint64_t at = phase + steps[j];
            const auto e = static_cast<int64_t>(at >> wholeShift);
            const Vector weights = CubicRead::Weights(static_cast<uint32_t>(at));
            tl[j] = weights * Load(left + e);
            if constexpr (kStereo) tr[j] = weights * Load(right + e);
        }
        l = SumRows(tl);
        if constexpr (kStereo) r = SumRows(tr);
    } else {
        for (int32_t j = 0; j < kWidth; ++j) {
            const uint64_t at = phase + steps[j];
            const auto e = static_cast<int64_t>(at >> 32);
            l[j] = kernel(left + e, static_cast<uint32_t>(at));
            if constexpr (kStereo) r[j] = kernel(right + e, static_cast<uint32_t>(at));
        }
    }
    phase += steps[kWidth];
}

// Any other kernel (the sinc), through its function.
struct FunctionRead {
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
    constexpr int32_t kLargestWindow = 256;
    float window[kLargestWindow];
    const int32_t first = FirstRead(kernel);
    const int32_t last = LastRead(kernel);
    for (int32_t k = first; k <= last; ++k) window[k] = base[first + last - k];
    return kernel(window, ~fraction);
}

// Filters, one per channel, with the voice's coefficients and that channel's state.
struct NoFilter {
    NoFilter(const WInst&, int32_t) {}
    float operator()(float x) { return x; }
    Vector Four(Vector x) { return x; }
    void Store(WInst&, int32_t) const {}
};

struct TwoPoleFilter {
    TwoPoleFilter() = default;
    TwoPoleFilter(const WInst& voice, int32_t channel)
        : c0(voice.filterCoefficient[0]), c1(voice.filterCoefficient[1]), c2(voice.filterCoefficient[2]),
          s0(voice.filterState[channel][0]), s1(voice.filterState[channel][1]) {}
    float operator()(float x) { return TwoPoleStep(c0, c1, c2, s0, s1, x); }
    Vector Four(Vector x) {
        // The products with c0 do not depend on the earlier outputs: one vector product.
        const Vector in = x * Splat(c0);
        const float y0 = in[0] + s0 * c1 + s1 * c2;
        const float y1 = in[1] + y0 * c1 + s0 * c2;
        const float y2 = in[2] + y1 * c1 + y0 * c2;
        const float y3 = in[3] + y2 * c1 + y1 * c2;
        s1 = y2;
        s0 = y3;
        return Vector{y0, y1, y2, y3};
    }
    void Store(WInst& voice, int32_t channel) const {
        voice.filterState[channel][0] = s0;
        voice.filterState[channel][1] = s1;
    }
    float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f, s0 = 0.0f, s1 = 0.0f;
};

struct LadderFilter {
    static constexpr int32_t kStates = 8;
    LadderFilter(const WInst& voice, int32_t channel)
        : k(voice.filterCoefficient[0]), p(voice.filterCoefficient[1]), g(voice.filterCoefficient[2]) {
        for (int32_t i = 0; i < kStates; ++i) s[i] = voice.filterState[channel][i];
    }
    float operator()(float x) { return MoogVar2Step(k, p, g, s, x); }
    Vector Four(Vector x) {
        for (int32_t j = 0; j < kWidth; ++j) x[j] = (*this)(x[j]);
        return x;
    }
    void Store(WInst& voice, int32_t channel) const {
        for (int32_t i = 0; i < kStates; ++i) voice.filterState[channel][i] = s[i];
    }
    float k, p, g;
    float s[kStates];
};

// True when one more slew step leaves a gain that has landed on its target exactly as it
// is: the same bits (not +0 against -0) and a step that is not negative.
bool StepKeeps(float gain, float target, float step, uint8_t slewing) {
    uint32_t gainBits, targetBits;
    std::memcpy(&gainBits, &gain, sizeof gainBits);
    std::memcpy(&targetBits, &target, sizeof targetBits);
    return gainBits == targetBits && (!slewing || !(step < 0.0f));
}

// A pass of four slew steps in which no gain lands: each gain adds its signed step four
// times. A gain on its target adds -0, which keeps every value as it is.
struct SlewRamp {
    Vector steps;
    Vector signs;
    Vector thresholds;  // a step keeps its way while signs * (target - gain) > threshold
    bool on = true;
};

// The ramp of the two gains (lanes 0 and 1), when each either sits on its target or is
// further than its positive step from it; otherwise on is false.
inline __attribute__((always_inline)) SlewRamp RampOf(Vector gains, Vector targets, Vector slewSteps, uint8_t leftSlewing, uint8_t rightSlewing) {
    constexpr float kNever = -__builtin_inff();
    SlewRamp ramp{{-0.0f, -0.0f, -0.0f, -0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {kNever, kNever, kNever, kNever}};
    const uint8_t slewing[2] = {leftSlewing, rightSlewing};
    for (int32_t k = 0; k < 2; ++k) {
        const float step = slewSteps[k];
        const float d = targets[k] - gains[k];
        if (StepKeeps(gains[k], targets[k], step, slewing[k]) && gains[k] == targets[k]) continue;
        if (!slewing[k] || !(step > 0.0f) || !(d > step || d < -step)) {
            ramp.on = false;
            return ramp;
        }
        ramp.steps[k] = d > step ? step : -step;
        ramp.signs[k] = d > step ? 1.0f : -1.0f;
        ramp.thresholds[k] = step;
    }
    return ramp;
}

// Renders count samples of a run. Gains that still slew are stepped sample by sample: in
// passes of four up to the pass at whose end both have landed, then one sample at a time
// until both have landed after a step (a step that would keep them is left out); the rest
// of the run mixes at the landed gains. A plain run may take its samples read and filtered
// already (filtered: left, right), with NoFilter; its phase advances all the same.
template <class Kernel, bool kStereo, class Filter, vRunRead kRead, bool kFiltered = false>
void MixRun(vVoiceRenderer& r, const Kernel& kernel, int32_t count, const float* const* filtered = nullptr) {
    static_assert(!kFiltered || (kRead == vRunRead::Plain && std::is_same_v<Filter, NoFilter>));
    WInst& voice = r.voice;
    // Element indexes: position + origin; the runs keep them inside the arrays.
    const float* left = r.left.data;
    const float* right = kStereo ? r.right.data : nullptr;
    const int64_t origin = r.left.origin;
    float* __restrict outLeft = r.outLeft;
    float* __restrict outRight = r.outRight;
    uint64_t phase = r.phase;
    const uint64_t step = r.backwards ? 0 - r.increment : r.increment;
    Filter leftFilter(voice, 0);
    Filter rightFilter(voice, 1);
    float leftGain = r.leftGain;
    float rightGain = r.rightGain;
    const float leftTarget = r.leftTarget;
    const float rightTarget = r.rightTarget;
    const float leftSlewStep = voice.leftSlewStep;
    const float rightSlewStep = voice.rightSlewStep;
    const uint8_t leftSlewing = voice.leftSlewing;
    const uint8_t rightSlewing = voice.rightSlewing;
    // The steps of a run are inlined by force, so that its state stays in registers.
    const auto slew = [&]() __attribute__((always_inline)) {
        SlewGain(leftGain, leftTarget, leftSlewStep, leftSlewing);
        SlewGain(rightGain, rightTarget, rightSlewStep, rightSlewing);
    };
    const auto landed = [&] { return leftGain == leftTarget && rightGain == rightTarget; };
    const int64_t loopEnd = r.loop.end;
    const int64_t back = CrossFadeBack(r.loop);
    const float fadeScale = r.loop.fadeScale;
    float l = 0.0f;
    float rr = 0.0f;
    bool slewing = !landed();
    int32_t i = 0;
    // Samples read and filtered already: the phase only moves on, by count steps at the end.
    const float* const filteredLeft = kFiltered ? filtered[0] : nullptr;
    const float* const filteredRight = kFiltered && kStereo ? filtered[1] : nullptr;

    // One sample at a time.
    const auto single = [&]() __attribute__((always_inline)) {
        const auto p = static_cast<int64_t>(phase >> 32);
        const auto fraction = static_cast<uint32_t>(phase);
        const int64_t e = p + origin;
        if constexpr (kFiltered) {
            l = filteredLeft[i];
            if constexpr (kStereo) rr = filteredRight[i];
        } else if constexpr (kRead == vRunRead::Plain) {
            l = kernel(left + e, fraction);
            if constexpr (kStereo) rr = kernel(right + e, fraction);
        } else if constexpr (kRead == vRunRead::Reversed) {
            l = ReadReversed(kernel, left + e - kReversedShift, fraction);
            if constexpr (kStereo) rr = ReadReversed(kernel, right + e - kReversedShift, fraction);
        } else {
            const int64_t earlier = e - back;
            const float w = static_cast<float>(loopEnd - p) * fadeScale;
            l = (1.0f - w) * kernel(left + earlier, fraction) + w * kernel(left + e, fraction);
            if constexpr (kStereo) rr = (1.0f - w) * kernel(right + earlier, fraction) + w * kernel(right + e, fraction);
        }
        if constexpr (!kFiltered) phase += step;
        l = leftFilter(l);
        if constexpr (kStereo) rr = rightFilter(rr);
        if (slewing) slew();
        outLeft[i] += l * leftGain;
        outRight[i] += (kStereo ? rr : l) * rightGain;
        ++i;
    };

    if constexpr (kRead == vRunRead::Plain) {
        // Steady runs: four samples per pass, mixed as vectors.
        const uint64_t steps[kWidth + 1] = {0, step, 2 * step, 3 * step, 4 * step};
        // The phase of the window's first element rather than of the position.
        const uint64_t originPhase = static_cast<uint64_t>(origin) << 32;
        Vector xl{};
        Vector xr{};
        const int32_t lastPass = count - kWidth;  // the last i a pass of four starts at
        const auto pass = [&](Vector leftGains, Vector rightGains) __attribute__((always_inline)) {
            if constexpr (kFiltered) {
                xl = Load(filteredLeft + i);
                if constexpr (kStereo) xr = Load(filteredRight + i);
            } else {
                uint64_t elementPhase = phase + originPhase;
                ReadFour<Kernel, kStereo>(kernel, left, right, elementPhase, steps, xl, xr);
                phase = elementPhase - originPhase;
                xl = leftFilter.Four(xl);
                if constexpr (kStereo) xr = rightFilter.Four(xr);
            }
            Store(outLeft + i, Load(outLeft + i) + xl * leftGains);
            Store(outRight + i, Load(outRight + i) + (kStereo ? xr : xl) * rightGains);
            i += kWidth;
            if constexpr (kFiltered) {
                l = filteredLeft[i - 1];
                if constexpr (kStereo) rr = filteredRight[i - 1];
            } else {
                l = xl[kWidth - 1];
                rr = xr[kWidth - 1];
            }
        };
        if (slewing) {
            // Both gains step as lanes 0 and 1 of a vector, operation for operation as SlewGain.
            const Vector slewSteps = {leftSlewStep, rightSlewStep, 0.0f, 0.0f};
            const Vector targets = {leftTarget, rightTarget, 0.0f, 0.0f};
            const Lanes slewOn = {leftSlewing ? -1 : 0, rightSlewing ? -1 : 0, 0, 0};
            Vector gains = {leftGain, rightGain, 0.0f, 0.0f};
            while (!landed() && i <= lastPass) {
                // Ramps of whole passes while no gain can land; then one pass step by step.
                const SlewRamp ramp = RampOf(gains, targets, slewSteps, leftSlewing, rightSlewing);
                while (ramp.on && i <= lastPass) {
                    const Vector g1 = gains + ramp.steps;
                    const Vector g2 = g1 + ramp.steps;
                    const Vector g3 = g2 + ramp.steps;
                    // The gains move monotonically: if the fourth step keeps its way, so did the others.
                    const Lanes ahead = (targets - g3) * ramp.signs > ramp.thresholds;
                    if (!(ahead[0] & ahead[1])) break;
                    const Vector g4 = g3 + ramp.steps;
                    gains = g4;
                    const Vector firstTwo = __builtin_shufflevector(g1, g2, 0, 4, 1, 5);
                    const Vector lastTwo = __builtin_shufflevector(g3, g4, 0, 4, 1, 5);
                    pass(__builtin_shufflevector(firstTwo, lastTwo, 0, 1, 4, 5),
                         __builtin_shufflevector(firstTwo, lastTwo, 2, 3, 6, 7));
                }
                if (i > lastPass) break;
                Vector leftGains, rightGains;
                for (int32_t j = 0; j < kWidth; ++j) {
                    const Vector d = targets - gains;
                    const Lanes up = (d > slewSteps) & slewOn;
                    const Lanes down = (d < -slewSteps) & slewOn;
                    gains = up ? gains + slewSteps : (down ? gains - slewSteps : targets);
                    leftGains[j] = gains[0];
                    rightGains[j] = gains[1];
                }
                leftGain = gains[0];
                rightGain = gains[1];
                pass(leftGains, rightGains);
            }
            leftGain = gains[0];
            rightGain = gains[1];
            if (landed() && StepKeeps(leftGain, leftTarget, leftSlewStep, leftSlewing) &&
                StepKeeps(rightGain, rightTarget, rightSlewStep, rightSlewing))
                slewing = false;
            while (slewing && i < count) {
                single();
                slewing = !landed();
            }
        }
        const Vector leftGains = Splat(leftGain);
        const Vector rightGains = Splat(rightGain);
        while (i <= lastPass) pass(leftGains, rightGains);
    } else {
        while (slewing && i < count) {
            single();
            slewing = !landed();
        }
    }
    while (i < count) single();

    if constexpr (kFiltered) phase += static_cast<uint64_t>(count) * step;
    r.phase = phase;
    r.outLeft += i;
    r.outRight += i;
    r.remaining -= i;
    r.leftGain = leftGain;
    r.rightGain = rightGain;
    voice.lastLeft = l;
    leftFilter.Store(voice, 0);
    if constexpr (kStereo) {
        voice.lastRight = rr;
        rightFilter.Store(voice, 1);
    }
}

template <class Kernel, bool kStereo, class Filter>
void RenderLoop(vVoiceRenderer& r) {
    const Kernel kernel(r.left.kernel);
    while (r.remaining > 0) {
        vRunRead read = vRunRead::Plain;
        const int32_t count = r.FastCount(read);
        if (count <= 0) {
            if (!r.Step()) return;
            continue;
        }
        switch (read) {
        case vRunRead::Plain: MixRun<Kernel, kStereo, Filter, vRunRead::Plain>(r, kernel, count); break;
        case vRunRead::Reversed: MixRun<Kernel, kStereo, Filter, vRunRead::Reversed>(r, kernel, count); break;
        case vRunRead::CrossFade: MixRun<Kernel, kStereo, Filter, vRunRead::CrossFade>(r, kernel, count); break;
        }
    }
}

// The reading and filtering of one voice of a group rendered side by side: a plain run
// through the two-pole filter, four samples at a time, as MixRun reads and filters them.
template <class Kernel, bool kStereo>
struct TwoPoleReader {
    void Start(const vVoiceRenderer& renderer) {
        left = renderer.left.data;
        right = kStereo ? renderer.right.data : nullptr;
        // The phase of the window's first element rather than of the position.
        phase = renderer.phase + (static_cast<uint64_t>(renderer.left.origin) << 32);
        const uint64_t step = renderer.backwards ? 0 - renderer.increment : renderer.increment;
        for (int32_t j = 0; j <= kWidth; ++j) steps[j] = static_cast<uint64_t>(j) * step;
        leftFilter = TwoPoleFilter(renderer.voice, 0);
        rightFilter = TwoPoleFilter(renderer.voice, 1);
    }
    void Read(const Kernel& kernel) { ReadFour<Kernel, kStereo>(kernel, left, right, phase, steps, xl, xr); }
    void Filter() {
        xl = leftFilter.Four(xl);
        if constexpr (kStereo) xr = rightFilter.Four(xr);
    }
    void Keep(float* const* to, int32_t i) const {
        Store(to[0] + i, xl);
        if constexpr (kStereo) Store(to[1] + i, xr);
    }
    void Finish(WInst& voice) const {
        leftFilter.Store(voice, 0);
        if constexpr (kStereo) rightFilter.Store(voice, 1);
    }

    const float* left = nullptr;
    const float* right = nullptr;
    uint64_t phase = 0;
    uint64_t steps[kWidth + 1] = {};
    TwoPoleFilter leftFilter;
    TwoPoleFilter rightFilter;
    Vector xl{};
    Vector xr{};
};

// Four voices' two-pole filters as the lanes of vectors (lane v: voice v), so that one
// vector operation takes a step of all four. Each lane computes what TwoPoleFilter::Four
// computes for its voice, operation for operation.
struct TwoPoleLanes {
    void Start(const TwoPoleFilter* const (&filters)[kWidth]) {
        for (int32_t v = 0; v < kWidth; ++v) {
            c0[v] = filters[v]->c0;
            c1[v] = filters[v]->c1;
            c2[v] = filters[v]->c2;
            s0[v] = filters[v]->s0;
            s1[v] = filters[v]->s1;
        }
    }
    // x[v]: four consecutive samples of voice v, filtered in place.
    void Four(Vector (&x)[kWidth]) {
        Vector t[kWidth];
        Transpose(x, t);
        for (Vector& sample : t) {
            const Vector y = sample * c0 + s0 * c1 + s1 * c2;
            s1 = s0;
            s0 = y;
            sample = y;
        }
        Transpose(t, x);
    }
    void Finish(TwoPoleFilter* const (&filters)[kWidth]) const {
        for (int32_t v = 0; v < kWidth; ++v) {
            filters[v]->s0 = s0[v];
            filters[v]->s1 = s1[v];
        }
    }
    static void Transpose(const Vector (&in)[kWidth], Vector (&out)[kWidth]) {
        const Vector a = __builtin_shufflevector(in[0], in[1], 0, 4, 1, 5);
        const Vector b = __builtin_shufflevector(in[2], in[3], 0, 4, 1, 5);
        const Vector c = __builtin_shufflevector(in[0], in[1], 2, 6, 3, 7);
        const Vector d = __builtin_shufflevector(in[2], in[3], 2, 6, 3, 7);
        out[0] = __builtin_shufflevector(a, b, 0, 1, 4, 5);
        out[1] = __builtin_shufflevector(a, b, 2, 3, 6, 7);
        out[2] = __builtin_shufflevector(c, d, 0, 1, 4, 5);
        out[3] = __builtin_shufflevector(c, d, 2, 3, 6, 7);
    }
    Vector c0, c1, c2, s0, s1;
};

// Samples of a voice read and filtered ahead of its mix, per part of a group's run.
constexpr int32_t kGroupPart = 256;

// count samples (a multiple of four) of kVoices voices side by side, in parts: each pass
// reads four samples of every voice and then filters them, so that the filters'
// recursions, each waiting on its own last outputs, run at the same time; then each voice
// in turn mixes the part through MixRun, gains, slew and all, so that every output
// sample sums the voices as rendering them one after another does.
template <class Kernel, bool kStereo, int32_t kVoices>
void RenderSideBySide(vVoiceRenderer* const* group, int32_t count) {
    const Kernel kernel(group[0]->left.kernel);
    TwoPoleReader<Kernel, kStereo> readers[kVoices];
    alignas(16) float filtered[kVoices][2][kGroupPart];
    float* parts[kVoices][2];
    for (int32_t v = 0; v < kVoices; ++v) {
        readers[v].Start(*group[v]);
        parts[v][0] = filtered[v][0];
        parts[v][1] = filtered[v][1];
    }
    // Four voices filter as the lanes of vectors, fewer one by one.
    constexpr bool kLaned = kVoices == kWidth;
    TwoPoleLanes leftLanes{};
    TwoPoleLanes rightLanes{};
    if constexpr (kLaned) {
        leftLanes.Start({&readers[0].leftFilter, &readers[1].leftFilter, &readers[2].leftFilter, &readers[3].leftFilter});
        rightLanes.Start(
            {&readers[0].rightFilter, &readers[1].rightFilter, &readers[2].rightFilter, &readers[3].rightFilter});
    }
    for (int32_t done = 0; done < count; done += kGroupPart) {
        const auto part = static_cast<int32_t>(Lesser(count - done, kGroupPart));
        for (int32_t i = 0; i < part; i += kWidth) {
            for (auto& reader : readers) reader.Read(kernel);
            if constexpr (kLaned) {
                Vector x[kWidth] = {readers[0].xl, readers[1].xl, readers[2].xl, readers[3].xl};
                leftLanes.Four(x);
                for (int32_t v = 0; v < kWidth; ++v) readers[v].xl = x[v];
                if constexpr (kStereo) {
                    Vector y[kWidth] = {readers[0].xr, readers[1].xr, readers[2].xr, readers[3].xr};
                    rightLanes.Four(y);
                    for (int32_t v = 0; v < kWidth; ++v) readers[v].xr = y[v];
                }
            } else {
                for (auto& reader : readers) reader.Filter();
            }
            for (int32_t v = 0; v < kVoices; ++v) readers[v].Keep(parts[v], i);
        }
        for (int32_t v = 0; v < kVoices; ++v)
            MixRun<Kernel, kStereo, NoFilter, vRunRead::Plain, true>(*group[v], kernel, part, parts[v]);
    }
    if constexpr (kLaned) {
        leftLanes.Finish({&readers[0].leftFilter, &readers[1].leftFilter, &readers[2].leftFilter, &readers[3].leftFilter});
        rightLanes.Finish(
            {&readers[0].rightFilter, &readers[1].rightFilter, &readers[2].rightFilter, &readers[3].rightFilter});
    }
    for (int32_t v = 0; v < kVoices; ++v) readers[v].Finish(group[v]->voice);
}

using SideBySideFunction = void (*)(vVoiceRenderer* const* group, int32_t count);

template <class Kernel, bool kStereo>
SideBySideFunction ChooseGroupSize(int32_t voices) {
    switch (voices) {
    case 2: return RenderSideBySide<Kernel, kStereo, 2>;
    case 3: return RenderSideBySide<Kernel, kStereo, 3>;
    case 4: return RenderSideBySide<Kernel, kStereo, 4>;
    default: return nullptr;
    }
}

template <class Kernel>
SideBySideFunction ChooseGroupChannels(bool stereo, int32_t voices) {
    return stereo ? ChooseGroupSize<Kernel, true>(voices) : ChooseGroupSize<Kernel, false>(voices);
}

// The side-by-side loop for a group of voices of one table kernel and channel count.
SideBySideFunction ChooseSideBySide(const vVoiceRenderer& first, int32_t voices) {
    const vKernelFunction function = first.left.kernel.function;
    if (function == NearestKernel) return ChooseGroupChannels<NearestRead>(first.Stereo(), voices);
    if (function == LinearKernel) return ChooseGroupChannels<LinearRead>(first.Stereo(), voices);
    if (function == CubicKernel) return ChooseGroupChannels<CubicRead>(first.Stereo(), voices);
    return nullptr;
}

// A filter routine of some other kind (or another voice's) runs through the general step.
void RenderSteps(vVoiceRenderer& r) {
    while (r.remaining > 0 && r.Step()) {
    }
}

using RenderFunction = void (*)(vVoiceRenderer&);

template <class Kernel, bool kStereo>
RenderFunction ChooseFilter(int32_t filter) {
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

// The loop for the voice's kernel, channels and filter.
RenderFunction ChooseLoop(const vVoiceRenderer& r) {
    const WInst& voice = r.voice;
    int32_t filter = 0;
    if (voice.filterProcess) {
        const bool own = voice.filterProcessArgument == &voice;
        if (own && voice.filterProcess == TwoPoleProcess) filter = 1;
        else if (own && voice.filterProcess == MoogVar2Process) filter = 2;
        else filter = voice.filterProcessArgument ? 3 : 0;
    }
    const vKernelFunction function = r.left.kernel.function;
    if (function == NearestKernel) return ChooseChannels<NearestRead>(r.Stereo(), filter);
    if (function == LinearKernel) return ChooseChannels<LinearRead>(r.Stereo(), filter);
    if (function == CubicKernel) return ChooseChannels<CubicRead>(r.Stereo(), filter);
    return ChooseChannels<FunctionRead>(r.Stereo(), filter);
}

}  // namespace
