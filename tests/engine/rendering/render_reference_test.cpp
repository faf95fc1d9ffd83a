// The renderer against a literal model of its rules (render_reference.h): random
// samples, zones, loops, steps, directions, repeats, filters, gain slews and silencing
// voices, rendered in calls of random lengths with the four-tap kernel, must give the
// same samples bit for bit and leave the voice in the same state. A second comparison
// renders every kernel through the fast runs of each build and one sample at a time.
#include "render_fixture.h"
#include "render_reference.h"

#include "engine/rendering/filters.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "engine/rendering/winst_render.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

using render_testing::ReferenceRender;
using render_testing::ReferenceVoice;
using render_testing::RenderFixture;
using render_testing::StepOf;

constexpr int32_t kReferenceScenarios = 400;
// A lower bound, since calls are not cut short to fit: a last call begun at 2999 samples can bring
// the total to 3399.
constexpr int32_t kSamplesPerScenario = 3000;
constexpr int32_t kLongestCall = 400;

// Compares the bytes, so 0.0 and -0.0 differ and a NaN equals itself, neither of which holds with
// ==.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A random sample with zones, and a voice on it in a random state.
class Scenario {
public:
    // The seed fixes everything drawn from rng, in order. Adding or moving a draw changes what
    // every seed stands for.
    Scenario(RenderFixture& fixture, uint32_t seed) : f(fixture), rng(seed) {}

    int32_t Pick(int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); }
    bool OneIn(int32_t n) { return Pick(1, n) == 1; }

    // A zone whose loop spans at least four frames (the shortest loop whose ping-pong
    // windows stay inside it), inside the data; now and then one looped from its first frames.
    void RandomZone(int32_t id, int32_t frames, int32_t zoneCount) {
        const bool first = OneIn(5);
        const int32_t start = first ? 0 : Pick(0, frames / 3);
        // Neither range can be empty: 200 frames, the fewest Build makes, give a start of at most
        // 66 and so an end from 71 to 199, and end - 4 is always past start.
        const int32_t end = Pick(start + 5, frames - 1);
        const int32_t loopStart = first ? Pick(0, 2) : Pick(start, end - 4);
        const int32_t next = OneIn(3) ? Pick(-1, zoneCount) : -1;  // zoneCount names no zone
        f.SetZone(id, Pick(0, 3), start, loopStart, end, OneIn(3) ? 1 : 0, next, OneIn(5) ? 0 : 1);
    }

    // Sets up in a fixed order: the sample, its zones, then the voice, whose fields are
    // overwritten only after StartVoice. Pass false for filters when the caller puts in a filter
    // routine of its own.
    void Build(bool filters) {
        const int32_t frames = Pick(200, 2500);
        const int32_t channels = Pick(1, 2);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        f.MakeSample(frames, channels, [&](int32_t, int32_t) { return value(rng); });
        const int32_t zoneCount = Pick(1, 3);
        for (int32_t id = 0; id < zoneCount; ++id) RandomZone(id, frames, zoneCount);

        const double framesPerSample = OneIn(4) ? Pick(1, 3) : Real(0.2f, 3.5f);
        // The small addition is in units of 2^-32 frame, so even a whole-number step usually gets
        // a tiny fraction that builds up over the run.
        WInst& v = f.StartVoice(StepOf(framesPerSample) + static_cast<uint64_t>(Pick(0, 1000)));
        const vWaveZoneRecord& zone = v.zone->record;
        v.phasePosition = static_cast<uint32_t>(Pick(zone.start, zone.end));
        v.phaseFraction = static_cast<uint32_t>(rng());
        if (OneIn(3)) v.flags |= vWObject::kReleased;
        if (OneIn(6)) {
            v.flags |= vWObject::kReversePlay | vWObject::kMovingBackwards;
            // Reverse play begins at the zone's end. With endAtStart the voice ends on reaching
            // the start; without it, it turns and goes forwards.
            v.phasePosition = static_cast<uint32_t>(zone.end);
            v.endAtStart = OneIn(2) ? 1 : 0;
        } else if (OneIn(8)) {
            v.flags |= vWObject::kMovingBackwards;  // half way through a ping-pong
        }
        if (OneIn(6)) {
            v.sliceStart = Pick(0, frames - 8);
            // The slice ends by frame frames - 1, and even the latest start, frames - 8, leaves
            // lengths 3 to 7 to choose from. The position is not moved into the slice, so a voice
            // may begin before or after it.
            v.sliceLength = Pick(3, frames - 1 - v.sliceStart);
            v.repeatsRemaining = static_cast<uint8_t>(Pick(1, 3));
            v.repeatVolumeCode = 8;  // keeps the volume factor: the model leaves the codes out
        }
        // Can fall together with a slice; the model then lets the tail win, as it tests for that
        // first.
        if (OneIn(10)) v.tail = 1;
        v.volumeFactor = Real(0.1f, 2.0f);
        v.leftGain = Real(0.0f, 1.5f);
        v.rightGain = Real(0.0f, 1.5f);
        // Half of the voices start with the left gain already on its target if the channel and
        // master gains are 1; the others have to slew.
        v.leftGainNow = OneIn(2) ? v.leftGain * v.volumeFactor : Real(0.0f, 1.5f);
        v.rightGainNow = Real(0.0f, 1.5f);
        v.leftSlewing = OneIn(5) ? 0 : 1;
        // A gap of 1.5 closes in about 30 samples at 0.05 and about 1500 at 0.001, so some slews
        // end within a call and others span several.
        v.leftSlewStep = OneIn(2) ? 0.001f : 0.05f;
        v.rightSlewStep = 0.001f;
        if (filters && !OneIn(3)) {
            v.SetFilterKind(Pick(0, 1));
            v.SetCutoff(Real(0.0f, 1.0f));
            v.SetResonance(Real(0.0f, 1.0f));
            v.filterCoefficients(&v);
        }
        if (OneIn(8)) v.Silence();
    }

    RenderFixture& f;
    // Also supplies the call lengths after Build, so these repeat with the seed too.
    std::mt19937 rng;
};

// Copies the voice before a call, so each comparison starts from the renderer's own state and a
// difference cannot build up over earlier calls.
ReferenceVoice Snapshot(const WInst& v) {
    ReferenceVoice r;
    r.sample = v.sample;
    r.zone = v.zone;
    r.phase = static_cast<uint64_t>(v.phasePosition) << 32 | v.phaseFraction;
    r.increment = static_cast<uint64_t>(v.incrementWhole) << 32 | v.incrementFraction;
    r.flags = v.flags;
    r.tail = v.tail;
    r.endAtStart = v.endAtStart;
    r.repeatsRemaining = v.repeatsRemaining;
    r.sliceStart = v.sliceStart;
    r.sliceLength = v.sliceLength;
    r.volumeFactor = v.volumeFactor;
    r.leftGainNow = v.leftGainNow;
    r.rightGainNow = v.rightGainNow;
    r.leftSlewStep = v.leftSlewStep;
    r.rightSlewStep = v.rightSlewStep;
    r.leftSlewing = v.leftSlewing;
    r.rightSlewing = v.rightSlewing;
    r.silencing = v.silencing;
    r.lastLeft = v.lastLeft;
    r.lastRight = v.lastRight;
    r.filterProcess = v.filterProcess;
    // The argument still points at the live voice, while the filter's history is copied below, so
    // running the model does not disturb the samples the voice filters next.
    r.filterArgument = v.filterProcessArgument;
    std::memcpy(r.filterState, v.filterState, sizeof r.filterState);
    return r;
}

// Once ended, only the ended state and the flags have to agree; the other fields are not compared.
// These are EXPECTs, so one call reports all differing fields, and the caller has to check for
// failure itself.
void ExpectSameState(const WInst& v, const ReferenceVoice& r) {
    EXPECT_EQ(v.free != 0, r.ended);
    EXPECT_EQ(v.flags, r.flags);
    if (r.ended) return;
    EXPECT_EQ(static_cast<uint64_t>(v.phasePosition) << 32 | v.phaseFraction, r.phase);
    EXPECT_EQ(v.zone, r.zone);
    EXPECT_EQ(v.tail, r.tail);
    EXPECT_EQ(v.repeatsRemaining, r.repeatsRemaining);
    EXPECT_TRUE(SameBits(v.leftGainNow, r.leftGainNow));
    EXPECT_TRUE(SameBits(v.rightGainNow, r.rightGainNow));
    EXPECT_TRUE(SameBits(v.lastLeft, r.lastLeft));
    EXPECT_TRUE(SameBits(v.lastRight, r.lastRight));
    EXPECT_EQ(std::memcmp(v.filterState, r.filterState, sizeof r.filterState), 0);
}

using RenderReference = RenderFixture;

TEST_F(RenderReference, TheFourTapRendererFollowsTheLiteralModelSampleForSample) {
    for (uint32_t seed = 1; seed <= kReferenceScenarios; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Scenario scenario(*this, seed);
        scenario.Build(true);
        WInst& v = *voice;
        // Must hold at least kLongestCall samples, as the model writes up to n of them without a
        // check.
        std::vector<float> expectedLeft(kBufferFrames);
        std::vector<float> expectedRight(kBufferFrames);
        for (int32_t done = 0; done < kSamplesPerScenario && !v.free;) {
            const int32_t n = scenario.Pick(1, kLongestCall);
            // Has to come before Render, which moves the voice on.
            ReferenceVoice model = Snapshot(v);
            // The model adds to its buffers, so they start each call at zero.
            std::fill(expectedLeft.begin(), expectedLeft.end(), 0.0f);
            std::fill(expectedRight.begin(), expectedRight.end(), 0.0f);
            const vWChanel& channel = *v.channel;
            // The factors are multiplied in this order because float products round differently in
            // another, and the comparison is bit for bit.
            ReferenceRender(model, expectedLeft.data(), expectedRight.data(), n,
                            v.leftGain * channel.leftGain * sampler->masterGain * 1.0f,
                            v.rightGain * channel.rightGain * sampler->masterGain * 1.0f);
            std::vector<float> right;
            const std::vector<float> left = Render(n, right);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_TRUE(SameBits(left[i], expectedLeft[i])) << "sample " << done + i << ": " << left[i] << " vs "
                                                                << expectedLeft[i];
                ASSERT_TRUE(SameBits(right[i], expectedRight[i])) << "sample " << done + i;
            }
            ExpectSameState(v, model);
            // ExpectSameState does not leave the test, so this stops at the first call whose state
            // differs.
            if (HasFailure()) return;
            done += n;
        }
        // The next seed starts its voice on the same fixture, so one still sounding is ended
        // first.
        if (!voice->free) voice->channel->EndVoice(voice);
    }
}

// A filter routine the renderer does not know sends every sample through the general
// step; with it passing the samples on unchanged, the general step, the baseline loops and
// (where the processor has it) the AVX2 build of the loops must give the same output.
float PassThrough(WInst*, float*, float x) { return x; }

bool HasAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
    // Both features are required; without them only the general step and the baseline loops are
    // compared.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

TEST_F(RenderReference, FastRunsEqualTheGeneralStepForEveryKernelAndBuild) {
    // The chosen loops are a static shared with other tests. The destructor puts them back even
    // when an ASSERT leaves the test early.
    struct RestoreLoops {
        ~RestoreLoops() { vVoiceRenderer::loops = chosen; }
        vRenderLoops chosen = vVoiceRenderer::loops;
    } restore;
    struct Pass {
        vRenderLoops loops;
        bool generalStep;
    };
    // The first pass is the one the others are compared with, so it must stay the general step.
    std::vector<Pass> passes = {{RenderLoopsBaseline, true}, {RenderLoopsBaseline, false}};
    if (HasAvx2()) passes.push_back({RenderLoopsAvx2, false});
    for (int32_t mode = 0; mode <= 3; ++mode) {
        SetKernel(mode);
        for (uint32_t seed = 1; seed <= kReferenceScenarios / 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " seed " << seed);
            std::vector<std::vector<float>> outputs(passes.size());
            for (size_t pass = 0; pass < passes.size(); ++pass) {
                vVoiceRenderer::loops = passes[pass].loops;
                // Each pass rebuilds the scenario from the same seed. Choosing the general step
                // draws no random numbers, so the call lengths match as well.
                Scenario scenario(*this, seed);
                scenario.Build(false);
                if (passes[pass].generalStep) {
                    // Set after Build, which starts the voice.
                    voice->filterProcess = PassThrough;
                    voice->filterProcessArgument = voice;
                }
                for (int32_t done = 0; done < kSamplesPerScenario && !voice->free;) {
                    const int32_t n = scenario.Pick(1, kLongestCall);
                    std::vector<float> right;
                    const std::vector<float> left = Render(n, right);
                    // Each call appends n left samples and then n right ones, so an index reported
                    // below is a place in this sequence and not a sample number.
                    outputs[pass].insert(outputs[pass].end(), left.begin(), left.end());
                    outputs[pass].insert(outputs[pass].end(), right.begin(), right.end());
                    done += n;
                }
                if (!voice->free) voice->channel->EndVoice(voice);
            }
            for (size_t pass = 1; pass < passes.size(); ++pass) {
                // The sizes differ if a voice ended in an earlier or later call than in the first
                // pass.
                ASSERT_EQ(outputs[0].size(), outputs[pass].size());
                for (size_t i = 0; i < outputs[0].size(); ++i)
                    ASSERT_TRUE(SameBits(outputs[0][i], outputs[pass][i]))
                        << "pass " << pass << " at " << i << ": " << outputs[0][i] << " vs " << outputs[pass][i];
            }
        }
    }
}

}  // namespace
