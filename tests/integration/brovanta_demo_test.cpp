// The main job: the demo bank and phrase from the generator, played by the command-line
// host through brovanta.so into a WAVE file that is heard.
#include "audio_checks.h"
#include "brovanta_session.h"
#include "wave_reader.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using namespace integration;
using testing::HasSubstr;

// The phrase: five bars at 110 beats per minute, the last of them half a bar; the host
// adds one second of tail after the last event.
constexpr double kPhraseSeconds = (4 * 4 + 2) * 60.0 / 110.0 + 1.0;

double Rms(const std::vector<float>& samples, size_t begin, size_t end) {
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

class BrovantaDemo : public BrovantaSession, public testing::WithParamInterface<int> {};

TEST_P(BrovantaDemo, ThePhraseSoundsThroughThePlugin) {
    const int rate = GetParam();
    const std::string wave = dir.file("demo.wav");
    const ToolRun run = Run(kVsthost, {kBrovanta, "--rate", std::to_string(rate), "--load-chunk", DemoBankFile(),
                                       "--chunk", "bank", "--midi", DemoPhraseFile(), "--channels", "2", "--out",
                                       wave, "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Rendered:"));

    const WaveData data = readWave(wave);
    ASSERT_EQ(data.channels.size(), 2u);
    EXPECT_EQ(data.sampleRate, static_cast<uint32_t>(rate));
    const auto frames = data.channels[0].size();
    EXPECT_NEAR(static_cast<double>(frames) / rate, kPhraseSeconds, 0.05);
    for (const auto& channel : data.channels) {
        EXPECT_TRUE(allFinite(channel));
        EXPECT_LT(peak(channel), 1.0f) << "no clipping";
        EXPECT_GT(peak(channel), 0.3f);
        // Every second of the phrase sounds: pad, pluck and drums all the way.
        for (size_t second = 0; second + 2 < frames / static_cast<size_t>(rate); ++second)
            EXPECT_GT(Rms(channel, second * rate, (second + 1) * rate), 0.03) << "second " << second;
    }
    EXPECT_NE(data.channels[0], data.channels[1]) << "the keys spread the voices across the pair";
}

INSTANTIATE_TEST_SUITE_P(Rates, BrovantaDemo, testing::Values(44100, 48000),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Hz"; });

TEST_F(BrovantaSession, TheGeneratorMakesTheSameDemoEveryTime) {
    const std::vector<uint8_t> first = DemoBank();
    testing_support::TempDir other;
    const ToolRun run = Run(kDemoGenerator, {other.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(vsthost::readBinaryFile(other.file("demo_bank.chunk")), first);
    EXPECT_EQ(vsthost::readBinaryFile(other.file("demo.mid")), vsthost::readBinaryFile(DemoPhraseFile()));
    EXPECT_EQ(Run(kDemoGenerator, {}).status, 2);
}

}  // namespace
