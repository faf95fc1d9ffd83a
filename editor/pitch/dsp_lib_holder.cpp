#include "dsp_lib_holder.h"

#include <fftw3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// The planner of the FFT library is not thread-safe; its plans may run on any thread.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

constexpr int kSizes = 5;  // 512 .. 8192

// The plan of a real forward transform of 512 << step points, made on first use. Plans
// live as long as the process.
fftwf_plan PlanFor(int step) {
    static fftwf_plan plans[kSizes] = {};
    const std::lock_guard<std::mutex> planning(PlannerLock());
    if (!plans[step]) {
        const int n = 512 << step;
        float* in = fftwf_alloc_real(static_cast<size_t>(n));
        fftwf_complex* out = fftwf_alloc_complex(static_cast<size_t>(n / 2 + 1));
        plans[step] = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
        fftwf_free(out);
        fftwf_free(in);
    }
    return plans[step];
}

struct FftwFree {
    void operator()(void* p) const { fftwf_free(p); }
};

template <int Step>
void Transform(const float* input, float* a, float* b) {
    constexpr int n = 512 << Step;
    const fftwf_plan plan = PlanFor(Step);
    if (!plan) return;
    // The plan runs on buffers aligned as those it was made with.
    const std::unique_ptr<float, FftwFree> in(fftwf_alloc_real(n));
    const std::unique_ptr<fftwf_complex, FftwFree> out(fftwf_alloc_complex(n / 2 + 1));
    if (!in || !out) return;
    std::memcpy(in.get(), input, sizeof(float) * n);
    fftwf_execute_dft_r2c(plan, in.get(), out.get());
    const fftwf_complex* x = out.get();
    for (int i = 0; i <= n / 2; ++i) {
        a[i] = x[i][0];
        b[i] = x[i][1];
    }
    // A real input's upper bins are the conjugates of the lower ones.
    for (int i = n / 2 + 1; i < n; ++i) {
        a[i] = x[n - i][0];
        b[i] = -x[n - i][1];
    }
}

bool InitTransforms(int32_t) { return true; }

const char kBuiltIn[] = "built-in FFT";

}  // namespace

void vDSLibHolder::LoadDspLibrary() {
    UnloadDspLibrary();
    Handle = kBuiltIn;
    Path = kBuiltIn;
    Init = InitTransforms;
    if (!Init(1)) return;
    DoFFT512 = Transform<0>;
    DoFFT1024 = Transform<1>;
    DoFFT2048 = Transform<2>;
    DoFFT4096 = Transform<3>;
    DoFFT8192 = Transform<4>;
}

void vDSLibHolder::UnloadDspLibrary() {
    if (Init) Init(0);
    Handle = nullptr;
    Owned = false;
    Init = nullptr;
    DoFFT512 = DoFFT1024 = DoFFT2048 = DoFFT4096 = DoFFT8192 = nullptr;
}
