#include "sinc_table.h"

#include "std_res.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

namespace {

vSincTable sharedTable;
// For each fraction step, the weights of the 256 window samples, read off the shared table;
// the rows start on cache-line boundaries (at firstRow), so that no vector load of a row
// straddles two lines.
vArray<float> phaseWeights;
const float* firstRow = nullptr;
constexpr uintptr_t kLineBytes = 64;
std::once_flag sharedTableBuilt;

// Taps on each side of the output position.
constexpr int32_t kWing = kSincTaps / 2;
// Fraction steps per table entry: the fraction's position in the table splits into an
// entry and an eighth of the way to the next one.
constexpr int32_t kStepsPerEntry = kKernelSteps / kSincEntriesPerCrossing;
static_assert(kStepsPerEntry * kSincEntriesPerCrossing == kKernelSteps);
// The kernel reads crossings 0 .. kWing, whose last entry must exist.
static_assert(kWing < kSincZeroCrossings);

// Weight of a window sample at a distance from the output position, in fraction steps:
// the table entry it falls on plus its share of the difference to the next.
float WeightAt(uint32_t distance) {
    const uint32_t entry = distance / kStepsPerEntry;
    const float part = static_cast<float>(distance % kStepsPerEntry) / kStepsPerEntry;
    return sharedTable.coefficients.data[entry] + part * sharedTable.differences.data[entry];
}

// Window samples w[0] .. w[127] lie before the output position at 127 + k / 2048,
// w[128] .. w[255] after it.
void BuildPhaseWeights() {
    constexpr int32_t kSlack = kLineBytes / sizeof(float);
    phaseWeights.Resize(kKernelSteps * kSincTaps + kSlack);
    const auto address = reinterpret_cast<uintptr_t>(phaseWeights.data);
    float* first = phaseWeights.data + ((kLineBytes - address % kLineBytes) % kLineBytes) / sizeof(float);
    for (uint32_t k = 0; k < static_cast<uint32_t>(kKernelSteps); ++k) {
        float* row = first + k * kSincTaps;
        for (uint32_t i = 0; i < static_cast<uint32_t>(kWing); ++i) {
            row[kWing - 1 - i] = WeightAt(i * kKernelSteps + k);
            row[kWing + i] = WeightAt((i + 1) * kKernelSteps - k);
        }
    }
    firstRow = first;
}

}  // namespace

double BesselI0(double z) {
    if (std::isnan(z)) return z;
    double sum = 1.0;
    double term = 1.0;
    double d = 0.0;
    // A finite z always ends: the terms either shrink below the bound or overflow to
    // infinity, which the bound (infinite too) then admits.
    do {
        d += 2.0;
        term = term * z * z / (d * d);
        sum += term;
    } while (!(term <= 1e-7 * sum));
    return sum;
}

bool BuildSincTable(vSincTable& table, int32_t zeroCrossings, int32_t perCrossing, double beta, double cutoff) {
    if (zeroCrossings < 1 || perCrossing < 1) return false;
    const int64_t entries = static_cast<int64_t>(zeroCrossings) * perCrossing;
    if (entries > std::numeric_limits<int32_t>::max()) return false;
    const int32_t n = static_cast<int32_t>(entries);

    vArray<float>& t = table.coefficients;
    vArray<float>& td = table.differences;
    t.Resize(n);
    td.Resize(n);
    t.data[0] = static_cast<float>(cutoff);
    const double g = 1.0 / BesselI0(beta);
    for (int32_t i = 1; i < n; ++i) {
        const double v = i * std::numbers::pi / perCrossing;
        const double s = std::sin(v * cutoff) / v;
        const double u = static_cast<double>(i) / (n - 1);
        t.data[i] = static_cast<float>(BesselI0(beta * std::sqrt(1.0 - u * u)) * s * g);
        td.data[i - 1] = t.data[i] - t.data[i - 1];
    }
    td.data[n - 1] = -t.data[n - 1];
    return true;
}

void EnsureSharedSincTable() {
    std::call_once(sharedTableBuilt, [] {
        BuildSincTable(sharedTable, kSincZeroCrossings, kSincEntriesPerCrossing, static_cast<double>(kSincBeta),
                       kSincCutoff);
        BuildPhaseWeights();
    });
}

const vSincTable& SharedSincTable() { return sharedTable; }

float SincKernel(const float* w, uint32_t phase) {
    const float* row = firstRow + KernelStep(phase) * kSincTaps;
    // Independent partial sums, so that the products can run side by side.
    constexpr int32_t kLanes = 8;
    float sums[kLanes] = {};
    for (int32_t i = 0; i < kSincTaps; i += kLanes)
        for (int32_t lane = 0; lane < kLanes; ++lane) sums[lane] += w[i + lane] * row[i + lane];
    return ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7]));
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// sum + w[at .. at + 7] * weights[at .. at + 7] in one rounding per lane.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 MultiplyAdd(const float* w, const float* weights,
                                                                             int32_t at, __m256 sum) {
    return _mm256_fmadd_ps(_mm256_loadu_ps(w + at), _mm256_loadu_ps(weights + at), sum);
}

}  // namespace

// The same dot product with fused multiply-adds of eight lanes into eight independent
// sums, enough of them that no add waits for the one before.
__attribute__((target("avx2,fma"))) float SincKernelAvx2(const float* w, uint32_t phase) {
    const float* row = firstRow + KernelStep(phase) * kSincTaps;
    constexpr int32_t kLanes = 8;
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
    for (int32_t i = 0; i < kSincTaps; i += 8 * kLanes) {
        s0 = MultiplyAdd(w, row, i, s0);
        s1 = MultiplyAdd(w, row, i + kLanes, s1);
        s2 = MultiplyAdd(w, row, i + 2 * kLanes, s2);
        s3 = MultiplyAdd(w, row, i + 3 * kLanes, s3);
        s4 = MultiplyAdd(w, row, i + 4 * kLanes, s4);
        s5 = MultiplyAdd(w, row, i + 5 * kLanes, s5);
        s6 = MultiplyAdd(w, row, i + 6 * kLanes, s6);
        s7 = MultiplyAdd(w, row, i + 7 * kLanes, s7);
    }
    const __m256 all = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(s0, s1), _mm256_add_ps(s2, s3)),
                                     _mm256_add_ps(_mm256_add_ps(s4, s5), _mm256_add_ps(s6, s7)));
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(all), _mm256_extractf128_ps(all, 1));
    half = _mm_add_ps(half, _mm_movehl_ps(half, half));
    half = _mm_add_ss(half, _mm_movehdup_ps(half));
    return _mm_cvtss_f32(half);
}
#endif

vKernelFunction ChosenSincKernel() {
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return SincKernelAvx2;
#endif
    return SincKernel;
}
