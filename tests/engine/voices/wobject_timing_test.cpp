/*
 * Checks how vSampler turns a tick length in samples and a sample rate into its timing fields. The
 * table tests write both inputs into a fresh sampler, call RecalcTiming and compare what it
 * derived, so the inputs must be set before the call. The last test reads what construction alone
 * leaves behind.
 */
#include "engine/host_interface/tolvsampler.h"

#include <gtest/gtest.h>

namespace {

TEST(TickTiming, FollowsTheTickLengthAndTheSampleRate) {
    struct Case {
        int32_t tickLength, sampleRate;
        double tickSeconds;
        int32_t samplesPerTick;
    };
    // With a zero input or a negative tick length the tick is 0.002 s: 44100 * 0.002 = 88.2
    // truncates to 88, and 100 * 0.002 = 0.2 is raised to 1.
    const Case cases[] = {
        {128, 44100, 128.0 / 44100, 128},
        {128, 48000, 128.0 / 48000, 127},  // 48000 * (128 / 48000) falls just short of 128
        {256, 96000, 256.0 / 96000, 255},
        {0, 44100, 0.002, 88},
        {-64, 44100, 0.002, 88},   // a broken settings record counts as no tick length
        {128, 0, 0.002, 1},        // no sample rate: still a whole sample per tick
        {0, 100, 0.002, 1},
    };
    for (const Case& c : cases) {
        vSampler sampler;
        sampler.hardSet.tickLength = c.tickLength;
        sampler.sampleRate = c.sampleRate;
        // The counters start nonzero so that the zero checks below prove the reset.
        sampler.tickCounters[0] = 5;
        sampler.tickCounters[1] = 6;
        sampler.tickCounters[2] = 7;
        sampler.RecalcTiming();
        SCOPED_TRACE(testing::Message() << c.tickLength << " samples at " << c.sampleRate << " Hz");
        EXPECT_DOUBLE_EQ(sampler.tickSeconds, c.tickSeconds);
        EXPECT_EQ(sampler.samplesPerTick, c.samplesPerTick);
        EXPECT_FLOAT_EQ(sampler.tickFactor, static_cast<float>(0.15 / c.tickSeconds));
        EXPECT_EQ(sampler.tickCounters[0], 0);
        EXPECT_EQ(sampler.tickCounters[1], 0);
        EXPECT_EQ(sampler.tickCounters[2], 0);
    }
}

TEST(TickTiming, TickLengthsFarOutOfRangeGiveATickASecond) {
    // The tick is capped at one second, so samplesPerTick equals the sample rate. 96000 / 96000
    // meets the cap exactly and 96001 / 96000 lies just past it.
    const struct {
        int32_t tickLength, sampleRate, samplesPerTick;
    } cases[] = {{100000000, 44100, 44100}, {2147483647, 44100, 44100}, {2147483647, 2147483647, 2147483647},
                 {96000, 96000, 96000}, {96001, 96000, 96000}};
    for (const auto& c : cases) {
        vSampler sampler;
        sampler.hardSet.tickLength = c.tickLength;
        sampler.sampleRate = c.sampleRate;
        sampler.RecalcTiming();
        SCOPED_TRACE(testing::Message() << c.tickLength << " samples at " << c.sampleRate << " Hz");
        EXPECT_DOUBLE_EQ(sampler.tickSeconds, 1.0);
        EXPECT_EQ(sampler.samplesPerTick, c.samplesPerTick);
        EXPECT_FLOAT_EQ(sampler.tickFactor, 0.15f);
    }
}

TEST(TickTiming, FreshConfigurationDefaults) {
    vSampler sampler;
    EXPECT_EQ(sampler.hardSet.tickLength, 128);
    EXPECT_EQ(sampler.sampleRate, 44100);
    EXPECT_EQ(sampler.tempo, 200);
    // Tempo 200 gives 60 / 200 = 0.3 s per beat, and a 32nd of that is 0.009375 s.
    EXPECT_FLOAT_EQ(sampler.beatSeconds, 0.3f);
    EXPECT_FLOAT_EQ(sampler.beat32Seconds, 0.009375f);
    // Construction has run the first timing calculation.
    EXPECT_FLOAT_EQ(sampler.tickFactor, static_cast<float>(0.15 / (128.0 / 44100)));
}

}  // namespace
