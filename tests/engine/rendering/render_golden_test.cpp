// Golden renders: a few configurations of kernel, channels, loop and filter rendered from
// a fixed sample and compared with stored results at 1e-5, so that a change of the sound
// does not pass unnoticed. When the sound is meant to change, regenerate them on purpose:
//   BROVANTA_UPDATE_GOLDEN=1 test_engine --gtest_filter='RenderGolden*'
// writes tests/engine/golden/<name>.f32 (little-endian floats: the left output, then the
// right) in the source tree; review and commit them with the change.
#include "render_fixture.h"

#include "engine/rendering/filters.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

using render_testing::RenderFixture;
using render_testing::StepOf;

constexpr int32_t kGoldenFrames = 600;
constexpr int32_t kSlice = 128;
constexpr int32_t kGoldenSlices = 8;
constexpr float kTolerance = 1e-5f;
constexpr double kStep = 1.37;  // frames per output sample

struct GoldenCase {
    const char* name;
    int32_t kernel;      // resampler mode
    int32_t channels;
    int32_t loopType;
    int32_t sustain;     // released after the fourth slice
    int32_t filterKind;  // -1 none
};

constexpr GoldenCase kCases[] = {
    {"nearest_forward", 0, 1, 1, 0, -1},  {"linear_forward", 1, 1, 1, 0, -1},
    {"cubic_forward", 2, 1, 1, 0, -1},    {"sinc_forward", 3, 1, 1, 0, -1},
    {"cubic_one_shot", 2, 1, 0, 0, -1},   {"cubic_ping_pong", 2, 2, 2, 0, -1},
    {"cubic_cross_fade", 2, 1, 3, 0, -1}, {"cubic_sustain_release", 2, 1, 1, 1, -1},
    {"cubic_2pole", 2, 2, 1, 0, 0},       {"cubic_moogvar2", 2, 2, 1, 0, 1},
};

// A fixed sound: two partials and a slow ramp, different per channel.
float GoldenSignal(int32_t channel, int32_t i) {
    const double t = static_cast<double>(i);
    return static_cast<float>(0.6 * std::sin(2.0 * std::numbers::pi * t / 37.0 + channel) +
                              0.3 * std::sin(2.0 * std::numbers::pi * t / 7.3) + 0.1 * (t / kGoldenFrames - 0.5));
}

std::filesystem::path GoldenFile(const char* name) {
    return std::filesystem::path(BROVANTA_GOLDEN_DIR) / (std::string(name) + ".f32");
}

std::vector<float> ReadFloats(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<float> values;
    uint8_t bytes[4];
    while (in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) {
        const uint32_t bits = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
        float value;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    return values;
}

void WriteFloats(const std::filesystem::path& path, const std::vector<float>& values) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    for (float value : values) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        const uint8_t bytes[4] = {static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                                  static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
}

using RenderGolden = RenderFixture;

TEST_F(RenderGolden, ConfigurationsSoundAsStored) {
    const bool update = std::getenv("BROVANTA_UPDATE_GOLDEN") != nullptr;
    for (const GoldenCase& c : kCases) {
        SCOPED_TRACE(c.name);
        SetKernel(c.kernel);
        MakeSample(kGoldenFrames, c.channels, GoldenSignal);
        SetZone(0, c.loopType, 0, 200, 500, c.sustain, -1, 1);
        WInst& v = StartVoice(StepOf(kStep));
        v.leftGainNow = 0.0f;  // the gain slews in
        if (c.filterKind >= 0) {
            v.SetFilterKind(c.filterKind);
            v.SetCutoff(0.45f);
            v.SetResonance(0.7f);
            v.filterCoefficients(&v);
        }
        std::vector<float> left;
        std::vector<float> right;
        for (int32_t slice = 0; slice < kGoldenSlices; ++slice) {
            if (slice == kGoldenSlices / 2) v.flags |= vWObject::kReleased;
            std::vector<float> r;
            const std::vector<float> l = Render(kSlice, r);
            left.insert(left.end(), l.begin(), l.end());
            right.insert(right.end(), r.begin(), r.end());
        }
        if (!v.free) v.channel->EndVoice(&v);
        std::vector<float> rendered = left;
        rendered.insert(rendered.end(), right.begin(), right.end());

        if (update) {
            WriteFloats(GoldenFile(c.name), rendered);
            continue;
        }
        const std::vector<float> stored = ReadFloats(GoldenFile(c.name));
        ASSERT_EQ(stored.size(), rendered.size()) << "no stored render of that length at " << GoldenFile(c.name);
        for (size_t i = 0; i < stored.size(); ++i)
            ASSERT_NEAR(rendered[i], stored[i], kTolerance) << (i < left.size() ? "left " : "right ") << i % left.size();
    }
}

}  // namespace
