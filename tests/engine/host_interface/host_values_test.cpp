// Parameter values from the host are normalised floats; whatever else a host sends must not
// reach the sound.
#include "engine/voices/note_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace note_testing;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct HostValues : testing::Test {
    // Set and Get use the effect record's own function pointers, so values pass through the same
    // entry as a host's.
    void Set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float Get(VstInt32 index) { return effect->getParameter(effect, index); }

    PlayingSampler play;
    // Initialised from play, which therefore has to be declared before it.
    AEffect* effect = play.sampler.getAeffect();
};

TEST_F(HostValues, AreHeldToTheirRangeAndNaNChangesNothing) {
    // Values beyond either end are held to that end, infinities included: 4 reads back as 1, and
    // -3 as 0.
    const struct {
        VstInt32 index;
        float value, reported;
    } cases[] = {{0, 4.0f, 1.0f}, {0, -1.0f, 0.0f}, {0, kInf, 1.0f},  {0, -kInf, 0.0f},
                 {1, 2.0f, 1.0f}, {1, -3.0f, 0.0f}, {9, kInf, 1.0f},  {9, -kInf, 0.0f}};
    for (const auto& c : cases) {
        Set(c.index, c.value);
        EXPECT_EQ(Get(c.index), c.reported) << c.index << " " << c.value;
    }
    for (const VstInt32 index : {0, 1, 2, 17}) {
        // A known value goes in first, so reading 0.25 again shows that the NaN was dropped, not
        // turned into a limit.
        Set(index, 0.25f);
        Set(index, kNaN);
        EXPECT_EQ(Get(index), 0.25f) << index;
    }
    play.sampler.TakeHostParameters();  // the next audio call
    // The kept 0.25 arrives as 2 * 0.25 - 1 = -0.5.
    EXPECT_FLOAT_EQ(play.sampler.pitchShift, -0.5f);
}

TEST_F(HostValues, NonFiniteGainOrPanLeavesTheOutputFinite) {
    play.AddSine({.frames = 88200});
    play.Send(std::vector<Midi>{NoteOn(60, 127)});
    play.RenderFor(2048, 512);
    // The order matters: positive infinity comes last and leaves gain and pan at 1, which is why
    // the right output is expected to sound at the end.
    for (const float value : {kNaN, -kInf, kInf}) {
        Set(0, value);
        Set(2, value);
        play.RenderFor(2048, 512);
    }
    for (const std::vector<float>& output : {play.left, play.right})
        for (size_t i = 0; i < output.size(); ++i) ASSERT_TRUE(std::isfinite(output[i])) << i;
    float peak = 0.0f;
    // Looks at the last 512 frames alone, after the final values have taken effect, so sound from
    // before the bad values cannot satisfy the check.
    for (size_t i = play.right.size() - 512; i < play.right.size(); ++i) peak = std::max(peak, std::fabs(play.right[i]));
    EXPECT_GT(peak, 0.1f) << "full gain, panned right";
}

}  // namespace
