#pragma once
// A written wave file read back through the wave streams: its format, its loop block and
// every channel's frames.
#include "instruments/waves/wave_format.h"

#include <string>
#include <vector>

namespace capture_testing {

struct WaveContents {
    bool opened = false;
    vWaveFormat format;
    vWaveLoopBlock loops;
    std::vector<std::vector<float>> channels;
    int32_t Frames() const { return channels.empty() ? 0 : static_cast<int32_t>(channels[0].size()); }
};

WaveContents ReadBack(const std::string& path);

}  // namespace capture_testing
