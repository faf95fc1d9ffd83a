// Zones come from files and chunks, positions and slices from host commands: whatever
// they hold, the renderer reads only inside the sample's arrays, writes only inside the
// slice, and produces numbers. Run under the sanitizers, any stray access fails here.
#include "render_fixture.h"

#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"
#include "instruments/waves/wave_zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

using render_testing::RenderFixture;

// The scenario number modulo 4 picks the kernel, so each of the four gets 75 scenarios.
constexpr int32_t kRobustnessScenarios = 300;

using RenderRobustness = RenderFixture;

TEST_F(RenderRobustness, WildZonesPositionsAndStepsStayInsideTheData) {
    std::mt19937 rng(7);
    const auto pick = [&](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); };
    for (int32_t scenario = 0; scenario < kRobustnessScenarios; ++scenario) {
        SCOPED_TRACE(scenario);
        SetKernel(scenario % 4);
        const int32_t frames = pick(1, 600);
        MakeSample(frames, pick(1, 2), [&](int32_t, int32_t) { return std::uniform_real_distribution<float>(-1, 1)(rng); });
        // Twelve values, which the pick from 0 to 11 below has to match if one is added or
        // removed.
        const int32_t edges[] = {std::numeric_limits<int32_t>::min(), -300, -1, 0, 1, 2, frames / 2, frames - 1, frames,
                                 frames + 127, frames + 300, std::numeric_limits<int32_t>::max()};
        const auto edge = [&] { return pick(0, 1) ? edges[pick(0, 11)] : pick(-5, frames + 5); };
        for (int32_t id = 0; id < 3; ++id) {
            // The zeros are placeholders; the record is filled in directly so that it can hold
            // values no proper zone would have.
            vWaveZone& zone = SetZone(id, 0, 0, 0, 0);
            zone.record.loopType = pick(-1, 5);
            zone.record.loopEnabled = pick(0, 1);
            zone.record.sustain = pick(0, 1);
            // Only ids 0 to 2 exist, so this also names zones that cannot be found, and zones that
            // lead back to themselves.
            zone.record.nextId = pick(-3, 4);
            zone.record.start = edge();
            zone.record.loopStart = edge();
            zone.record.end = edge();
        }
        // In units of 2^-32 frame: 1ull << 32 is one frame, 3ull << 31 is one and a half, and 1ull
        // << 44 is 4096, more than the longest sample here has.
        const uint64_t steps[] = {1, 1ull << 20, 1ull << 31, 1ull << 32, 3ull << 31, 1ull << 36, 1ull << 44};
        WInst& v = StartVoice(steps[pick(0, 6)] + static_cast<uint64_t>(pick(0, 1000)));
        v.zone = sample->FindZone(pick(0, 2));
        // A negative edge becomes a huge unsigned position: -1 turns into 4294967295.
        v.phasePosition = static_cast<uint32_t>(edge());
        v.phaseFraction = static_cast<uint32_t>(rng());
        v.flags = static_cast<uint32_t>(pick(0, 1) * vWObject::kReversePlay | pick(0, 1) * vWObject::kMovingBackwards |
                                        pick(0, 1) * vWObject::kReleased);
        v.endAtStart = static_cast<uint8_t>(pick(0, 1));
        v.tail = static_cast<uint8_t>(pick(0, 5) == 0);
        if (pick(0, 3) == 0) {
            v.repeatsRemaining = static_cast<uint8_t>(pick(0, 4));
            v.sliceStart = edge();
            v.sliceLength = edge();
            v.rateAtKey = pick(0, 1) ? 0 : 44100;
        }
        // A delay of up to 500 samples can outlast a whole call, as calls may be as short as one
        // sample.
        v.startDelay = pick(0, 1) ? 0 : pick(0, 500);
        v.pitchOffset = pick(0, 3) == 0 ? static_cast<float>(pick(-200, 200)) : 0.0f;
        for (int32_t call = 0; call < 8 && !v.free; ++call) {
            const int32_t n = pick(1, 700);
            // Marks the element just after the slice, which an earlier, longer call may have
            // filled. It needs buffers of more than 700 elements.
            buffers[0][n] = buffers[1][n] = 0.0f;
            std::vector<float> right;
            const std::vector<float> left = Render(n, right);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i])) << i;
            }
            // Looks at the first element of each other output only.
            for (int32_t b = 2; b < vSampler::kOutputCount; ++b) ASSERT_EQ(buffers[b][0], 0.0f) << "buffer " << b;
            ASSERT_EQ(buffers[0][n], 0.0f) << "past the slice";
            ASSERT_EQ(buffers[1][n], 0.0f) << "past the slice";
        }
        // Frees the voice before the next scenario replaces the sample it plays.
        if (!v.free) v.channel->EndVoice(&v);
    }
}

}  // namespace
