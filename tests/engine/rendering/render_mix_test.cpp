// What the renderer does around reading: pitch, start delay, gains and their slew,
// curves, channel layouts and the output pair.
#include "render_fixture.h"

#include "engine/rendering/filters.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "instruments/model/instr.h"
#include "instruments/model/instr_profile.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using render_testing::kUnitStep;
using render_testing::RenderFixture;

// The sign tells the channels apart: the left data is 1, the right data -1, and a mono sample has
// just the 1.
float One(int32_t channel, int32_t) { return channel == 0 ? 1.0f : -1.0f; }

// The lower limit is 64 units, or 128 semitones, so -1000 gives the same step as -64 would. Not a
// number lands on that limit too, which keeps the voice moving forward.
TEST(ModulateIncrement, OneUnitIsTwoSemitonesAndTheDropStopsAt128Semitones) {
    struct Case {
        float pitch;
        uint64_t expected;
    } cases[] = {
        {0.0f, kUnitStep},
        {1.0f, 4820937788u},   // 2^(2/12) * 2^32, truncated
        {-1000.0f, 2642245u},  // 2^(-128/12) * 2^32
        {std::numeric_limits<float>::quiet_NaN(), 2642245u},
    };
    for (const Case& c : cases) EXPECT_EQ(ModulateIncrement(c.pitch, kUnitStep), c.expected) << c.pitch;
    EXPECT_EQ(ModulateIncrement(-0.5f, 2 * kUnitStep), 8107818609u) << "one semitone below 2.0";
    // An infinite pitch must still give a finite step: above 2^20 frames per output sample, yet
    // with the top bit of the 64-bit value clear.
    const uint64_t huge = ModulateIncrement(std::numeric_limits<float>::infinity(), kUnitStep);
    EXPECT_GT(huge, kUnitStep << 20);
    EXPECT_LT(huge, uint64_t{1} << 63);
}

using RenderMix = RenderFixture;

// A sine of 441 Hz at 44100 Hz in a seamless forward loop of 43 periods.
void MakeSine(RenderFixture& f) {
    f.MakeSample(4500, 1, [](int32_t, int32_t i) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 100.0)); });
    // Loop start and end both lie on whole periods, 4300 frames apart, so the sine continues in
    // phase at the seam and a short sample lasts for any length of render.
    f.SetZone(0, 1, 0, 100, 4400);
}

// Rising zero crossings per second of one second of output.
double Frequency(RenderFixture& f) {
    // A second is 44100 samples, more than the 32768 a buffer holds, so it is rendered in two
    // halves. They are joined before counting so that a crossing at the border is not lost.
    std::vector<float> out = f.Render(22050);
    const std::vector<float> second = f.Render(22050);
    out.insert(out.end(), second.begin(), second.end());
    int32_t crossings = 0;
    for (size_t i = 1; i < out.size(); ++i) crossings += out[i - 1] < 0.0f && out[i] >= 0.0f;
    return crossings;
}

// From 441 Hz the cases expect about 495.0 Hz for two semitones up, 392.9 Hz for two down and
// 467.2 Hz for one up. Crossings are whole numbers, hence the tolerance of 1.5.
TEST_F(RenderMix, PitchOffsetsFromEverySourceMoveTheFrequencyByTwoSemitonesPerUnit) {
    MakeSine(*this);
    struct Case {
        const char* source;
        float WInst::*voiceField;
        float value;
        double semitones;
    } cases[] = {
        {"channel pitch offset", nullptr, 1.0f, 2.0},
        {"voice pitch offset", &WInst::pitchOffset, -1.0f, -2.0},
        {"plug-in pitch shift", nullptr, 0.5f, 1.0},
    };
    for (const Case& c : cases) {
        WInst& v = StartVoice();
        vWChanel& channel = *v.channel;
        // A case without a voice field is told apart by its semitones: 1.0 selects the plug-in's
        // shift, other values the channel's offset. A new case has to fit this choice.
        if (c.voiceField) v.*c.voiceField = c.value;
        else if (c.semitones == 1.0) sampler->pitchShift = c.value;
        else channel.pitchOffset = c.value;
        EXPECT_NEAR(Frequency(*this), 441.0 * std::exp2(c.semitones / 12.0), 1.5) << c.source;
        // Channel and plug-in keep their offsets after the voice ends, and StartVoice does not
        // clear them, so they would add to the next case.
        channel.pitchOffset = 0.0f;
        sampler->pitchShift = 0.0f;
        channel.EndVoice(&v);
    }
    // The two steppers' values count too; opposite values cancel out.
    WInst& v = StartVoice();
    v.pitchStepper.value = 1.0f;
    v.channel->pitchStepper.value = -1.0f;
    EXPECT_NEAR(Frequency(*this), 441.0, 1.5);
}

TEST_F(RenderMix, ThePitchCurveIsScaledByTheProfilesFrequencyShiftScale) {
    MakeSine(*this);
    vInstr instr;
    vInstr::vProf* profile = instr.GetOrCreateProfile(0, "p");
    profile->record.freqShiftScale = 2.0f;
    sample->owner = &instr;
    WInst& v = StartVoice();
    v.profileIndex = 0;
    v.curveFlags = vInstr::vProf::kPitch;
    sampler->GetCurveInsts(vInstr::vProf::kPitch)->data[v.poolIndex].value = 0.5f;
    Render(100);
    // The curve's 0.5 times the profile's scale of 2 is one unit. A hundred samples must move the
    // 64-bit position by exactly a hundred such steps, to about frame 112.2, with no rounding in
    // between.
    EXPECT_EQ(uint64_t{v.phasePosition} << 32 | v.phaseFraction, 100 * ModulateIncrement(1.0f, kUnitStep));
    // The instrument is a local that dies before the fixture does, so the voice ends while its
    // owner still exists, and the sample then lets go of it.
    v.channel->EndVoice(&v);
    sample->owner = nullptr;
}

TEST_F(RenderMix, AStartDelayHoldsTheVoiceBackAcrossSlices) {
    MakeSample(1000, 1, One);
    WInst& v = StartVoice();
    v.startDelay = 300;
    EXPECT_EQ(Render(128), std::vector<float>(128, 0.0f));
    EXPECT_EQ(Render(128), std::vector<float>(128, 0.0f));
    EXPECT_EQ(v.phasePosition, 0u);
    const std::vector<float> third = Render(128);
    // Two slices use up 256 of the 300 samples of delay. The third waits for the remaining 44 and
    // plays 84, which is where the position then stands.
    for (int32_t k = 0; k < 128; ++k) ASSERT_EQ(third[k], k < 44 ? 0.0f : 1.0f) << k;
    EXPECT_EQ(v.startDelay, 0);
    EXPECT_EQ(v.phasePosition, 84u);
}

TEST_F(RenderMix, GainsSlewByAThousandthPerSample) {
    MakeSample(20000, 1, One);
    WInst& v = StartVoice();
    v.leftGainNow = 0.0f;
    v.rightGain = 0.5f;
    const std::vector<float> out = Render(1100);
    // The gain moves before the sample is written, so the first output is already one step above
    // zero.
    EXPECT_EQ(out[0], 0.001f);
    EXPECT_LT(out[998], 1.0f);
    EXPECT_EQ(out[1000], 1.0f) << "full level after 1000 samples";
    // Adding 0.001 a thousand times in floats may reach 1 at sample 999 or just after it. Samples
    // 1000 to 1099 are certain, and sample 999 is counted if it got there.
    EXPECT_EQ(std::count(out.begin(), out.end(), 1.0f), 100 + (out[999] == 1.0f));
    EXPECT_NEAR(buffers[1][0], 0.999f, 1e-6f) << "the right gain slews down from 1";
    EXPECT_EQ(buffers[1][600], 0.5f);

    // Without slewing the gain jumps.
    v.leftSlewing = 0;
    v.leftGain = 0.25f;
    EXPECT_EQ(Render(1)[0], 0.25f);
}

TEST_F(RenderMix, ASilencingVoiceFallsLinearlyToZeroAndThenEnds) {
    MakeSample(20000, 1, One);
    WInst& v = StartVoice();
    v.leftGainNow = 0.5f;
    v.Silence();
    const std::vector<float> out = Render(3000);
    const auto fall = static_cast<size_t>(WInst::kSilencingSamples);
    EXPECT_FLOAT_EQ(out[0], 0.5f - 0.5f / WInst::kSilencingSamples);
    // Sample k holds the start level times 1 - (k + 1) / kSilencingSamples, so half the level is
    // reached at index fall / 2 - 1.
    EXPECT_NEAR(out[fall / 2 - 1], 0.25f, 1e-6f);
    EXPECT_GT(out[fall - 2], 0.0f);
    EXPECT_LE(out[fall - 2], 0.5f / WInst::kSilencingSamples * 1.01f) << "the last sample sounded is the smallest step";
    // Both counts leave out index fall - 1, where the gain arrives at zero and rounding may leave
    // a tiny rest.
    EXPECT_EQ(std::count(out.begin(), out.begin() + fall - 1, 0.0f), 0);
    EXPECT_EQ(std::count(out.begin() + fall, out.end(), 0.0f), 3000 - static_cast<long>(fall));
    EXPECT_NEAR(buffers[1][fall / 2 - 1], 0.5f, 1e-6f) << "the right gain falls from its own level";
    EXPECT_TRUE(v.free) << "ended in the call where its output reached 0";
    EXPECT_TRUE(v.flags & vWObject::kEnded);
}

TEST_F(RenderMix, ASilencingVoiceWithAGainTooSmallOrNotANumberEndsAtOnce) {
    MakeSample(20000, 1, One);
    // A step made from a tiny gain can underflow to zero, and infinity or not a number cannot be
    // counted down, so such a voice might sound on for good. Each has to be free within four
    // samples.
    for (const float gain : {1e-43f, std::numeric_limits<float>::min(), 0.0f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()}) {
        WInst& v = StartVoice();
        v.leftGainNow = v.rightGainNow = gain;
        v.Silence();
        Render(4);
        EXPECT_TRUE(v.free) << gain;
    }
}

TEST_F(RenderMix, GainsOfVoiceChannelPlugInCurvesAndVolumeFactorMultiply) {
    MakeSample(1000, 2, One);
    WInst& v = StartVoice();
    // With slewing off the gain takes its target at once, so four samples are enough to see each
    // pan value.
    v.leftSlewing = v.rightSlewing = 0;
    v.channel->leftGain = 0.8f;
    v.channel->rightGain = 0.6f;
    sampler->masterGain = 0.5f;
    v.volumeFactor = 2.0f;
    v.curveFlags = vInstr::vProf::kVolume | vInstr::vProf::kPanning;
    sampler->GetCurveInsts(vInstr::vProf::kVolume)->data[v.poolIndex].value = 0.5f;
    struct Case {
        float pan, left, right;
    } cases[] = {
        {0.75f, 2.0f * (0.8f * 0.5f * (0.5f * (1.0f - 0.75f) * 2.0f)), 2.0f * (0.6f * 0.5f * 0.5f)},
        {0.25f, 2.0f * (0.8f * 0.5f * 0.5f), 2.0f * (0.6f * 0.5f * (0.25f * 0.5f * 2.0f))},
        {0.5f, 2.0f * (0.8f * 0.5f * 0.5f), 2.0f * (0.6f * 0.5f * 0.5f)},
    };
    for (const Case& c : cases) {
        sampler->GetCurveInsts(vInstr::vProf::kPanning)->data[v.poolIndex].value = c.pan;
        std::vector<float> right;
        const std::vector<float> left = Render(4, right);
        EXPECT_FLOAT_EQ(left[3], c.left) << c.pan;
        EXPECT_FLOAT_EQ(right[3], -c.right) << c.pan << ": the right channel of a stereo sample";
    }
}

TEST_F(RenderMix, AMonoSampleFeedsBothOutputsOfThePairWithTheirGains) {
    MakeSample(1000, 1, One);
    WInst& v = StartVoice();
    // Target and current gain are set together, so no slew shows in the first samples.
    v.leftGain = v.leftGainNow = 0.25f;
    v.rightGain = v.rightGainNow = 0.75f;
    std::vector<float> right;
    const std::vector<float> left = Render(8, right);
    EXPECT_EQ(left, std::vector<float>(8, 0.25f));
    EXPECT_EQ(right, std::vector<float>(8, 0.75f));
}

TEST_F(RenderMix, OutputPairsOutsideTheBuffersAreHeldInsideThem) {
    MakeSample(1000, 1, One);
    // Exactly 32 buffers: a pair beyond them would read past the list.
    std::vector<float*> list(outputs.begin(), outputs.begin() + vSampler::kOutputCount);
    struct Case {
        int32_t outputIndex, left;
    } cases[] = {{-4, 0}, {5, 5}, {30, 30}, {31, 30}, {40, 30}};
    for (const Case& c : cases) {
        WInst& v = StartVoice();
        v.outputIndex = c.outputIndex;
        for (std::vector<float>& buffer : buffers) buffer[0] = 0.0f;
        v.Render(list.data(), 1);
        for (int32_t i = 0; i < vSampler::kOutputCount; ++i)
            EXPECT_EQ(buffers[i][0], i == c.left || i == c.left + 1 ? 1.0f : 0.0f) << c.outputIndex << " " << i;
        v.channel->EndVoice(&v);
    }
}

TEST_F(RenderMix, FilterCurvesSetCutoffAndResonanceAndRecomputeTheCoefficients) {
    MakeSample(1000, 1, One);
    WInst& v = StartVoice();
    v.SetFilterKind(0);
    v.curveFlags = vInstr::vProf::kCutoff | vInstr::vProf::kResonance;
    sampler->GetCurveInsts(vInstr::vProf::kCutoff)->data[v.poolIndex].value = 0.3f;
    sampler->GetCurveInsts(vInstr::vProf::kResonance)->data[v.poolIndex].value = 0.6f;
    Render(16);
    EXPECT_EQ(v.cutoff, 0.3f);
    EXPECT_EQ(v.resonance, 0.6f);
    // A voice outside the pool computes the reference directly from the same settings. It needs
    // the plug-in as owner, because the cutoff's upper limit depends on the output rate.
    WInst expected;
    expected.owner = sampler.get();
    expected.SetCutoff(0.3f);
    expected.SetResonance(0.6f);
    TwoPoleCoefficients(&expected);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(v.filterCoefficient[i], expected.filterCoefficient[i]) << i;

    // The same curve values at another output rate, and after the coefficients were
    // overwritten (as note on does), give the coefficients of the cutoff again.
    sampler->GetCurveInsts(vInstr::vProf::kCutoff)->data[v.poolIndex].value = 0.9f;
    Render(16);
    const float at44100 = v.filterCoefficient[0];
    sampler->sampleRate = 16000;  // holds the cutoff at 8000 Hz
    expected.SetCutoff(0.9f);
    TwoPoleCoefficients(&expected);
    Render(16);
    EXPECT_EQ(v.filterCoefficient[0], expected.filterCoefficient[0]);
    EXPECT_NE(v.filterCoefficient[0], at44100);
    // Neither curve nor rate changes here, so a renderer that recomputed just on a new curve value
    // would keep this overwritten coefficient.
    v.filterCoefficient[0] = std::numeric_limits<float>::max();
    Render(16);
    EXPECT_EQ(v.filterCoefficient[0], expected.filterCoefficient[0]);
    sampler->sampleRate = 44100;
}

}  // namespace
