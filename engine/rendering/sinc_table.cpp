#include "sinc_table.h"

#include "std_res.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <numbers>

namespace {

// The tables below are never destroyed: a host may end its process while its audio thread
// still renders.
vSincTable& sharedTable = *new vSincTable;
// For each fraction step k, the weights of the 128 window samples before the output
// position, read off the shared table: row k holds w[0] .. w[127]'s. The weight of w[128 + i]
// at step k is the one of w[127 - i] at step 2048 - k (both lie (i + 1) * 2048 - k steps from
// the position), so the samples after the position take row 2048 - k backwards; row 2048
// serves step 0. The table is half the size of one of whole rows, so that more of it stays
// in the caches. The rows start on cache-line boundaries (at firstRow), so that no vector
// load of a row straddles two lines.
constexpr uintptr_t kLineBytes = 64;
vArray<float>& phaseWeights = *new vArray<float>;
const float* firstRow = nullptr;
std::once_flag sharedTableBuilt;

// Taps on each side of the output position.
constexpr int32_t kWing = kSincTaps / 2;
// Rows of weights: one per fraction step and one more for the samples after step 0.
constexpr int32_t kRows = kKernelSteps + 1;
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
    phaseWeights.Resize(kRows * kWing + kSlack);
    const auto address = reinterpret_cast<uintptr_t>(phaseWeights.data);
    float* first = phaseWeights.data + ((kLineBytes - address % kLineBytes) % kLineBytes) / sizeof(float);
    for (uint32_t k = 0; k < static_cast<uint32_t>(kRows); ++k) {
        float* row = first + k * kWing;
        for (uint32_t i = 0; i < static_cast<uint32_t>(kWing); ++i) row[kWing - 1 - i] = WeightAt(i * kKernelSteps + k);
    }
    firstRow = first;
}

// The rows of a fraction: the one of the samples before the position and the one the
// samples after it read backwards.
const float* BeforeRow(uint32_t phase) { return firstRow + KernelStep(phase) * kWing; }
const float* AfterRow(uint32_t phase) { return firstRow + (kKernelSteps - KernelStep(phase)) * kWing; }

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
    const float* before = BeforeRow(phase);
    const float* after = AfterRow(phase);
    // Eight independent partial sums, so that the products can run side by side: lanes
    // 0 .. 3 and 4 .. 7 of the window's groups of eight, each as the vectors' lanes.
    using Quad = float __attribute__((vector_size(16)));
    const auto load = [](const float* from) {
        Quad v;
        std::memcpy(&v, from, sizeof v);
        return v;
    };
    constexpr int32_t kQuad = 4;
    Quad low{};
    Quad high{};
    for (int32_t i = 0; i < kWing; i += 2 * kQuad) {
        low += load(w + i) * load(before + i);
        high += load(w + i + kQuad) * load(before + i + kQuad);
    }
    // The after row's quads read backwards (a shuffle both GCC and clang build).
    const auto backwards = [](Quad v) { return __builtin_shufflevector(v, v, 3, 2, 1, 0); };
    for (int32_t i = 0; i < kWing; i += 2 * kQuad) {
        low += load(w + kWing + i) * backwards(load(after + kWing - kQuad - i));
        high += load(w + kWing + i + kQuad) * backwards(load(after + kWing - 2 * kQuad - i));
    }
    return ((low[0] + high[0]) + (low[1] + high[1])) + ((low[2] + high[2]) + (low[3] + high[3]));
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// sum + w[at .. at + 7] * weights[at .. at + 7] in one rounding per lane.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 MultiplyAdd(const float* w, const float* weights,
                                                                             int32_t at, __m256 sum) {
    return _mm256_fmadd_ps(_mm256_loadu_ps(w + at), _mm256_load_ps(weights + at), sum);
}

// sum + w[kWing + at .. kWing + at + 7] * after[kWing - 1 - at .. kWing - 8 - at], the row
// read backwards.
__attribute__((target("avx2,fma"), always_inline)) inline __m256 MultiplyAddAfter(const float* w, const float* after,
                                                                                  int32_t at, __m256 sum) {
    const __m256i backwards = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256 weights = _mm256_permutevar8x32_ps(_mm256_load_ps(after + kWing - 8 - at), backwards);
    return _mm256_fmadd_ps(_mm256_loadu_ps(w + kWing + at), weights, sum);
}

}  // namespace

// The same dot product with fused multiply-adds of eight lanes into eight independent
// sums, enough of them that no add waits for the one before.
__attribute__((target("avx2,fma"))) float SincKernelAvx2(const float* w, uint32_t phase) {
    const float* before = BeforeRow(phase);
    const float* after = AfterRow(phase);
    constexpr int32_t kLanes = 8;
    __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0, s7 = s0;
    for (int32_t i = 0; i < kWing; i += 8 * kLanes) {
        s0 = MultiplyAdd(w, before, i, s0);
        s1 = MultiplyAdd(w, before, i + kLanes, s1);
        s2 = MultiplyAdd(w, before, i + 2 * kLanes, s2);
        s3 = MultiplyAdd(w, before, i + 3 * kLanes, s3);
        s4 = MultiplyAdd(w, before, i + 4 * kLanes, s4);
        s5 = MultiplyAdd(w, before, i + 5 * kLanes, s5);
        s6 = MultiplyAdd(w, before, i + 6 * kLanes, s6);
        s7 = MultiplyAdd(w, before, i + 7 * kLanes, s7);
    }
    for (int32_t i = 0; i < kWing; i += 8 * kLanes) {
        s0 = MultiplyAddAfter(w, after, i, s0);
        s1 = MultiplyAddAfter(w, after, i + kLanes, s1);
        s2 = MultiplyAddAfter(w, after, i + 2 * kLanes, s2);
        s3 = MultiplyAddAfter(w, after, i + 3 * kLanes, s3);
        s4 = MultiplyAddAfter(w, after, i + 4 * kLanes, s4);
        s5 = MultiplyAddAfter(w, after, i + 5 * kLanes, s5);
        s6 = MultiplyAddAfter(w, after, i + 6 * kLanes, s6);
        s7 = MultiplyAddAfter(w, after, i + 7 * kLanes, s7);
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
