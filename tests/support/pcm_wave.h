#pragma once
// WAVE files of every sample format the reader takes, written frame by frame from a
// function (large ones too, without holding them in memory), and a file's pages dropped
// from the system's cache so that the next read comes from the disk.
#include <cstdint>
#include <functional>
#include <string>

namespace testing_support {

enum class PcmFormat { kInt8, kInt16, kInt32, kFloat32 };

struct PcmWave {
    int32_t rate = 44100;
    int32_t channels = 2;
    PcmFormat format = PcmFormat::kInt16;
    int64_t frames = 44100;
    // A forward loop over frames [loopStart, loopEnd] in a sampler chunk; none when loopEnd < 0.
    int64_t loopStart = 0;
    int64_t loopEnd = -1;
};

// The value (-1..1) of a channel at a frame.
using FrameValue = std::function<double(int64_t frame, int32_t channel)>;

// False when the file cannot be written whole.
bool WritePcmWave(const std::string& path, const PcmWave& wave, const FrameValue& value);

// The file's size in bytes for that wave.
int64_t PcmWaveBytes(const PcmWave& wave);

// Asks the system to drop the file's cached pages (after writing them out); false where it
// cannot (the next read may then come from the cache).
bool DropFromPageCache(const std::string& path);

}  // namespace testing_support
