// brovanta.so with the host playing the tracker host's part: effect commands in events of
// type 129, and command 6 in a "cmnd" record recording the inputs into a wave file.
#ifdef BROVANTA_MODULE
#include "brovanta_session.h"
#include "wave_reader.h"

#include "tools/host/event_list.h"
#include "tools/host/plugin_host.h"
#include "tools/host/tracker_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using namespace integration;
using vsthost::CaptureBlock;
using vsthost::PluginHost;
using vsthost::TrackerCommandRecord;

using TrackerHost = BrovantaSession;

// Whether the recorder has finished the file: its RIFF size is then the file's, and it holds
// at least the given data bytes (a recording just started has a whole header already).
bool IsFinishedWave(const std::string& path, size_t dataBytes) {
    if (!std::filesystem::exists(path)) return false;
    const std::vector<uint8_t> bytes = vsthost::readBinaryFile(path);
    uint32_t riffSize = 0;
    if (bytes.size() < 12) return false;
    std::memcpy(&riffSize, bytes.data() + 4, sizeof riffSize);
    return riffSize + 8u == bytes.size() && bytes.size() >= 44u + dataBytes;
}

// Blocks of constant inputs; the peak of an output.
float Play(PluginHost& host, int32_t blocks, float input, int32_t output = 0) {
    const VstInt32 frames = host.blockSize();
    std::vector<std::vector<float>> in(32, std::vector<float>(static_cast<size_t>(frames), input));
    std::vector<std::vector<float>> out(32, std::vector<float>(static_cast<size_t>(frames)));
    std::vector<float*> inputs, outputs;
    for (auto& b : in) inputs.push_back(b.data());
    for (auto& b : out) outputs.push_back(b.data());
    float peak = 0.0f;
    for (int32_t i = 0; i < blocks; ++i) {
        host.processBlock(inputs.data(), outputs.data(), frames);
        for (float s : out[output]) peak = std::fmax(peak, std::fabs(s));
    }
    return peak;
}

TEST_F(TrackerHost, EffectCommandsReachTheNotes) {
    for (const bool moved : {false, true}) {
        PluginHost host(kBrovanta);
        host.setChunk(DemoBank(), false);
        host.resume();
        vsthost::EventList events;
        events.add({0x90, 60, 110}, 0);
        // The note waits for the hub's worker to read its sample's data, then sounds.
        host.processEvents(events.list());
        for (int32_t i = 0; i < 400 && Play(host, 1, 0.0f) == 0.0f; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Code 29 moves the newest note of the channel to output pair y at the effect tick.
        VstEvent command = vsthost::TrackerCommandEvent(0, {vsthost::TrackerCommandWord(29, 0, moved ? 1 : 0)});
        vsthost::EventList commands;
        commands.addRaw(&command);
        host.processEvents(commands.list());
        Play(host, 1, 0.0f);
        const float pair0 = Play(host, 10, 0.0f, 0);
        const float pair1 = Play(host, 10, 0.0f, 2);
        EXPECT_EQ(pair0 > 0.0f, !moved) << moved;
        EXPECT_EQ(pair1 > 0.0f, moved) << moved;
    }
}

TEST_F(TrackerHost, CommandSixRecordsTheInputsAndThePlugInFinishesTheFile) {
    PluginHost host(kBrovanta);
    host.resume();
    CaptureBlock capture;
    capture.startThreshold = 0.0f;
    capture.totalSeconds = 0.05f;
    capture.fadeOutSeconds = 0.0f;
    capture.fullPath = dir.file("take.wav");
    const auto block = capture.bytes();
    TrackerCommandRecord record(TrackerCommandRecord::kControlRecorder);
    record.setCaptureBlock(block.data());
    ASSERT_EQ(vsthost::SendTrackerCommand(host, record), 1);

    EXPECT_EQ(Play(host, 8, 0.5f), 0.5f) << "the inputs go on to the outputs";
    // The hub's worker finishes the file.
    const size_t expectedBytes = 2205u * 2u * sizeof(float);
    for (int32_t i = 0; i < 400 && !IsFinishedWave(dir.file("take.wav"), expectedBytes); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const WaveData wave = readWave(dir.file("take.wav"));
    ASSERT_EQ(wave.channels.size(), 2u);
    EXPECT_EQ(wave.format, 3);
    ASSERT_EQ(wave.channels[0].size(), 2205u);
    EXPECT_EQ(wave.channels[1][2204], 0.5f);
}

}  // namespace
#endif
