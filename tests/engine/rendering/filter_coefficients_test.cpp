// The voices' filters: installing them, the two-pole's cutoff and response, the ladder's
// feedback and response, and their separate state per channel inside the renderer.
#include "render_fixture.h"

#include "engine/rendering/filters.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using render_testing::RenderFixture;

constexpr double kRadiansPerHertz = 2.0 * std::numbers::pi / 44100.0;

struct Filters : RenderFixture {
    WInst& Voice(int32_t kind, float cutoff, float resonance) {
        WInst& v = sampler->voices.data[0];
        v.SetFilterKind(kind);
        v.SetCutoff(cutoff);
        v.SetResonance(resonance);
        v.filterCoefficients(&v);
        return v;
    }

    // The two-pole's cutoff in Hz, recovered from b = (1 / w)^2 = -c2 / c0.
    static double Cutoff(const WInst& v) {
        const double b = -static_cast<double>(v.filterCoefficient[2]) / v.filterCoefficient[0];
        return 1.0 / std::sqrt(b) / kRadiansPerHertz;
    }

    // Peak level of the filter's answer to a sine, after it has settled.
    static double Level(WInst& v, double hertz) {
        float state[8] = {};
        double peak = 0.0;
        for (int32_t i = 0; i < 44100; ++i) {
            const auto x = static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * i / 44100.0));
            const float y = v.filterProcess(&v, state, x);
            if (i > 22050) peak = std::max(peak, static_cast<double>(std::fabs(y)));
        }
        return peak;
    }
};

TEST_F(Filters, SetFilterKindInstallsThePairWithTheVoiceAsArgument) {
    WInst& v = sampler->voices.data[0];
    v.SetFilterKind(1);
    EXPECT_EQ(v.filterCoefficients, MoogVar2Coefficients);
    EXPECT_EQ(v.filterProcess, MoogVar2Process);
    EXPECT_EQ(v.filterCoefficientsArgument, &v);
    EXPECT_EQ(v.filterProcessArgument, &v);
    for (int32_t unknown : {2, -1, 255}) {
        v.SetFilterKind(unknown);
        EXPECT_EQ(v.filterProcess, MoogVar2Process) << unknown;
    }
    v.SetFilterKind(0);
    EXPECT_EQ(v.filterCoefficients, TwoPoleCoefficients);
    EXPECT_EQ(v.filterProcess, TwoPoleProcess);
}

TEST_F(Filters, TwoPoleCutoffFollowsItsFormulaInsideItsLimits) {
    struct Case {
        float cutoff;
        int32_t rate;
        double hertz;
    } cases[] = {
        {0.0f, 44100, 110.0 * std::exp2(0.25)},  // 130.8 Hz: above the 120 Hz floor
        {-1.0f, 44100, 120.0},
        {0.5f, 44100, 110.0 * std::exp2(0.5 * 256.0 / 21.0 + 0.25)},
        {1.0f, 44100, 10000.0},
        {1.0f, 16000, 8000.0},   // half the output rate
        {0.5f, 15999, 7999.0},   // an odd rate is halved as a whole number
    };
    for (const Case& c : cases) {
        sampler->sampleRate = c.rate;
        WInst& v = Voice(0, c.cutoff, 0.0f);
        EXPECT_NEAR(Cutoff(v), c.hertz, c.hertz * 1e-4) << c.cutoff << " at " << c.rate;
        // Its level at 0 Hz is 1.
        EXPECT_NEAR(v.filterCoefficient[0] / (1.0 - v.filterCoefficient[1] - v.filterCoefficient[2]), 1.0, 1e-3);
    }
}

TEST_F(Filters, TwoPolePassesTheBandBelowItsCutoffAndFallsTwelveDecibelsPerOctaveAbove) {
    WInst& v = Voice(0, 0.0f, 0.0f);  // 130.8 Hz
    EXPECT_NEAR(Level(v, 10.0), 1.0, 0.01);
    const double high = Level(v, 4000.0);
    EXPECT_NEAR(Level(v, 8000.0) / high, 0.25, 0.03);
    // Resonance raises a peak near the cutoff.
    WInst& resonant = Voice(0, 0.3f, 1.0f);
    EXPECT_GT(Level(resonant, Cutoff(resonant)), 2.0);
}

TEST_F(Filters, TheLadderIsAUnityFourPoleLowPassWhoseFeedbackNearsFourAtFullResonance) {
    WInst& v = Voice(1, 0.2f, 0.0f);
    EXPECT_EQ(v.filterCoefficient[0], 0.0f) << "no feedback without resonance";
    EXPECT_NEAR(Level(v, 20.0), 1.0, 0.02);
    const double high = Level(v, 5000.0);
    EXPECT_NEAR(Level(v, 10000.0) / high, 1.0 / 16.0, 0.03) << "24 dB per octave";

    WInst& full = Voice(1, 0.0f, 1.0f);
    EXPECT_NEAR(full.filterCoefficient[0], 4.0f, 1e-5f);
    EXPECT_FLOAT_EQ(full.filterCoefficient[1], 1.0f - 0.001f * 1.16f);
    // Feedback k leaves 1 / (1 + k) of a constant input.
    WInst& half = Voice(1, 0.5f, 0.5f);
    const float k = half.filterCoefficient[0];
    float state[8] = {};
    float y = 0.0f;
    for (int32_t i = 0; i < 20000; ++i) y = MoogVar2Process(&half, state, 1.0f);
    EXPECT_NEAR(y, 1.0f / (1.0f + k), 1e-3f);
}

TEST_F(Filters, EachChannelOfAStereoVoiceKeepsItsOwnState) {
    MakeSample(20000, 2, [](int32_t channel, int32_t) { return channel == 0 ? 1.0f : 0.0f; });
    for (int32_t kind : {0, 1}) {
        WInst& v = StartVoice();
        v.SetFilterKind(kind);
        v.SetCutoff(0.5f);
        v.filterCoefficients(&v);
        std::vector<float> right;
        const std::vector<float> left = Render(5000, right);
        EXPECT_NEAR(left.back(), 1.0f, 1e-3f) << kind;
        EXPECT_EQ(right.back(), 0.0f) << kind;
        EXPECT_EQ(v.lastLeft, left.back());
        v.channel->EndVoice(&v);
    }
}

}  // namespace
