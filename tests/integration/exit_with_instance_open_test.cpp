// Hosts that end their process with the plug-in open, as a script does that quits after an
// export or a host that skips its close: exit() from the main thread with the audio thread
// stopped or still calling, 0 to 40 blocks after a chord on a large sample read cold, so that
// the process ends at any moment of the sample's stream, at every answer to the process-level
// question. Each ends with the status it gave exit() (no signal, no sanitizer's report) and
// none hangs; so does a host that closes the instance and unloads the module first.
#include "brovanta_session.h"
#include "platform/vst/aeffectx.h"
#include "support/bounded_run.h"
#include "support/pcm_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace integration;

using ExitWithInstanceOpen = BrovantaSession;

// The library's pad file, the one WAVE file of the bank's first instrument.
std::filesystem::path PadFile(const std::filesystem::path& library) {
    for (const auto& entry : std::filesystem::directory_iterator(library / "a.grp/00.i"))
        if (entry.path().extension() == ".wav") return entry.path();
    return {};
}

TEST_F(ExitWithInstanceOpen, TheProcessEndsWithItsOwnStatusWhateverTheWorkerAndTheAudioThreadAreDoing) {
    // Five minutes of 16-bit stereo (53 MB): its stream is still being read when the host quits.
    const std::string wave = dir.file("long.wav");
    const testing_support::PcmWave format{.rate = 44100, .channels = 2, .format = testing_support::PcmFormat::kInt16,
                                          .frames = 300 * 44100};
    ASSERT_TRUE(testing_support::WritePcmWave(wave, format, [](int64_t frame, int32_t channel) {
        return 0.5 * std::sin(0.0301 * static_cast<double>(frame) + channel);
    }));
    const ToolRun made = Run(kDemoGenerator, {dir.file("demo"), wave});
    ASSERT_EQ(made.status, 0) << made.err;
    std::filesystem::remove(wave);
    const std::string bank = dir.file("demo/demo_bank.chunk");
    const std::string pad = PadFile(dir.path() / "demo/library").string();
    ASSERT_FALSE(pad.empty());

    // The audio thread stopped or still calling, 0 to 40 blocks after the chord; and a host that
    // closes the instance and unloads the module first.
    const struct {
        const char* mode;
        std::vector<int> blocks;
    } hosts[] = {{"stopped", {0, 8, 40}}, {"running", {0, 8, 40}}, {"closed", {8}}};
    int runs = 0, failures = 0;
    for (const auto& [mode, blockCounts] : hosts) {
        for (const int level : {kVstProcessLevelUnknown, kVstProcessLevelRealtime, kVstProcessLevelOffline}) {
            for (const int blocks : blockCounts) {
                const testing_support::BoundedRun run = testing_support::RunBounded(
                    kExitHost, {kBrovanta, bank, pad, std::to_string(level), std::to_string(blocks), mode},
                    dir.path().string());
                ++runs;
                if (run.ended && run.status == 0) continue;
                ++failures;
                ADD_FAILURE() << mode << ", answer " << level << ", exit " << blocks
                              << " blocks after the chord: "
                              << (run.ended ? "status " + std::to_string(run.status) : std::string("hung")) << "\n"
                              << run.err.substr(0, 2000);
            }
        }
    }
    EXPECT_EQ(failures, 0) << "of " << runs << " runs";
}

}  // namespace
