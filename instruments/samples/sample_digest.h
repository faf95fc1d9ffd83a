#pragma once
// A digest of a wave's frames as a sample holds them (a wave file's frames as its reader gives
// them, made playable): where a file's stamp cannot tell a rewrite (vFileStamp::racy), it tells
// whether the file still holds the frames a sample read from it or wrote to it. A check of one
// content against another, not a guard against forgery.
#include "platform/vcl/core/ansi_string.h"

#include <array>
#include <cstdint>

// Frames given in order, in runs of any length: the digest is that of all of them at once.
class vFramesDigest {
public:
    // Left and, for two channels, right (null for one).
    void Add(const float* left, const float* right, int64_t frames);
    uint64_t Value() const;

    // Each channel's frames go into kLanes chains in turn, which the processor runs side by side:
    // every read of a file is digested as it comes in.
    static constexpr int kLanes = 4;
    using vChains = std::array<uint64_t, kLanes>;

private:
    static constexpr uint64_t kBasis = 0xcbf29ce484222325ull;

    vChains leftChains{kBasis, kBasis, kBasis, kBasis};
    vChains rightChains{kBasis, kBasis, kBasis, kBasis};
    int64_t count = 0;
    bool stereo = false;
};

// Of the frames the wave file at the path holds now; false when it does not read whole as a wave.
bool FileDigest(const AnsiString& path, uint64_t& digest);
