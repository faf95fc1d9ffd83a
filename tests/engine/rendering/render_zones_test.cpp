// The renderer walking a sample's zones: one-shot play, forward, ping-pong and
// cross-faded loops, sustain loops left on release, chained zones, the tail, reverse play
// and repeated slices. Frame i of the sample holds Frame(i), so the nearest kernel's output
// shows the frame read.
#include "render_fixture.h"

#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using render_testing::kUnitStep;
using render_testing::RenderFixture;
using render_testing::StepOf;

// Exact in float and, for the longest sample here, within the loudest value a sample keeps.
float Frame(int32_t i) { return static_cast<float>(i) / 2048; }
float Ramp(int32_t, int32_t i) { return Frame(i); }

struct RenderZones : RenderFixture {
    // Renders one sample at a time, giving the position before each.
    std::vector<int64_t> Positions(int32_t n) {
        std::vector<int64_t> positions;
        for (int32_t i = 0; i < n && !voice->free; ++i) {
            positions.push_back(voice->phasePosition);
            Render(1);
        }
        return positions;
    }
};

TEST_F(RenderZones, AOneShotZonePlaysOnceAndTheVoiceEndsPastItsEnd) {
    MakeSample(1000, 1, Ramp);
    SetKernel(0);
    WInst& v = StartVoice();
    const std::vector<float> out = Render(1200);
    for (int32_t k = 0; k < 1000; ++k) ASSERT_EQ(out[k], Frame(k)) << k;
    for (int32_t k = 1000; k < 1200; ++k) ASSERT_EQ(out[k], 0.0f) << k;
    EXPECT_TRUE(v.free);
    EXPECT_TRUE(v.flags & vWObject::kEnded);
}

TEST_F(RenderZones, AForwardLoopContinuesAsFarPastItsStartAsThePositionPassedItsEnd) {
    MakeSample(3000, 1, Ramp);
    SetZone(0, 1, 0, 1000, 2000);
    struct Case {
        uint32_t position, fraction;
        double step;
        uint32_t wrappedPosition;
    } cases[] = {
        {1999, 0, 2.0, 1001},             // passes 2000 by 1: 1000 + 1
        {1999, 0x80000000u, 3.0, 1002},   // 2002.5: 1002.5, the fraction kept
        {2000, 0, 1.0, 1001},
        {1990, 0, 1500.0, 1001},          // far past the end: back to the loop's start
    };
    for (const Case& c : cases) {
        WInst& v = StartVoice(StepOf(c.step));
        v.phasePosition = c.position;
        v.phaseFraction = c.fraction;
        Render(1);
        EXPECT_EQ(v.phasePosition, c.wrappedPosition) << c.position << " + " << c.step;
        EXPECT_EQ(v.phaseFraction, c.fraction);
        v.channel->EndVoice(&v);
    }
}

TEST_F(RenderZones, APingPongLoopTurnsAtItsEndAndAtItsStart) {
    MakeSample(2000, 1, Ramp);
    SetZone(0, 2, 0, 1000, 1010);  // I = 1001, h = 1010
    WInst& v = StartVoice();
    v.phasePosition = 1008;
    const std::vector<int64_t> positions = Positions(24);
    const std::vector<int64_t> expected = {1008, 1009, 1010, 1009, 1008, 1007, 1006, 1005, 1004, 1003, 1002, 1001,
                                           1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1009, 1008, 1007};
    EXPECT_EQ(positions, expected);
    EXPECT_FALSE(v.free);
}

TEST_F(RenderZones, ACrossFadeLoopBlendsTowardsTheDataOneLoopEarlier) {
    // Frames before the loop hold 0, the loop holds 1: the output is the weight of the
    // later read, (h - p) / 8192, over the last 8192 frames.
    MakeSample(40000, 1, [](int32_t, int32_t i) { return i >= 20000 ? 1.0f : 0.0f; });
    SetZone(0, 3, 0, 20000, 30000);  // I = 20001, h = 30000: one loop is 10000 frames
    SetKernel(0);
    WInst& v = StartVoice();
    v.phasePosition = 21000;
    const std::vector<float> out = Render(9500);
    for (int32_t k = 0; k < 9500; ++k) {
        const int64_t p = 21000 + k;
        const float expected = p < 30000 - 8191 || p >= 30000 ? 1.0f : static_cast<float>(30000 - p) / 8192.0f;
        ASSERT_EQ(out[k], expected) << p;
    }
    EXPECT_EQ(out[30000 - 4096 - 21000], 0.5f);
    EXPECT_EQ(v.phasePosition, 20001u + (21000u + 9500u - 30001u));
}

TEST_F(RenderZones, ASustainLoopHoldsWhileTheKeyIsDownAndLeavesIntoTheZoneItNames) {
    MakeSample(3000, 1, Ramp);
    SetZone(0, 1, 0, 100, 200, 1, 1);  // sustain, next zone 1
    SetZone(1, 1, 500, 600, 700);
    WInst& v = StartVoice();
    Render(1000);
    EXPECT_GE(v.phasePosition, 101u);
    EXPECT_LE(v.phasePosition, 200u);
    EXPECT_EQ(v.zone, sample->FindZone(0));

    v.flags |= vWObject::kReleased;
    Render(120);
    EXPECT_EQ(v.zone, sample->FindZone(1));
    // Zone 1 starts far from where zone 0 ended: the voice goes on from its start, and
    // loops in it.
    Render(1000);
    EXPECT_GE(v.phasePosition, 601u);
    EXPECT_LE(v.phasePosition, 700u);
    EXPECT_FALSE(v.free);
}

TEST_F(RenderZones, AChainedZoneNearByKeepsThePosition) {
    MakeSample(3000, 1, Ramp);
    SetZone(0, 0, 0, 0, 200, 0, 1);  // no loop, next zone 1
    SetZone(1, 1, 150, 1000, 1100);
    WInst& v = StartVoice();
    v.phasePosition = 200;
    Render(1);
    EXPECT_EQ(v.zone, sample->FindZone(1));
    EXPECT_EQ(v.phasePosition, 201u) << "201 lies within 100 frames of zone 1's start";
}

TEST_F(RenderZones, AReleasedSustainZoneWithoutNextLeadsIntoZoneZero) {
    MakeSample(3000, 1, Ramp);
    SetZone(0, 1, 0, 100, 300);
    SetZone(1, 1, 1000, 1000, 1100, 1);  // sustain, no next zone
    WInst& v = StartVoice();
    v.zone = sample->FindZone(1);
    v.phasePosition = 1100;
    v.flags |= vWObject::kReleased;
    Render(1);
    EXPECT_EQ(v.zone, sample->FindZone(0));
    EXPECT_EQ(v.phasePosition, 1001u) << "the wrap uses the bounds the call began with";
    Render(1);
    EXPECT_EQ(v.phasePosition, 101u) << "zone 0's loop from the next call on";
    EXPECT_FALSE(v.free);
    EXPECT_EQ(v.tail, 0);
}

TEST_F(RenderZones, AReleasedSustainZoneZeroPlaysOnThroughTheTailToTheEndOfTheData) {
    MakeSample(1000, 1, Ramp);
    SetZone(0, 1, 0, 100, 200, 1);
    SetKernel(0);
    WInst& v = StartVoice();
    v.phasePosition = 200;
    v.flags |= vWObject::kReleased;
    const std::vector<float> out = Render(2000);
    EXPECT_EQ(out[0], Frame(200));
    EXPECT_EQ(out[1], Frame(201)) << "on from its position, no loop";
    EXPECT_EQ(out[799], Frame(999));
    // The tail reads up to L - g, through the trailing guard (mirrored data), then ends.
    EXPECT_EQ(out[800], Frame(998));
    EXPECT_EQ(out[927], Frame(871));
    EXPECT_EQ(out[928], 0.0f);
    EXPECT_TRUE(v.free);
}

TEST_F(RenderZones, ReversePlayRunsBackToTheZoneStartThenEndsOrTurns) {
    MakeSample(1000, 1, Ramp);
    SetKernel(0);
    for (uint8_t endAtStart : {1, 0}) {
        WInst& v = StartVoice();
        v.flags |= vWObject::kReversePlay | vWObject::kMovingBackwards;
        v.phasePosition = 999;
        v.endAtStart = endAtStart;
        const std::vector<float> out = Render(1001);
        for (int32_t k = 0; k < 999; ++k) ASSERT_EQ(out[k], Frame(999 - k)) << k;
        if (endAtStart) {
            EXPECT_EQ(out[999], 0.0f);
            EXPECT_TRUE(v.free);
        } else {
            EXPECT_EQ(out[999], 0.0f) << "turned at the start, position 0";
            EXPECT_EQ(out[1000], Frame(1));
            EXPECT_FALSE(v.flags & vWObject::kMovingBackwards);
            v.channel->EndVoice(&v);
        }
    }
}

TEST_F(RenderZones, RepeatsPlayTheSliceAgainWithAFadeThenReturnToTheZone) {
    MakeSample(30000, 1, Ramp);
    SetZone(0, 1, 0, 25000, 29000);
    WInst& v = StartVoice();
    v.sliceStart = 0;
    v.sliceLength = 20000;
    v.repeatsRemaining = 2;
    v.phasePosition = 19999;
    v.phaseFraction = 0x40000000u;
    Render(2);  // 19999.25, 20000.25, then past the slice's end
    EXPECT_EQ(v.phasePosition, 1u);
    EXPECT_EQ(v.phaseFraction, 0u) << "each repeat starts on a whole frame";
    EXPECT_EQ(v.repeatsRemaining, 1);
    // The repeat fades out over its last 0.15 s: 6615 of its 19999 frames.
    const double tick = sampler->tickSeconds;
    EXPECT_EQ(v.fade2Delay, static_cast<int32_t>(((19999.0 - 6615.0) / 44100.0) / tick));
    EXPECT_FLOAT_EQ(v.fade2Step, static_cast<float>(-v.FullFade() / ((6615.0 / 44100.0) / tick)));
    EXPECT_EQ(v.fade2Position, v.FullFade());

    Render(20000);  // the last repeat ends: the zone's loop takes over
    EXPECT_EQ(v.repeatsRemaining, WInst::kNoRepeat);
    EXPECT_EQ(v.phasePosition, 1u);
    Render(25000);
    EXPECT_GE(v.phasePosition, 25001u);
    EXPECT_LE(v.phasePosition, 29001u) << "the zone's end + 1 bounds the first pass";
}

TEST_F(RenderZones, AVoiceWhosePositionLiesBeyondTheDataEndsAtTheNextCall) {
    MakeSample(1000, 1, Ramp);
    WInst& v = StartVoice();
    v.phasePosition = 1000 + 2 * vSample::kGuardCount + 1;
    const std::vector<float> out = Render(64);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_TRUE(v.free);
    EXPECT_EQ(v.phasePosition, 0u);
}

}  // namespace
