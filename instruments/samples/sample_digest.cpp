#include "sample_digest.h"

#include "sample.h"
#include "instruments/waves/wave_frames_reader.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace {

// FNV-1a over the frames' 32-bit patterns, one chain per channel.
constexpr uint64_t kDigestPrime = 0x100000001b3ull;

uint64_t Chain(uint64_t chain, const float* values, int64_t n) {
    for (int64_t i = 0; i < n; ++i) chain = (chain ^ std::bit_cast<uint32_t>(values[i])) * kDigestPrime;
    return chain;
}

}  // namespace

void vFramesDigest::Add(const float* left, const float* right, int64_t frames) {
    leftChain = Chain(leftChain, left, frames);
    if (right) {
        stereo = true;
        rightChain = Chain(rightChain, right, frames);
    }
    count += frames;
}

uint64_t vFramesDigest::Value() const {
    uint64_t value = leftChain;
    for (const uint64_t part : {rightChain, static_cast<uint64_t>(count), uint64_t{stereo}})
        value = (value ^ part) * kDigestPrime;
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
        vSample::MakePlayableRun(left.data(), got);
        if (stereo) vSample::MakePlayableRun(right.data(), got);
        frames.Add(left.data(), stereo ? right.data() : nullptr, got);
    }
    digest = frames.Value();
    return true;
}
