#pragma once
// Reads back the WAVE files the host writes (32-bit float or 16-bit PCM), field by field.
#include <cstdint>
#include <string>
#include <vector>

namespace integration {

struct WaveData {
    uint16_t format = 0;  // 1 PCM, 3 float
    uint16_t bitsPerSample = 0;
    uint32_t sampleRate = 0;
    std::vector<std::vector<float>> channels;
};

// Fails the calling test (and returns what it has) on a malformed file.
WaveData readWave(const std::string& path);

}  // namespace integration
