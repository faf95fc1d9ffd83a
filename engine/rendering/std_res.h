#pragma once
// Interpolation kernels (unit Waveutil): the renderer reads sample data at fractional
// positions through one of four kernels.
//
// A kernel turns a window of consecutive samples and the fractional part of the read
// position (an unsigned 32-bit number, 2^32 = one sample) into one output sample. Only the
// top 11 bits of the fraction count: k = phase >> 21 indexes tables of 2048 steps.
//
// Window contract: the renderer places a window of `taps` samples and hands its first
// sample as w. Each kernel reads exactly w[firstRead] .. w[lastRead] of its vKernel, and
// the caller guarantees those are readable:
//   nearest  taps 1    reads w[1]                   (one past its window)
//   linear   taps 2    reads w[1], w[2]             (one past its window)
//   cubic    taps 4    reads w[0] .. w[3]; the interval runs from w[1] to w[2]
//   sinc     taps 256  reads w[0] .. w[255]; the interval runs from w[127] to w[128]
//
// Threads: the kernels run on the audio thread; they allocate nothing, take no lock and
// only look up constant tables. SetMode runs on a user-interface thread while the audio
// thread may render: the kernel and its tap count change together through one atomic
// pointer, so a renderer that reads Kernel() once per call never pairs one kernel with
// another's window.
#include <array>
#include <atomic>
#include <cstdint>

// Steps of the fraction that the kernel tables resolve, and the shift that gives the step.
inline constexpr int32_t kKernelSteps = 2048;
inline constexpr int kKernelStepShift = 21;

constexpr uint32_t KernelStep(uint32_t phase) { return phase >> kKernelStepShift; }

using vKernelFunction = float (*)(const float* window, uint32_t phase);

// A kernel with the window it needs.
struct vKernel {
    vKernelFunction function;
    int32_t taps;       // window length the renderer places
    int32_t firstRead;  // lowest window index the function reads
    int32_t lastRead;   // highest window index the function reads
};

// Catmull-Rom weights of the points before, at, after and two after the interval.
struct alignas(16) vCubicWeights {
    float a, b, c, d;
};

// The shared tables of the table kernels, constant since compile time.
extern const std::array<vCubicWeights, kKernelSteps> cubicTable;
extern const std::array<float, kKernelSteps> linearTable;

float NearestKernel(const float* w, uint32_t phase);
float LinearKernel(const float* w, uint32_t phase);
float CubicKernel(const float* w, uint32_t phase);

// The resampler interface: a mode and the kernel it selected.
class vResampIntf {
public:
    vResampIntf();
    virtual ~vResampIntf() = default;
    vResampIntf(const vResampIntf&) = delete;
    vResampIntf& operator=(const vResampIntf&) = delete;

    // Selects the kernel of a mode; called from a user-interface thread.
    virtual void SetMode(int32_t mode) = 0;

    // The last mode set, also one that selected nothing.
    int32_t Mode() const { return mode.load(std::memory_order_relaxed); }
    // The selected kernel with its window; read once per render call on the audio thread.
    const vKernel& Kernel() const { return *kernel.load(std::memory_order_acquire); }

protected:
    std::atomic<int32_t> mode;
    std::atomic<const vKernel*> kernel;
};

// The resampler of the system: mode 0 nearest, 1 linear, 2 four-point cubic, 3 256-tap
// windowed sinc. A new one has mode 0 and the nearest kernel.
class vStdRes : public vResampIntf {
public:
    vStdRes() = default;
    // Stores the mode; modes 0..3 select their kernel, any other keeps the current one.
    // Mode 3 builds the process-wide sinc table on its first selection.
    void SetMode(int32_t mode) override;
};
