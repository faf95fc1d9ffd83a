#include "engine/rendering/sinc_table.h"
#include "engine/rendering/std_res.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

namespace {

TEST(BesselI0, KnownValues) {
    struct Case {
        double z, expected;
    };
    const Case cases[] = {{0.0, 1.0}, {1.0, 1.2660658777520082}, {-1.0, 1.2660658777520082}, {10.0, 2815.716628466254}};
    for (const Case& c : cases) EXPECT_NEAR(BesselI0(c.z), c.expected, c.expected * 1e-7) << c.z;
    EXPECT_EQ(BesselI0(0.0), 1.0);
    EXPECT_TRUE(std::isnan(BesselI0(std::nan(""))));
    EXPECT_TRUE(std::isinf(BesselI0(INFINITY)));
}

TEST(BuildSincTable, FillsAKaiserWindowedSincWithDifferences) {
    vSincTable table;
    ASSERT_TRUE(BuildSincTable(table, 4, 8, 5.0, 0.5));
    const int32_t n = 32;
    ASSERT_EQ(table.coefficients.count, n);
    ASSERT_EQ(table.differences.count, n);
    EXPECT_EQ(table.coefficients.data[0], 0.5f);
    for (int32_t i = 1; i < n; ++i) {
        const double v = i * std::numbers::pi / 8;
        const double u = static_cast<double>(i) / (n - 1);
        const double expected = BesselI0(5.0 * std::sqrt(1 - u * u)) * std::sin(v * 0.5) / v / BesselI0(5.0);
        EXPECT_FLOAT_EQ(table.coefficients.data[i], static_cast<float>(expected)) << i;
        EXPECT_EQ(table.differences.data[i - 1], table.coefficients.data[i] - table.coefficients.data[i - 1]);
    }
    EXPECT_EQ(table.differences.data[n - 1], -table.coefficients.data[n - 1]);
    // The zero crossings of a sinc with cutoff 0.5 fall every second sample: 16 entries.
    EXPECT_NEAR(table.coefficients.data[16], 0.0f, 1e-7f);
}

TEST(BuildSincTable, RefusesBadSizesAndKeepsTheTable) {
    vSincTable table;
    ASSERT_TRUE(BuildSincTable(table, 2, 2, 1.0, 1.0));
    for (auto [crossings, entries] : {std::pair{0, 8}, {8, 0}, {-1, 8}, {65536, 65536}}) {
        EXPECT_FALSE(BuildSincTable(table, crossings, entries, 1.0, 0.25));
        EXPECT_EQ(table.coefficients.count, 4);
        EXPECT_EQ(table.coefficients.data[0], 1.0f);
    }
}

TEST(SharedSincTable, BuiltOnceAndNeverResized) {
    vStdRes first;
    first.SetMode(3);
    const vSincTable& table = SharedSincTable();
    ASSERT_EQ(table.coefficients.count, kSincZeroCrossings * kSincEntriesPerCrossing);
    EXPECT_EQ(table.coefficients.data[0], 1.0f);
    EXPECT_EQ(table.differences.data[table.differences.count - 1], -table.coefficients.data[table.coefficients.count - 1]);
    const float* coefficients = table.coefficients.data;
    const float* differences = table.differences.data;

    // Other instances select the kernel while one renders with it.
    std::vector<float> ones(kSincTaps, 1.0f);
    std::vector<std::thread> threads;
    std::vector<float> rendered(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            vStdRes other;
            other.SetMode(3);
            float sum = 0.0f;
            for (uint32_t k = 0; k < 2048; k += 64) sum += other.Kernel().function(ones.data(), k << kKernelStepShift);
            rendered[t] = sum / 32.0f;
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (float value : rendered) EXPECT_NEAR(value, 1.0f, 1e-3f);
    EXPECT_EQ(table.coefficients.data, coefficients);
    EXPECT_EQ(table.differences.data, differences);
}

struct SincFixture : testing::Test {
    SincFixture() { resampler.SetMode(3); }
    // Window of a sine of the given frequency (cycles per sample), and its exact value
    // at the output position 127 + k / 2048.
    std::vector<float> Sine(double frequency) const {
        std::vector<float> window(kSincTaps);
        for (int32_t i = 0; i < kSincTaps; ++i) window[i] = static_cast<float>(std::sin(2 * std::numbers::pi * frequency * i + 0.3));
        return window;
    }
    static double Exact(double frequency, uint32_t k) {
        return std::sin(2 * std::numbers::pi * frequency * (127 + k / 2048.0) + 0.3);
    }
    vStdRes resampler;
};

TEST_F(SincFixture, PhaseZeroGivesTheSampleAtTheIntervalStart) {
    std::vector<float> window = Sine(0.37);
    window[127] = 5.0f;
    EXPECT_NEAR(SincKernel(window.data(), 0), 5.0f, 1e-5f);
}

// Within its window the sinc stays near the exact value over the whole band, where the
// cubic falls apart towards the top; at very low frequencies the cubic is the closer one.
TEST_F(SincFixture, InterpolatesBandLimitedSignals) {
    struct Case {
        double frequency;
        bool beatsCubic;
    };
    for (const Case c : {Case{0.01, false}, {0.1, true}, {0.3, true}, {0.45, true}}) {
        const std::vector<float> window = Sine(c.frequency);
        double sincError = 0.0, cubicError = 0.0;
        for (uint32_t k = 0; k < 2048; k += 37) {
            const uint32_t phase = k << kKernelStepShift;
            const double exact = Exact(c.frequency, k);
            sincError = std::max(sincError, std::abs(SincKernel(window.data(), phase) - exact));
            // The cubic's interval w[1]..w[2] lies at w[127]..w[128] of the same window.
            cubicError = std::max(cubicError, std::abs(CubicKernel(window.data() + 126, phase) - exact));
        }
        EXPECT_LT(sincError, 2e-3) << c.frequency;
        if (c.beatsCubic) {
            EXPECT_LT(sincError, cubicError) << c.frequency;
        }
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The AVX2 kernel against the portable one: a noisy signal of full level read at random
// rates from random starting phases, across every fraction step.
TEST_F(SincFixture, Avx2KernelAgreesWithThePortableOne) {
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 with FMA";
    EXPECT_EQ(resampler.Kernel().function, &SincKernelAvx2);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<float> level(-1.0f, 1.0f);
    std::vector<float> signal(4096 + kSincTaps);
    for (float& v : signal) v = level(random);
    double largest = 0.0;
    for (int32_t run = 0; run < 64; ++run) {
        uint64_t position = random() & 0xFFFFFFFFull;
        const uint64_t increment = (random() % (4ull << 32)) + 1;
        while ((position >> 32) < 4096) {
            const float* w = signal.data() + (position >> 32);
            const auto phase = static_cast<uint32_t>(position);
            largest = std::max(largest, std::abs(double(SincKernelAvx2(w, phase)) - SincKernel(w, phase)));
            position += increment;
        }
    }
    EXPECT_LT(largest, 1e-6);
    EXPECT_GT(largest, 0.0);  // the two really are different routines
}
#endif

}  // namespace
