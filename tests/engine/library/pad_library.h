#pragma once
// A library folder of one pad for the streaming tests: one instrument of one sample whose wave
// never repeats, so that a skipped or held frame shows (two slow sines on each channel, a
// little apart); its root key is 60, its keys reach the whole keyboard unless a narrower
// range is given (as its file name writes it: 'C-0'-'C-7' for keys 0 to 84).
#include "engine/host_interface/sampler_fixture.h"
#include "engine/rendering/std_res.h"
#include "engine/voices/paced_host.h"
#include "support/pcm_wave.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace pad_library {

inline double PadValue(int64_t frame, int32_t channel) {
    const double t = static_cast<double>(frame);
    return 0.45 * std::sin(0.0301 * t + channel) + 0.3 * std::sin(0.00523 * t + 1e-9 * t * t);
}

struct PadLibrary {
    static constexpr int32_t kRootKey = 60;

    explicit PadLibrary(const testing_support::PcmWave& wave, const std::string& keys = "'C-0'-'G-10'") {
        const std::filesystem::path folder = dir.path() / "Lib" / "A.grp" / "00.i";
        std::filesystem::create_directories(folder);
        file = folder / ("Pad," + keys + ",0-127,'C-5'.wav");
        EXPECT_TRUE(testing_support::WritePcmWave(file.string(), wave, PadValue));
    }
    // A fresh instance made with paced_host::Callback, prepared for the pace and listing the
    // library (cubic interpolation).
    void List(vSampler& sampler, const paced_host::HostPace& pace, int32_t block) const {
        paced_host::Prepare(sampler, pace, block);
        sampler.resampler->SetMode(2);
        std::strcpy(sampler.pathBlock.path, (dir.path() / "Lib").string().c_str());
        sampler.LoadStartupPath();
    }

    sampler_testing::ScopedConfigHome home;
    testing_support::TempDir dir;
    std::filesystem::path file;
};

}  // namespace pad_library
