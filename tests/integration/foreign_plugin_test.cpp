// A plug-in we did not build, from Debian's packages, driven through the same host code:
// it must load, take a note and give back sound.
#include "audio_checks.h"

#include "support/temp_dir.h"
#include "tools/host/note_list.h"
#include "tools/host/plugin_host.h"
#include "tools/host/renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace integration;

// Debian's amsynth (package amsynth), which exports VSTPluginMain and main.
constexpr const char* kAmsynth = "/usr/lib/vst/amsynth_vst.so";

// The plug-in and the toolkit it links keep memory until the process ends; that is theirs,
// not ours, so the leak check looks away while it runs.
class ForeignCodeScope {
public:
    explicit ForeignCodeScope(const testing_support::TempDir& home) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
#endif
        // Settings the plug-in writes go into the test's own folder.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(name, home.path().c_str(), 1);
    }
    ~ForeignCodeScope() {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
    }
};

TEST(ForeignPlugin, AmsynthPlaysANote) {
    if (!std::filesystem::exists(kAmsynth))
        GTEST_SKIP() << kAmsynth << " is missing: install the Debian package amsynth to run this test";
    testing_support::TempDir home;
    ForeignCodeScope scope(home);

    vsthost::PluginHost host(kAmsynth, {48000.0, 256});
    const AEffect* effect = host.effect();
    EXPECT_FALSE(host.effectName().empty());
    EXPECT_TRUE(effect->flags & effFlagsIsSynth);
    EXPECT_GE(effect->numOutputs, 1);

    std::vector<float> left;
    vsthost::render(host, vsthost::parseNoteList("A3:0:0.5:110"), 48000,
                    [&](const float* const* outputs, VstInt32, VstInt32 frames) {
                        left.insert(left.end(), outputs[0], outputs[0] + frames);
                    });
    ASSERT_EQ(left.size(), 48000u);
    EXPECT_TRUE(allFinite(left));
    EXPECT_GT(peak(left), 0.01f);

    if (effect->flags & effFlagsProgramChunks) {
        const std::vector<uint8_t> program = host.getChunk(true);
        EXPECT_FALSE(program.empty());
        host.setChunk(program, true);
        EXPECT_FALSE(host.getChunk(true).empty()) << "its own chunk restored";
    }
}

}  // namespace
