/*
 * Drives WaveWriter on real files in a temporary folder and reads the results back with readWave.
 * A writer takes its samples in blocks and puts the file at its path only once finish is called.
 * The tests cover both sample formats, a writer destroyed before finish, and a path that cannot be
 * created.
 */
#include "wave_reader.h"

#include "support/temp_dir.h"
#include "tools/host/binary_file.h"
#include "tools/host/host_error.h"
#include "tools/host/wave_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using vsthost::SampleFormat;
using vsthost::WaveWriter;

TEST(WaveWriter, WritesFloatAndSixteenBitFilesBlockByBlock) {
    testing_support::TempDir dir;
    // 1.5 and -2.0 lie beyond full scale: the float file has to keep them, the 16-bit one stores 1
    // and -1. The right channel stays in range, so it needs no clipped expectation.
    const float left[] = {0.0f, 0.5f, -0.25f, 1.5f, -2.0f};
    const float right[] = {1.0f, -1.0f, 0.125f, 0.0f, 0.75f};
    const float* channels[] = {left, right};
    const struct {
        SampleFormat format;
        uint16_t code, bits;
        // Float samples must come back bit for bit equal in value; 16-bit ones may be off by one
        // step, 1/32767.
        float tolerance;
    } cases[] = {{SampleFormat::Float32, 3, 32, 0.0f}, {SampleFormat::Pcm16, 1, 16, 1.0f / 32767}};
    for (const auto& c : cases) {
        const std::string path = dir.file("out.wav");
        WaveWriter wave(path, 2, 48000, c.format);
        wave.write(channels, 2);
        // The second block goes on at frame 2, so 2 + 3 frames must read back as one run of five.
        const float* rest[] = {left + 2, right + 2};
        wave.write(rest, 3);
        wave.finish();

        const integration::WaveData data = integration::readWave(path);
        EXPECT_EQ(data.format, c.code);
        EXPECT_EQ(data.bitsPerSample, c.bits);
        EXPECT_EQ(data.sampleRate, 48000u);
        ASSERT_EQ(data.channels.size(), 2u);
        ASSERT_EQ(data.channels[0].size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            // 16-bit samples are clipped to full scale.
            const float expectedLeft = c.format == SampleFormat::Pcm16 ? std::clamp(left[i], -1.0f, 1.0f) : left[i];
            EXPECT_NEAR(data.channels[0][i], expectedLeft, c.tolerance) << i;
            EXPECT_NEAR(data.channels[1][i], right[i], c.tolerance) << i;
        }
    }
}

// The names in the folder, to see that no temporary file stays behind.
std::vector<std::string> Names(const testing_support::TempDir& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(WaveWriter, OnlyAFinishedFileTakesTheTargetsPlace) {
    testing_support::TempDir dir;
    const std::string path = dir.file("take.wav");
    const std::vector<uint8_t> older = {'o', 'l', 'd'};
    vsthost::writeBinaryFile(path, older);
    const float mono[] = {0.5f, 0.25f, 0.125f};
    const float* channels[] = {mono};
    {
        // The scope ends without finish, so the destructor meets an incomplete render and must
        // leave neither a changed target nor an extra file.
        WaveWriter wave(path, 1, 8000, SampleFormat::Pcm16);
        wave.write(channels, 3);
        EXPECT_EQ(vsthost::readBinaryFile(path), older) << "untouched while the render runs";
    }
    EXPECT_EQ(vsthost::readBinaryFile(path), older) << "an abandoned render leaves the older file";
    EXPECT_EQ(Names(dir), std::vector<std::string>{"take.wav"});

    WaveWriter wave(path, 1, 8000, SampleFormat::Pcm16);
    wave.write(channels, 3);
    wave.finish();
    EXPECT_EQ(integration::readWave(path).channels[0].size(), 3u);
    EXPECT_EQ(Names(dir), std::vector<std::string>{"take.wav"});
}

TEST(WaveWriter, ACreationFailureIsReported) {
    testing_support::TempDir dir;
    // The constructor itself has to throw, before any block is written.
    EXPECT_THROW(WaveWriter(dir.file("no/such/folder.wav"), 2, 44100, SampleFormat::Float32), vsthost::HostError);
}

}  // namespace
