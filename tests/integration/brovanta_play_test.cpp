// brovanta.so driven as hosts drive it: events and blocks at the usual rates and block
// sizes. Its library is empty until instruments arrive by chunk, so notes find nothing
// to play: the inputs pass through, every output sample is written, nothing breaks.
#include "test_modules.h"
#include "wave_reader.h"

#include "support/temp_dir.h"
#include "tools/host/event_list.h"
#include "tools/host/plugin_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace {

using namespace integration;
using vsthost::EventList;
using vsthost::HostSettings;
using vsthost::PluginHost;

// Drives the plug-in with notes, controllers and blocks while it has no instruments, and checks
// that the output is just the input. Two tests load the module in this process through PluginHost,
// sending a block's events before processing that block; the third runs the command-line host as a
// child process and reads its WAVE file. The fixture points XDG_CONFIG_HOME at a temporary folder
// before either kind of host starts, and the child inherits it.
struct Setting {
    double rate;
    VstInt32 block;
};

// The variable is changed for the whole process, so the destructor puts it back; hosts are locals
// of the test bodies and are gone by then.
class BrovantaPlay : public testing::TestWithParam<Setting> {
protected:
    BrovantaPlay() {
        // Copied at once, since setenv may invalidate the pointer getenv gave.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous = old;
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    }
    ~BrovantaPlay() override {
        if (previous) setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }

    testing_support::TempDir config;
    // Empty means the variable was unset, which is restored by unsetenv and not by an empty value.
    std::optional<std::string> previous;
};

// An event 129 of the tracker host with one command word.
VstEvent HostCommand(uint32_t word) {
    // Built as raw bytes because the word goes at offset 8, where VstEvent keeps deltaFrames. Byte
    // 0 alone sets the type to 129 on a little-endian machine.
    uint8_t bytes[sizeof(VstEvent)] = {};
    bytes[0] = 129;
    bytes[4] = sizeof(VstEvent);
    std::memcpy(bytes + 8, &word, sizeof word);
    VstEvent event;
    std::memcpy(&event, bytes, sizeof event);
    return event;
}

TEST_P(BrovantaPlay, NotesOnAnEmptyLibraryLeaveTheInputsAndWriteEverySample) {
    const Setting s = GetParam();
    PluginHost host(kBrovanta, HostSettings{s.rate, s.block});
    host.resume();

    std::vector<std::vector<float>> inputs(32, std::vector<float>(static_cast<size_t>(s.block), 0.0f));
    std::vector<std::vector<float>> outputs(32, std::vector<float>(static_cast<size_t>(s.block)));
    std::vector<float*> in, out;
    for (auto& b : inputs) in.push_back(b.data());
    for (auto& b : outputs) out.push_back(b.data());
    // A null input must count as silence: output 31 is expected to be 0.
    in[31] = nullptr;

    VstEvent command = HostCommand(8 | 3u << 16);
    std::vector<uint8_t> noteOn = {0x90, 60, 100}, noteOff = {0x80, 60, 0}, bend = {0xE0, 0, 90},
                         controller = {0xB0, 7, 127};
    // A quarter second and a little more: 12000 / 1024 + 2 = 13 blocks at the fewest, so the
    // 12-block cycle of the event patterns below completes at each setting.
    const int32_t blocks = static_cast<int32_t>(s.rate / 4) / s.block + 2;
    for (int32_t b = 0; b < blocks; ++b) {
        // Channel 4 carries a pulse each fifth frame whose height changes with the block, 0.5 down
        // to 0.44, so output left from the block before would not match.
        for (int32_t c = 0; c < 32; ++c)
            for (VstInt32 i = 0; i < s.block; ++i) inputs[c][i] = (c == 4 && i % 5 == 0) ? 0.5f - 0.01f * (b % 7) : 0.0f;
        // NaN equals nothing, so a sample left unwritten fails the comparison.
        for (auto& o : outputs) std::fill(o.begin(), o.end(), std::nanf(""));
        EventList events;
        if (b % 3 == 0) events.add(noteOn, 0);
        if (b % 3 == 1) events.add(noteOff, s.block - 1);
        if (b % 4 == 2) {
            events.add(bend, 0);
            events.add(controller, 0);
            events.addRaw(&command);
        }
        if (!events.empty()) host.processEvents(events.list());
        host.processBlock(in.data(), out.data(), s.block);
        for (int32_t c = 0; c < 32; ++c)
            for (VstInt32 i = 0; i < s.block; ++i)
                ASSERT_EQ(outputs[c][i], c == 31 ? 0.0f : inputs[c][i]) << "output " << c << " frame " << i;
    }

    // The accumulating call adds the inputs.
    for (auto& o : outputs) std::fill(o.begin(), o.end(), 1.0f);
    // The inputs still hold the last block, and the null input 31 must leave its output at 1.
    host.effect()->process(host.effect(), in.data(), out.data(), s.block);
    EXPECT_EQ(outputs[4][0], 1.0f + inputs[4][0]);
    EXPECT_EQ(outputs[31][0], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(RatesAndBlocks, BrovantaPlay,
                         testing::Values(Setting{44100, 64}, Setting{44100, 450}, Setting{48000, 128},
                                         Setting{48000, 1024}, Setting{96000, 256}, Setting{96000, 333}),
                         [](const testing::TestParamInfo<Setting>& info) {
                             // Test names allow no dot, hence the cast: 44100 and 64 give
                             // "44100Hz_64".
                             return std::to_string(static_cast<int>(info.param.rate)) + "Hz_" +
                                    std::to_string(info.param.block);
                         });

// Runs once without a parameter, so GetParam must not be called here.
TEST_F(BrovantaPlay, SampleRateChangesBetweenBlocks) {
    PluginHost host(kBrovanta, HostSettings{44100, 512});
    host.resume();
    std::vector<float> buffer(512);
    // All 32 outputs share one buffer, which works only because each is expected to be silent.
    std::vector<float*> out(32, buffer.data());
    std::vector<float*> in(32, nullptr);
    EventList events;
    std::vector<uint8_t> noteOn = {0x90, 64, 90};
    events.add(noteOn, 0);
    host.processEvents(events.list());
    host.processBlock(in.data(), out.data(), 512);
    for (const double rate : {48000.0, 96000.0, 22050.0}) {
        host.setSampleRate(rate);
        // The 2.0 shows both a frame skipped among the first 300 and a write past them.
        std::fill(buffer.begin(), buffer.end(), 2.0f);
        host.processBlock(in.data(), out.data(), 300);
        for (int i = 0; i < 300; ++i) ASSERT_EQ(buffer[i], 0.0f) << rate;
        EXPECT_EQ(buffer[300], 2.0f) << "nothing beyond the block is written";
    }
}

TEST_F(BrovantaPlay, TheCommandLineHostRendersNotesToSilence) {
    testing_support::TempDir dir;
    const std::string wave = dir.file("notes.wav");
    const std::string command = std::string("'") + kVsthost + "' '" + kBrovanta +
                                "' --notes 60:0:0.25,64:0.1:0.3 --rate 48000 --block 450 --length 0.5 --out '" +
                                wave + "' >'" + dir.file("out.txt") + "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const WaveData data = readWave(wave);
    ASSERT_EQ(data.channels.size(), 2u) << "the master bus of the plug-in's 16 output pairs";
    // 0.5 s at 48000 Hz is 24000 frames, not a multiple of 450, so the length must not be rounded
    // up to whole blocks.
    ASSERT_EQ(data.channels[0].size(), 24000u);
    for (const auto& channel : data.channels)
        for (float value : channel) ASSERT_EQ(value, 0.0f) << "an empty library plays nothing";
}

}  // namespace
