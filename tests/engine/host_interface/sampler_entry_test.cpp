/*
 * Runs the module's entry function as a host would and tells from the library hub and the stored
 * editor settings whether an instance was built and freed.
 */
#include "engine/library/lib_joiner.h"
#include "engine/host_interface/tolvsampler.h"
#include "platform/vst/plugin_entry.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

namespace {

using sampler_testing::FakeHost;
using sampler_testing::ReadSetting;
using sampler_testing::ScopedConfigHome;

TEST(SamplerEntry, AHostOfVersionZeroGetsNoInstanceAndNoHub) {
    ScopedConfigHome home;
    FakeHost::version = 0;
    EXPECT_EQ(vst::runPluginEntry(FakeHost::Callback, NewSamplerInstance), nullptr);
    // The version is static, so it is restored for the tests that follow.
    FakeHost::version = 2400;
    EXPECT_EQ(GetLibJoiner(), nullptr);
    EXPECT_FALSE(ReadSetting("BrovantaFormCfg")) << "no instance was built or destroyed";
}

TEST(SamplerEntry, TheCloseOpcodeDeletesTheInstance) {
    ScopedConfigHome home;
    AEffect* effect = vst::runPluginEntry(FakeHost::Callback, NewSamplerInstance);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, kEffectMagic);
    ASSERT_NE(GetLibJoiner(), nullptr);
    // The object pointer is untyped and is cast to AudioEffect first, then down to vSampler.
    EXPECT_EQ(GetLibJoiner()->FirstInstance(), static_cast<vSampler*>(static_cast<AudioEffect*>(effect->object)));

    // The close call frees the instance, so the effect must not be used afterwards.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(GetLibJoiner(), nullptr) << "the last instance took the hub with it";
    EXPECT_TRUE(ReadSetting("BrovantaFormCfg")) << "the destructor wrote the editor settings";
}

}  // namespace
