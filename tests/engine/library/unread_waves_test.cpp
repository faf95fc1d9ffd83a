// The waves of a library folder whose files another program took away, emptied, overwrote with
// noise or that the disk cannot give after the listing: the notes on them play silent, and the
// host's error text (effGetErrorText) names each with the file as the library stores it and why
// (the system's reason, "empty", "not a wave"), as many as the host's text holds and then how
// many more; a wave that read whole is not named, nor is one no note asked for.
#include "engine/library/lib_joiner.h"
#include "engine/voices/paced_host.h"
#include "storage/files/read_fault.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"
#include "engine/host_interface/sampler_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
// Its own names: the folder's tests are built in batches.
namespace unread_waves {

namespace fs = std::filesystem;
using testing_support::PcmFormat;
using testing_support::PcmWave;

constexpr int32_t kBlock = 512;

// A library of one instrument whose waves each sound on their own octave: wave n on keys 12 n
// to 12 n + 11.
struct OctaveWaves {
    explicit OctaveWaves(int32_t count) {
        const fs::path folder = dir.path() / "Lib" / "a.grp" / "00.i";
        fs::create_directories(folder);
        for (int32_t n = 1; n <= count; ++n) {
            const std::string octave = std::to_string(n);
            files.push_back(folder /
                            ("Wave" + octave + ",'C-" + octave + "'-'B-" + octave + "',0-127,'C-" + octave + "'.wav"));
            EXPECT_TRUE(testing_support::WritePcmWave(
                files.back().string(), {.rate = 44100, .channels = 1, .format = PcmFormat::kInt16, .frames = 200000},
                [](int64_t frame, int32_t) { return 0.3 * std::sin(0.02 * static_cast<double>(frame)); }));
        }
    }
    // The file as the library stores it: from the library's folder, in lower case.
    std::string Stored(int32_t n) const {
        std::string name = "a.grp\\00.i\\" + files[static_cast<size_t>(n - 1)].filename().string();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name;
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    std::vector<fs::path> files;
};

// The instance lists the library, `changed` runs, and an offline host plays the root of each
// wave given; then the host's error text, or "" when the plug-in says none.
std::string ErrorTextAfterPlaying(const OctaveWaves& lib, const std::vector<int32_t>& played,
                                  const std::function<void()>& changed) {
    vSampler sampler(&paced_host::Callback);
    const paced_host::HostPace offline{.level = kVstProcessLevelOffline};
    paced_host::Prepare(sampler, offline, kBlock);
    std::strcpy(sampler.pathBlock.path, (lib.dir.path() / "Lib").string().c_str());
    sampler.LoadStartupPath();
    changed();
    paced_host::Play(sampler, offline, kBlock, 8 * kBlock, [&](int64_t first, vsthost::EventList& events) {
        if (first != 0) return;
        for (const int32_t n : played) events.add({0x90, static_cast<uint8_t>(12 * n), 100}, 0);
    });
    GetLibJoiner()->WaitForWorker();
    char text[AudioEffectX::kErrorTextBytes] = {};
    AEffect* effect = sampler.getAeffect();
    if (effect->dispatcher(effect, effGetErrorText, 0, 0, text, 0.0f) == 0) return "";
    return text;
}

TEST(UnreadWaves, TheHostsErrorTextNamesEachWaveItsReadsCouldNotReadAndWhy) {
    const struct {
        const char* what;
        std::function<void(const fs::path&, std::optional<ReadFault>&)> change;
        std::string reason;
    } cases[] = {
        {"taken away", [](const fs::path& file, auto&) { fs::remove(file); }, std::strerror(ENOENT)},
        {"emptied", [](const fs::path& file, auto&) { fs::resize_file(file, 0); }, "empty"},
        {"noise written over it",
         [](const fs::path& file, auto&) {
             std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(30, '\x5a');
         },
         "not a wave"},
        {"the disk fails in its first block",
         [](const fs::path& file, auto& fault) { fault.emplace(file.filename().string(), 100, EIO); },
         std::strerror(EIO)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const OctaveWaves lib(3);
        std::optional<ReadFault> fault;
        // Wave 1 changes; wave 2 reads whole; wave 3 is not played.
        const std::string text =
            ErrorTextAfterPlaying(lib, {1, 2}, [&] { c.change(lib.files[0], fault); });
        EXPECT_EQ(text, "Problem reading waves:\n" + lib.Stored(1) + ": " + c.reason);
        if (fault) {
            EXPECT_GT(fault->Hits(), 0);
        }
    }
    // Only what was asked for is looked at.
    const OctaveWaves lib(2);
    EXPECT_EQ(ErrorTextAfterPlaying(lib, {2}, [&] { fs::resize_file(lib.files[0], 0); }), "");
}

// More than the host's text holds: the lines that fit, then how many more.
TEST(UnreadWaves, WhatTheHostsTextDoesNotHoldIsCounted) {
    constexpr int32_t kWaves = 9;
    const OctaveWaves lib(kWaves);
    std::vector<int32_t> all;
    for (int32_t n = 1; n <= kWaves; ++n) all.push_back(n);
    const std::string text = ErrorTextAfterPlaying(lib, all, [&] {
        for (const fs::path& file : lib.files) fs::resize_file(file, 0);
    });
    ASSERT_LT(text.size(), AudioEffectX::kErrorTextBytes);
    int32_t named = 0;
    for (int32_t n = 1; n <= kWaves; ++n) named += text.find(lib.Stored(n) + ": empty") != std::string::npos;
    EXPECT_GT(named, 0);
    EXPECT_TRUE(text.ends_with("\n... and " + std::to_string(kWaves - named) + " more")) << text;
}

}  // namespace unread_waves
}  // namespace
