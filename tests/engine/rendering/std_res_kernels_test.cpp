/*
 * Checks which kernel vStdRes hands out for a mode, then what the kernels compute from a window
 * and a 32-bit phase. The top 11 bits of the phase pick one of 2048 steps, and the linear and
 * cubic kernels take their weights for that step from linearTable and cubicTable. The mode tests
 * and the window test reach the kernels through SetMode and Kernel(); the rest call the functions
 * and read the tables directly.
 */
#include "engine/rendering/sinc_table.h"
#include "engine/rendering/std_res.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr uint32_t kHalfPhase = 1u << 31;
constexpr uint32_t kTopPhase = 0xFFFFFFFFu;

TEST(StdResModes, NewResamplerHasModeZeroAndTheNearestKernel) {
    vStdRes resampler;
    EXPECT_EQ(resampler.Mode(), 0);
    EXPECT_EQ(resampler.Kernel().function, &NearestKernel);
    EXPECT_EQ(resampler.Kernel().taps, 1);
}

TEST(StdResModes, EachModeSelectsItsKernelAndTaps) {
    struct Case {
        int32_t mode;
        vKernelFunction function;
        int32_t taps;
    };
    // A new resampler already holds the nearest kernel, so mode 0 proves something only after
    // another mode; here it follows mode 3.
    const Case cases[] = {{2, &CubicKernel, 4}, {1, &LinearKernel, 2}, {3, ChosenSincKernel(), 256}, {0, &NearestKernel, 1}};
    vStdRes resampler;
    for (const Case& c : cases) {
        resampler.SetMode(c.mode);
        EXPECT_EQ(resampler.Mode(), c.mode);
        EXPECT_EQ(resampler.Kernel().function, c.function) << "mode " << c.mode;
        EXPECT_EQ(resampler.Kernel().taps, c.taps) << "mode " << c.mode;
    }
}

TEST(StdResModes, UnknownModeIsStoredButKeepsTheKernel) {
    vStdRes resampler;
    // Starting from mode 2 tells a kept kernel from a fall back to the nearest one, which a new
    // resampler has.
    resampler.SetMode(2);
    for (int32_t mode : {7, -1, 4}) {
        resampler.SetMode(mode);
        EXPECT_EQ(resampler.Mode(), mode);
        EXPECT_EQ(resampler.Kernel().function, &CubicKernel);
        EXPECT_EQ(resampler.Kernel().taps, 4);
    }
}

// Each kernel reads exactly its declared window entries: the window is allocated just
// long enough (the address sanitizer sees a read past it) and holds NaN outside them.
TEST(Kernels, ReadOnlyTheirDeclaredWindow) {
    vStdRes resampler;
    for (int32_t mode = 0; mode <= 3; ++mode) {
        resampler.SetMode(mode);
        const vKernel& kernel = resampler.Kernel();
        ASSERT_LE(kernel.firstRead, kernel.lastRead);
        std::vector<float> window(kernel.lastRead + 1, std::numeric_limits<float>::quiet_NaN());
        // With ones in the window the result is the sum of the weights, hence the expected 1. A
        // NaN that took part would make the sum NaN, even with weight 0.
        for (int32_t i = kernel.firstRead; i <= kernel.lastRead; ++i) window[i] = 1.0f;
        for (uint32_t phase : {0u, 1u, kHalfPhase, 0x12345678u, kTopPhase}) {
            const float value = kernel.function(window.data(), phase);
            EXPECT_TRUE(std::isfinite(value)) << "mode " << mode << " phase " << phase;
            EXPECT_NEAR(value, 1.0f, 1e-3f) << "mode " << mode << " phase " << phase;
        }
    }
}

TEST(Kernels, PhaseZeroGivesTheSampleAtTheIntervalStart) {
    const float window[4] = {3.0f, 5.0f, 7.0f, 11.0f};
    EXPECT_EQ(NearestKernel(window, 0), 5.0f);
    EXPECT_EQ(LinearKernel(window, 0), 5.0f);
    EXPECT_EQ(CubicKernel(window, 0), 5.0f);
    // Just short of the next frame the nearest kernel still gives w[1], not 7: it does not round
    // up.
    EXPECT_EQ(NearestKernel(window, kTopPhase), 5.0f);

    const vCubicWeights& first = cubicTable[0];
    EXPECT_EQ(first.a, 0.0f);
    EXPECT_EQ(first.b, 1.0f);
    EXPECT_EQ(first.c, 0.0f);
    EXPECT_EQ(first.d, 0.0f);
    EXPECT_EQ(linearTable[0], 0.0f);
}

TEST(Kernels, HalfPhaseUsesStep1024) {
    EXPECT_EQ(KernelStep(kHalfPhase), 1024u);
    const vCubicWeights& half = cubicTable[1024];
    EXPECT_EQ(half.a, -0.0625f);
    EXPECT_EQ(half.b, 0.5625f);
    EXPECT_EQ(half.c, 0.5625f);
    EXPECT_EQ(half.d, -0.0625f);
    EXPECT_EQ(linearTable[1024], 0.5f);

    const float window[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    EXPECT_EQ(LinearKernel(window, kHalfPhase), 3.0f);
    // -0.0625 * 1 + 0.5625 * 2 + 0.5625 * 4 - 0.0625 * 8 = 2.8125, with each term exact in binary,
    // so plain equality holds.
    EXPECT_EQ(CubicKernel(window, kHalfPhase), -0.0625f + 1.125f + 2.25f - 0.5f);
}

TEST(Kernels, TopFractionUsesStep2047NeverOne) {
    EXPECT_EQ(KernelStep(kTopPhase), 2047u);
    EXPECT_EQ(linearTable[2047], 0.99951171875f);
    const float window[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    EXPECT_EQ(LinearKernel(window, kTopPhase), 0.99951171875f);
    // The low 21 bits of the fraction do not count.
    EXPECT_EQ(CubicKernel(window, kTopPhase), CubicKernel(window, 0xFFE00000u));
    // 0xFFE00000 >> 21 is 2047; one less, 0xFFDFFFFF, falls in step 2046 and gets other weights.
    EXPECT_NE(CubicKernel(window, kTopPhase), CubicKernel(window, 0xFFDFFFFFu));
}

TEST(Kernels, CubicTableHoldsTheCatmullRomWeights) {
    for (int32_t k = 0; k < kKernelSteps; ++k) {
        const double t = k / 2048.0;
        const vCubicWeights& w = cubicTable[k];
        // Equality is fair here: t is k / 2^11, so the cubic terms are multiples of 2^-34 and fit
        // a double without rounding. Only the cast to float rounds, and it rounds each weight by
        // itself, which is why their sum below needs a tolerance.
        ASSERT_EQ(w.a, static_cast<float>(-0.5 * t * t * t + t * t - 0.5 * t)) << k;
        ASSERT_EQ(w.b, static_cast<float>(1.5 * t * t * t - 2.5 * t * t + 1.0)) << k;
        ASSERT_EQ(w.c, static_cast<float>(-1.5 * t * t * t + 2.0 * t * t + 0.5 * t)) << k;
        ASSERT_EQ(w.d, static_cast<float>(0.5 * t * t * t - 0.5 * t * t)) << k;
        ASSERT_EQ(linearTable[k], static_cast<float>(t)) << k;
        ASSERT_NEAR(w.a + w.b + w.c + w.d, 1.0f, 1e-6f) << k;
    }
}

// Catmull-Rom reproduces a quadratic exactly: the interval w[1]..w[2] is x = 0..1.
TEST(Kernels, CubicFollowsAQuadratic) {
    // The window becomes 5.5, 2, -0.5, -2. At k = 1024 the weights give -0.34375 + 1.125 - 0.28125
    // + 0.125 = 0.625, which is f(0.5).
    auto f = [](double x) { return 0.5 * x * x - 3.0 * x + 2.0; };
    const float window[4] = {static_cast<float>(f(-1)), static_cast<float>(f(0)), static_cast<float>(f(1)),
                             static_cast<float>(f(2))};
    for (uint32_t k : {0u, 1u, 300u, 1024u, 1500u, 2047u}) {
        const uint32_t phase = k << kKernelStepShift;
        EXPECT_NEAR(CubicKernel(window, phase), f(k / 2048.0), 1e-5) << k;
    }
}

}  // namespace
