/*
 * Settles the mode and sizes the buffers once in the constructor, so mix() only fills memory it
 * already has. The pointers it returns lead to bus_ when summing, otherwise straight to the
 * caller's buffers.
 */
#include "output_mix.h"

#include "tools/host/host_error.h"

#include <algorithm>
#include <string>

namespace vsthost {

OutputMix::OutputMix(int outputs, std::optional<int> channels, int32_t maxFrames) {
    if (outputs < 1) throw HostError("the plug-in has no outputs to record");
    if (channels && *channels > outputs)
        throw HostError("--channels " + std::to_string(*channels) + " asks for more than the plug-in's " +
                        std::to_string(outputs) + " outputs");
    // Even an explicit count of 2 turns summing off.
    sums_ = !channels;
    channels_ = channels.value_or(std::min(outputs, 2));
    outputsUsed_ = sums_ ? outputs : channels_;
    if (sums_) bus_.assign(static_cast<size_t>(channels_), std::vector<float>(static_cast<size_t>(maxFrames)));
    pointers_.assign(static_cast<size_t>(channels_), nullptr);
}

const float* const* OutputMix::mix(const float* const* outputs, int32_t frames) {
    if (!sums_) {
        std::copy_n(outputs, channels_, pointers_.begin());
        return pointers_.data();
    }
    for (int c = 0; c < channels_; ++c) {
        float* sum = bus_[static_cast<size_t>(c)].data();
        // bus_ still holds the previous block; more than maxFrames would overrun it.
        std::fill_n(sum, frames, 0.0f);
        // With five outputs and two channels, channel 0 sums outputs 0, 2, 4 and channel 1 sums 1,
        // 3.
        for (int o = c; o < outputsUsed_; o += channels_)
            for (int32_t i = 0; i < frames; ++i) sum[i] += outputs[o][i];
        pointers_[static_cast<size_t>(c)] = sum;
    }
    return pointers_.data();
}

}  // namespace vsthost
