/*
 * Computes a digest of a wave's frames that does not depend on how they are cut into runs. Add
 * spreads each channel's values over its chains through Chain, Value folds the chains into one
 * number, and FileDigest feeds a wave file through both piece by piece. The running frame count
 * ties the runs together, so they must be added in order.
 */
#include "sample_digest.h"

#include "sample.h"
#include "instruments/waves/wave_frames_reader.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// FNV-1a over the frames' 32-bit patterns: value i of a channel (counted from its first) into
// chain i mod kLanes of it.
constexpr uint64_t kDigestPrime = 0x100000001b3ull;
constexpr int kDigestLanes = vFramesDigest::kLanes;

uint64_t Step(uint64_t chain, float value) { return (chain ^ std::bit_cast<uint32_t>(value)) * kDigestPrime; }

// The chain is chosen by a value's place in the channel, not in the run: with first 6 and n 7,
// values 0 and 1 go to chains 2 and 3, values 2 to 5 to chains 0 to 3, and value 6 to chain 0.
void Chain(vFramesDigest::vChains& chains, const float* values, int64_t n, int64_t first) {
    static_assert(kDigestLanes == 4, "the loop below runs four chains");
    const auto one = [&](int64_t i) {
        uint64_t& chain = chains[static_cast<size_t>((first + i) % kDigestLanes)];
        chain = Step(chain, values[i]);
    };
    int64_t i = 0;
    for (; i < n && (first + i) % kDigestLanes != 0; ++i) one(i);
    uint64_t a = chains[0], b = chains[1], c = chains[2], d = chains[3];
    for (; i + kDigestLanes <= n; i += kDigestLanes) {
        a = Step(a, values[i]);
        b = Step(b, values[i + 1]);
        c = Step(c, values[i + 2]);
        d = Step(d, values[i + 3]);
    }
    chains = {a, b, c, d};
    for (; i < n; ++i) one(i);
}

}  // namespace

void vFramesDigest::Add(const float* left, const float* right, int64_t frames) {
    Chain(leftChains, left, frames, count);
    if (right) {
        stereo = true;
        Chain(rightChains, right, frames, count);
    }
    // Moved on only after both channels are chained, since both start from the same count.
    count += frames;
}

uint64_t vFramesDigest::Value() const {
    uint64_t value = kBasis;
    for (const vChains* chains : {&leftChains, &rightChains})
        for (const uint64_t chain : *chains) value = (value ^ chain) * kDigestPrime;
    for (const uint64_t part : {static_cast<uint64_t>(count), uint64_t{stereo}}) value = (value ^ part) * kDigestPrime;
    return value;
}

bool FileDigest(const AnsiString& path, uint64_t& digest) {
    vWaveFramesReader reader;
    if (!reader.Open(path) || reader.Frames() <= 0) return false;
    const bool stereo = reader.Channels() > 1;
    const int32_t piece = std::min(reader.Frames(), vWaveFramesReader::kPieceFrames);
    std::vector<float> left(static_cast<size_t>(piece)), right(stereo ? static_cast<size_t>(piece) : 0);
    vFramesDigest frames;
    while (reader.Position() < reader.Frames()) {
        const int32_t got = reader.Read(left.data(), stereo ? right.data() : nullptr, piece);
        if (got <= 0 || reader.EndedEarly() || reader.Error() != 0) return false;
        // The digest is over bit patterns, so a NaN or overloud value left as read would not match
        // the frames a sample holds.
        vSample::MakePlayableRun(left.data(), got);
        if (stereo) vSample::MakePlayableRun(right.data(), got);
        frames.Add(left.data(), stereo ? right.data() : nullptr, got);
    }
    digest = frames.Value();
    return true;
}
