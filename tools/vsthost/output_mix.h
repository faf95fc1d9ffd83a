#pragma once
// The channels vsthost writes of the plug-in's outputs. By default a stereo file, as a
// host's master bus hears the plug-in: every even output summed into the left channel,
// every odd one into the right (a plug-in with one output gives a mono file). With
// --channels N the first N outputs as they are.
#include <cstdint>
#include <optional>
#include <vector>

namespace vsthost {

class OutputMix {
public:
    // Throws HostError when the plug-in has no output or fewer than `channels`. Blocks are
    // at most maxFrames long.
    OutputMix(int outputs, std::optional<int> channels, int32_t maxFrames);

    int channels() const { return channels_; }
    // The outputs the mix reads: a block with fewer cannot be mixed.
    int outputsUsed() const { return outputsUsed_; }
    // The channels of one block of the outputs (outputsUsed() buffers of `frames` samples),
    // valid until the next call. Allocates nothing: fit for an audio thread.
    const float* const* mix(const float* const* outputs, int32_t frames);

private:
    int outputsUsed_;
    int channels_;
    bool sums_;  // the master bus, not the first outputs as they are
    std::vector<std::vector<float>> bus_;
    std::vector<const float*> pointers_;
};

}  // namespace vsthost
