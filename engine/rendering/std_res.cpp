/*
 * Builds the cubic and linear tables at compile time and publishes one of four kernels per mode.
 * SetMode swaps a single pointer to a constant vKernel, through which the renderer finds both the
 * function and its window. These objects last for the whole process, so a pointer loaded before a
 * switch stays usable after it.
 */
#include "std_res.h"

#include "sinc_table.h"

namespace {

// t = i / 2048; t^2 and t^3 are exact in doubles, so each weight is rounded once, to float.
constexpr std::array<vCubicWeights, kKernelSteps> MakeCubicTable() {
    std::array<vCubicWeights, kKernelSteps> table{};
    for (int32_t i = 0; i < kKernelSteps; ++i) {
        const double t = static_cast<double>(i) / kKernelSteps;
        const double t2 = t * t;
        const double t3 = t * t * t;
        // Apart from rounding, the weights add up to 1, so a constant signal keeps its level; at i
        // = 1024 they are -0.0625, 0.5625, 0.5625 and -0.0625.
        table[i].a = static_cast<float>(-0.5 * t3 + t2 - 0.5 * t);
        table[i].b = static_cast<float>(1.5 * t3 - 2.5 * t2 + 1.0);
        table[i].c = static_cast<float>(-1.5 * t3 + 2.0 * t2 + 0.5 * t);
        table[i].d = static_cast<float>(0.5 * t3 - 0.5 * t2);
    }
    return table;
}

constexpr std::array<float, kKernelSteps> MakeLinearTable() {
    std::array<float, kKernelSteps> table{};
    for (int32_t i = 0; i < kKernelSteps; ++i) table[i] = static_cast<float>(static_cast<double>(i) / kKernelSteps);
    return table;
}

constexpr vKernel kNearest{NearestKernel, 1, 1, 1};
constexpr vKernel kLinear{LinearKernel, 2, 1, 2};
constexpr vKernel kCubic{CubicKernel, 4, 0, 3};

// The sinc's function is chosen for the processor on first use.
const vKernel& Sinc() {
    static const vKernel sinc{ChosenSincKernel(), kSincTaps, 0, kSincTaps - 1};
    return sinc;
}

}  // namespace

constexpr std::array<vCubicWeights, kKernelSteps> cubicTable = MakeCubicTable();
constexpr std::array<float, kKernelSteps> linearTable = MakeLinearTable();

// The fraction is ignored: even 0.9 of the way to w[2] the result is w[1].
float NearestKernel(const float* w, uint32_t) { return w[1]; }

float LinearKernel(const float* w, uint32_t phase) {
    return w[1] + (w[2] - w[1]) * linearTable[KernelStep(phase)];
}

float CubicKernel(const float* w, uint32_t phase) {
    const vCubicWeights& k = cubicTable[KernelStep(phase)];
    return k.a * w[0] + k.b * w[1] + k.c * w[2] + k.d * w[3];
}

vResampIntf::vResampIntf() : mode(0), kernel(&kNearest) {}

void vStdRes::SetMode(int32_t newMode) {
    mode.store(newMode, std::memory_order_relaxed);
    const vKernel* selected = nullptr;
    switch (newMode) {
    case 0: selected = &kNearest; break;
    case 1: selected = &kLinear; break;
    case 2: selected = &kCubic; break;
    case 3:
        // The table must be complete before the pointer is stored below; that release store pairs
        // with the acquire in Kernel(), so a renderer that sees the sinc kernel also sees its
        // weights.
        EnsureSharedSincTable();
        selected = &Sinc();
        break;
    default: return;
    }
    kernel.store(selected, std::memory_order_release);
}
