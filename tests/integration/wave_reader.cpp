/*
 * Parses a WAVE file held in memory into one float vector per channel, reporting damage as
 * failures of the running test. readWave checks the RIFF header, then steps from chunk to chunk by
 * their stored sizes, decoding each number through le. The fmt chunk has to come before data,
 * since its channel count and sample width decide how the samples are split.
 */
#include "wave_reader.h"

#include "tools/host/binary_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace integration {

namespace {

// Builds a little-endian number whatever the machine's byte order: 44 AC 00 00 gives 0xAC44, which
// is 44100. The caller makes sure that at + size stays within the bytes and that size is at most
// 4.
uint32_t le(const std::vector<uint8_t>& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

}  // namespace

WaveData readWave(const std::string& path) {
    WaveData wave;
    const std::vector<uint8_t> bytes = vsthost::readBinaryFile(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "WAVE", 4) != 0) {
        ADD_FAILURE() << path << " is not a WAVE file";
        return wave;
    }
    EXPECT_EQ(le(bytes, 4, 4) + 8, bytes.size()) << "RIFF size";
    uint16_t channelCount = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string tag(bytes.begin() + at, bytes.begin() + at + 4);
        const uint32_t size = le(bytes, at + 4, 4);
        const size_t body = at + 8;
        // The size comes from the file itself, so it is checked before the body is read.
        if (body + size > bytes.size()) {
            ADD_FAILURE() << "chunk " << tag << " runs past the end";
            return wave;
        }
        if (tag == "fmt ") {
            wave.format = static_cast<uint16_t>(le(bytes, body, 2));
            channelCount = static_cast<uint16_t>(le(bytes, body + 2, 2));
            wave.sampleRate = le(bytes, body + 4, 4);
            wave.bitsPerSample = static_cast<uint16_t>(le(bytes, body + 14, 2));
        } else if (tag == "data") {
            wave.channels.assign(channelCount, {});
            const size_t bytesPerSample = wave.bitsPerSample / 8;
            const size_t frames = size / (bytesPerSample * channelCount);
            for (size_t f = 0; f < frames; ++f) {
                for (uint16_t c = 0; c < channelCount; ++c) {
                    const size_t pos = body + (f * channelCount + c) * bytesPerSample;
                    if (wave.format == 3) {
                        const uint32_t bits = le(bytes, pos, 4);
                        float sample;
                        std::memcpy(&sample, &bits, sizeof sample);
                        wave.channels[c].push_back(sample);
                    } else {
                        const auto value = static_cast<int16_t>(le(bytes, pos, 2));
                        wave.channels[c].push_back(value / 32767.0f);
                    }
                }
            }
        }
        // A chunk of odd size is followed by a pad byte that its size leaves out: a 5-byte body at
        // 20 puts the next chunk at 26.
        at = body + size + size % 2;
    }
    return wave;
}

}  // namespace integration
