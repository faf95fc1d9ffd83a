// Voices rendered side by side give the outputs exactly what rendering them one after
// another gives: the same scene of voices through a few slices, once voice by voice and
// once through vVoiceGroups, compared bit for bit.
#include "render_fixture.h"

#include "engine/rendering/voice_groups.h"
#include "engine/voices/wchanel.h"
#include "engine/voices/winst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using render_testing::RenderFixture;
using render_testing::StepOf;

struct Scene : RenderFixture {
    void TestBody() override {}
};

constexpr int32_t kSceneFrames = 6000;
constexpr int32_t kVoices = 11;
constexpr int32_t kUnfiltered = 5;  // this voice has no filter and splits the groups
const int32_t kSceneSlices[] = {64, 37, 256, 300, 5, 64, 1024, 3};

float SceneSignal(int32_t channel, int32_t i) {
    return static_cast<float>(0.7 * std::sin(0.031 * i + channel) + 0.2 * std::sin(0.47 * i));
}

int32_t groupsRendered = 0;
void (*realSideBySide)(vVoiceRenderer* const*, int32_t, int32_t) = nullptr;
void CountingSideBySide(vVoiceRenderer* const* group, int32_t voices, int32_t count) {
    ++groupsRendered;
    realSideBySide(group, voices, count);
}

// The left then the right output of every slice.
std::vector<float> RenderScene(int32_t kernel, int32_t channels, bool sideBySide) {
    Scene scene;
    scene.SetKernel(kernel);
    scene.MakeSample(kSceneFrames, channels, SceneSignal);
    scene.SetZone(0, 1, 0, 1500, kSceneFrames - 200);
    std::vector<WInst*> voices;
    for (int32_t k = 0; k < kVoices; ++k) {
        WInst& v = scene.StartVoice(StepOf(0.61 + 0.29 * k));
        if (k != kUnfiltered) {
            v.SetFilterKind(0);
            v.SetCutoff(0.2f + 0.05f * static_cast<float>(k));
            v.SetResonance(0.1f * static_cast<float>(k % 8));
            v.filterCoefficients(&v);
        }
        v.leftGain = 0.3f + 0.05f * static_cast<float>(k);
        if (k % 3 == 1) v.leftGainNow = v.rightGainNow = 0.0f;  // the gains slew in
        voices.push_back(&v);
    }
    std::vector<float> rendered;
    for (const int32_t n : kSceneSlices) {
        for (std::vector<float>& buffer : scene.buffers) std::fill_n(buffer.begin(), n, 0.0f);
        if (sideBySide) {
            vVoiceGroups groups;
            for (WInst* v : voices)
                if (!v->free) groups.Render(*v, scene.outputs.data(), n);
            groups.Flush();
        } else {
            for (WInst* v : voices)
                if (!v->free) v->Render(scene.outputs.data(), n);
        }
        for (int32_t c = 0; c < 2; ++c) rendered.insert(rendered.end(), scene.buffers[c].begin(), scene.buffers[c].begin() + n);
    }
    for (WInst* v : voices)
        if (!v->free) v->channel->EndVoice(v);
    return rendered;
}

TEST(VoiceGroups, SideBySideMixesAsOneAfterAnotherBitForBit) {
    realSideBySide = vVoiceRenderer::sideBySide;
    vVoiceRenderer::sideBySide = CountingSideBySide;
    for (const int32_t kernel : {0, 1, 2, 3})
        for (const int32_t channels : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "kernel " << kernel << ", channels " << channels);
            const std::vector<float> oneByOne = RenderScene(kernel, channels, false);
            groupsRendered = 0;
            const std::vector<float> sideBySide = RenderScene(kernel, channels, true);
            // The sinc is not grouped; the table kernels are, many times over.
            if (kernel == 3) EXPECT_EQ(groupsRendered, 0);
            else EXPECT_GT(groupsRendered, 10);
            ASSERT_EQ(oneByOne.size(), sideBySide.size());
            EXPECT_EQ(std::memcmp(oneByOne.data(), sideBySide.data(), oneByOne.size() * sizeof(float)), 0);
        }
    vVoiceRenderer::sideBySide = realSideBySide;
}

}  // namespace
