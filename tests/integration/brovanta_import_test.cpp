// brovanta.so with the converter library beside it: a bank whose start-up path names a
// tracker module, loaded by the command-line host, fills the library from the module and
// plays its sample.
#include "audio_checks.h"
#include "brovanta_session.h"
#include "wave_reader.h"

#include "support/foreign_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#ifdef BROVANTA_MODULE

namespace {

using namespace integration;

class BrovantaImport : public BrovantaSession {};

TEST_F(BrovantaImport, AStartUpPathNamingAModulePlaysItsSample) {
    // A looped square wave: 8363 frames per second at key 60.
    std::vector<int8_t> square(256);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 16) % 2 ? 90 : -90;
    const std::string module = dir.file("tune.mod");
    testing_support::WriteFile(module, testing_support::MakeModFile({{"square", square, 64, 0, 256}}));
    const std::string bank = dir.file("bank.chunk");
    ToolRun made = Run(STARTUP_BANK_MAKER, {bank, module});
    ASSERT_EQ(made.status, 0) << made.err;

    const std::string out = dir.file("out.wav");
    const ToolRun played = Run(kVsthost, {kBrovanta, "--load-chunk", bank, "--chunk", "bank", "--notes", "60:0:0.5",
                                          "--length", "0.6", "--channels", "2", "--out", out});
    ASSERT_EQ(played.status, 0) << played.err;
    const WaveData wave = readWave(out);
    ASSERT_EQ(wave.channels.size(), 2u);
    const std::vector<float>& left = wave.channels[0];
    EXPECT_TRUE(allFinite(left));
    EXPECT_GT(peak(left), 0.05f);
    // The square's period is 32 frames at 8363 Hz.
    const size_t from = wave.sampleRate / 10;
    EXPECT_NEAR(measureFrequency(left, from, from + wave.sampleRate / 4, wave.sampleRate), 8363.0 / 32, 8.0);
}

}  // namespace

#endif
