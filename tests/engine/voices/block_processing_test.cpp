// Block processing: ticks at fixed spacing whatever the host's block sizes, the tempo
// from the host, pass-through while nothing sounds, and the output stage.
#include "note_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using namespace note_testing;

// Counts engine ticks through a channel gain ramp that rises by one per tick.
struct TickCounter {
    // The target of 1e9 is far out of reach, so the ramp does not finish while a test counts.
    // Ticks() subtracts 1, so the channel must still stand at its starting gain of 1 when the
    // counter is attached; attach it before rendering the blocks to be counted.
    explicit TickCounter(vWChanel& channel) : channel(channel) { channel.SetGainRamp(1e9f, 1.0f); }
    int32_t Ticks() const { return static_cast<int32_t>(channel.gain - 1.0f); }
    vWChanel& channel;
};

struct Blocks : testing::Test {
    PlayingSampler play;
    vSampler& sampler = play.sampler;

    // One voice sounding for the whole test.
    void Sound() {
        // 400000 frames outlast the longest render in these tests, 4410 + 132300 frames, so a
        // voice that stops was ended by its release and not by the end of the sample.
        play.AddSine({.frames = 400000});
        play.Send(std::vector<Midi>{NoteOn(60)});
    }
};

TEST_F(Blocks, TickLengthFollowsTheRateAndIsNeverZero) {
    // The tick length equals the sample count in the first row, but 48000 Hz gives 127. A length
    // of 0 gives 88 samples, about 2 ms at 44100 Hz, and the last two rows end at the floor of one
    // sample.
    const struct {
        int32_t rate, tickLength, samples;
    } cases[] = {{44100, 128, 128}, {48000, 128, 127}, {44100, 0, 88}, {8000, 1, 1}, {1, 128, 1}};
    for (const auto& c : cases) {
        sampler.sampleRate = c.rate;
        sampler.hardSet.tickLength = c.tickLength;
        // The rate and tick length are written directly to their fields, so samplesPerTick keeps
        // the previous row's value until this call.
        sampler.RecalcTiming();
        EXPECT_EQ(sampler.samplesPerTick, c.samples) << c.rate << " " << c.tickLength;
        EXPECT_GE(sampler.samplesPerTick, 1);
    }
}

TEST_F(Blocks, AFarTooLongTickLengthStillEndsReleasedNotes) {
    // Taken literally, 100000000 samples last about 2268 s at 44100 Hz, so no tick would fall in
    // the 3.1 s rendered here and the release could not advance by ticks.
    sampler.hardSet.tickLength = 100000000;
    sampler.RecalcTiming();
    Sound();
    play.RenderFor(4410, 441);
    play.Send(std::vector<Midi>{NoteOff(60)});
    play.RenderFor(3 * 44100, 441);
    EXPECT_EQ(play.SoundingVoices(), 0);
}

TEST_F(Blocks, TicksFallEveryTickLengthAcrossBlocks) {
    Sound();
    ASSERT_EQ(sampler.samplesPerTick, 128);
    TickCounter ticks(sampler.channels.data[3]);
    play.Render(64);
    EXPECT_EQ(ticks.Ticks(), 0);
    // Slot 0 carries the samples since the last tick from block to block. It goes to 64, back to 0
    // on the tick, then to 100, which leaves 28 samples before the next tick.
    EXPECT_EQ(sampler.tickCounters[0], 64);
    play.Render(64);
    EXPECT_EQ(ticks.Ticks(), 1) << "the tick falls after the 64th sample of the second block";
    EXPECT_EQ(sampler.tickCounters[0], 0);

    play.Render(100);
    ASSERT_EQ(sampler.tickCounters[0], 100);
    play.Render(300);
    EXPECT_EQ(ticks.Ticks(), 4) << "slices of 28, 128, 128 and 16 with a tick after each of the first three";
    EXPECT_EQ(sampler.tickCounters[0], 16);
    EXPECT_EQ(sampler.tickCounters[1], 284) << "the last slice starts at 284";
    EXPECT_EQ(sampler.tickCounters[2], 16);
}

TEST_F(Blocks, AHostBlockLongerThanTheResumedSizeIsProcessedInPieces) {
    PlayingSampler small(44100.0f, 64);
    small.AddSine({.frames = 400000});
    small.Send(std::vector<Midi>{NoteOn(60)});
    TickCounter ticks(small.sampler.channels.data[3]);
    small.Render(1000);
    EXPECT_EQ(ticks.Ticks(), 1000 / 128);
    EXPECT_EQ(small.sampler.tickCounters[0], 1000 % 128);
    // A sine may cross zero at one of these samples, so three neighbours are added up. They lie
    // far beyond the first 64 frames, the block size the sampler was resumed with.
    EXPECT_GT(std::fabs(small.left[990]) + std::fabs(small.left[991]) + std::fabs(small.left[992]), 0.0f)
        << "the end of the block carries sound";
}

TEST_F(Blocks, TempoComesFromTheHostAndZeroMeans180) {
    // The host callback is a plain function pointer, so the lambda cannot capture; the tempo
    // reaches it through a static. The time info is static too, because its address is returned
    // and read after the callback ends.
    static double hostTempo;
    static VstTimeInfo info;
    auto host = [](AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) -> VstIntPtr {
        if (opcode == audioMasterVersion) return 2400;
        if (opcode != audioMasterGetTime) return 0;
        info = {};
        info.tempo = hostTempo;
        info.flags = kVstTempoValid;
        return reinterpret_cast<VstIntPtr>(&info);
    };
    vSampler hosted(host);
    hosted.resume();
    const struct {
        // The stored tempo is a whole number and the beat lengths follow the stored one: 120.7
        // becomes 120, so a beat is 0.5 s and a thirty-second of it 0.015625 s.
        double tempo;
        int32_t stored;
    } cases[] = {{120.7, 120}, {0.0, 180}, {95.0, 95}};
    for (const auto& c : cases) {
        hostTempo = c.tempo;
        // Even a null event list marks the coming block as one with events, and that makes it ask
        // the host for the tempo.
        hosted.processEvents(nullptr);
        float out[32] = {};
        float* outputs[32];
        // All 32 outputs share one buffer, since only the timing fields are checked and not the
        // sound.
        for (float*& o : outputs) o = out;
        hosted.processReplacing(nullptr, outputs, 1);
        EXPECT_EQ(hosted.tempo, c.stored);
        EXPECT_FLOAT_EQ(hosted.beatSeconds, 60.0f / c.stored);
        EXPECT_FLOAT_EQ(hosted.beat32Seconds, 60.0f / c.stored / 32.0f);
        EXPECT_FLOAT_EQ(hosted.tempoBeatSeconds.load(), 60.0f / c.stored) << "kept for the editor's display";
    }
    hostTempo = 60.0;
    float out[32] = {};
    float* outputs[32];
    for (float*& o : outputs) o = out;
    hosted.processReplacing(nullptr, outputs, 1);
    EXPECT_EQ(hosted.tempo, 95) << "a block without events does not ask";
}

TEST_F(Blocks, WithNothingPlayingTheInputsPassThrough) {
    constexpr int32_t n = 96;
    std::vector<std::vector<float>> inputs(32, std::vector<float>(n, 0.0f));
    // Rising values 1 to 96 make a shifted or repeated sample show up, which a constant would
    // hide.
    for (int32_t i = 0; i < n; ++i) inputs[5][i] = static_cast<float>(i + 1);
    inputs[7][n - 1] = 0.25f;  // a single sample late in the block is real audio too
    std::vector<float*> in;
    for (auto& b : inputs) in.push_back(b.data());
    in[9] = nullptr;  // a missing input is silent

    // The outputs start at 3, so a channel that is skipped instead of written, such as the one
    // without an input, fails the comparison.
    std::vector<std::vector<float>> outputs(32, std::vector<float>(n, 3.0f));
    std::vector<float*> out;
    for (auto& b : outputs) out.push_back(b.data());
    sampler.processReplacing(in.data(), out.data(), n);
    for (int32_t c = 0; c < 32; ++c)
        for (int32_t i = 0; i < n; ++i) ASSERT_EQ(outputs[c][i], c == 9 ? 0.0f : inputs[c][i]) << c << " " << i;

    // The outputs still hold the copied inputs, so adding doubles them: sample 10 of channel 5 is
    // 11 + 11 = 22. The missing input adds nothing.
    sampler.process(in.data(), out.data(), n);
    EXPECT_EQ(outputs[5][10], 22.0f) << "the accumulating call adds";
    EXPECT_EQ(outputs[7][n - 1], 0.5f);
    EXPECT_EQ(outputs[9][3], 0.0f);
}

TEST_F(Blocks, InputsMixWithVoicesAndEveryOutputSampleIsWritten) {
    Sound();
    constexpr int32_t n = 256;
    std::vector<float> input(n, 0.0f);
    // Sample 200 lies in the second slice of 128, so it lands correctly only if the input is read
    // at the slice's offset in the block.
    input[200] = 0.75f;
    std::vector<float*> in(32, nullptr);
    in[12] = input.data();
    // NaN survives any addition, so an output sample that is added to without first being written
    // fails the isfinite check below.
    std::vector<std::vector<float>> outputs(32, std::vector<float>(n, std::nanf("")));
    std::vector<float*> out;
    for (auto& b : outputs) out.push_back(b.data());
    sampler.processReplacing(in.data(), out.data(), n);
    EXPECT_EQ(outputs[12][200], 0.75f);
    EXPECT_EQ(outputs[12][199], 0.0f);
    for (int32_t c = 0; c < 32; ++c)
        for (float value : outputs[c]) ASSERT_TRUE(std::isfinite(value)) << c;
    float level = 0.0f;
    for (float value : outputs[0]) level = std::max(level, std::fabs(value));
    EXPECT_GT(level, 0.01f) << "the voice sounds on pair 0";
}

}  // namespace
