#pragma once
// The windowed-sinc kernel and its coefficient table (unit Waveutil).
//
// The table holds one wing of a Kaiser-windowed sinc: entry i is the filter at i / p
// samples from the centre (p entries per zero crossing), and the difference table holds
// the step to the next entry, so that the filter between two entries is
// T[i] + f * TD[i]. The process keeps one such table, built on the first selection of the
// sinc kernel and never changed or resized after that, so that every instance can render
// with it while another selects the kernel.
//
// The kernel takes 256 samples, w[0] .. w[255], and interpolates between w[127] and
// w[128] at t = k / 2048 (k the top 11 bits of the fraction): 128 taps on each side of
// the output position, each weighted by the filter at its distance from it. Those weights
// are read off the table once, with the table, into rows of 128 per fraction step (1 MB):
// the samples before the position take the row of their step, those after it the row of
// the mirrored step backwards, so that the kernel is a single dot product.
#include "std_res.h"
#include "foundation/varray.h"

#include <cstdint>

// The shared table: 256 zero crossings with 256 entries each; the kernel reads the first
// 128 crossings. 256 entries per crossing make the fraction step (1/2048) fall every
// eighth of an entry.
inline constexpr int32_t kSincZeroCrossings = 256;
inline constexpr int32_t kSincEntriesPerCrossing = 256;
inline constexpr float kSincBeta = 10.056f;
inline constexpr double kSincCutoff = 1.0;
inline constexpr int32_t kSincTaps = 256;

struct vSincTable {
    vArray<float> coefficients;  // T
    vArray<float> differences;   // TD
};

// The modified Bessel function of the first kind, order 0 (series to 1e-7 relative).
double BesselI0(double z);

// Fills table with zeroCrossings * perCrossing entries of a Kaiser-windowed sinc with
// the given beta and cutoff. False, with the table untouched, when a count is not
// positive or the size does not fit.
bool BuildSincTable(vSincTable& table, int32_t zeroCrossings, int32_t perCrossing, double beta, double cutoff);

// Builds the process-wide table once; safe to call from any number of threads.
void EnsureSharedSincTable();
// The process-wide table (empty until EnsureSharedSincTable).
const vSincTable& SharedSincTable();

// Reads w[0] .. w[255]; the shared table must be built (vStdRes::SetMode(3) does it).
// The portable kernel, for every processor.
float SincKernel(const float* w, uint32_t phase);
#if defined(__x86_64__) && defined(__GNUC__)
// The same with AVX2 and FMA; call it only where the processor has both. Its sums are
// rounded differently: it agrees with SincKernel to about 1e-7 of the window's level.
float SincKernelAvx2(const float* w, uint32_t phase);
#endif
// The sinc kernel for this processor: the AVX2 one where it can run, else the portable one.
vKernelFunction ChosenSincKernel();
