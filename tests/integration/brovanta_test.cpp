// The plug-in module loaded by the host library and by the command-line host.
#include "test_modules.h"

#include "platform/vcl/core/ansi_string.h"
#include "support/temp_dir.h"
#include "tools/host/plugin_host.h"
#include "tools/host/plugin_module.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <sys/wait.h>

namespace {

using namespace integration;
using testing::HasSubstr;
using vsthost::PluginHost;

// Together these bits make 0x13d, the number that the command-line host's report is checked for
// below.
constexpr VstInt32 kExpectedFlags =
    effFlagsHasEditor | effFlagsHasVu | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsIsSynth;

// The module reads and writes its settings under XDG_CONFIG_HOME: a fresh one per test.
struct Brovanta : testing::Test {
    // The members are built before this body runs, so the folder exists when the variable is
    // pointed at it. The old value is copied because setenv may invalidate the pointer from
    // getenv.
    Brovanta() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) previous = old;
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    }
    // The variable is restored before the members are destroyed, so it does not name a removed
    // folder.
    ~Brovanta() override {
        if (previous) setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }

    // The file of a value of the plug-in's settings key.
    std::filesystem::path SettingFile(const char* encodedName) const {
        // An empty name yields the folder of the key itself, which one test uses to check that the
        // key exists.
        return config.path() / "brovanta/registry/hkey_current_user/software/quendlor/config" / encodedName;
    }

    testing_support::TempDir config;
    // Empty means that the variable was not set at all. It is then removed again rather than set
    // to an empty string.
    std::optional<std::string> previous;
};

TEST_F(Brovanta, TheRecordCarriesTheDeclaredShape) {
    PluginHost host(kBrovanta);
    const AEffect* effect = host.effect();
    EXPECT_EQ(host.module().entryName(), "VSTPluginMain");
    EXPECT_EQ(effect->numInputs, 32);
    EXPECT_EQ(effect->numOutputs, 32);
    EXPECT_EQ(effect->numPrograms, 1664);
    EXPECT_EQ(effect->numParams, 18);
    EXPECT_EQ(effect->flags, kExpectedFlags);
    // The same number is checked in two ways: as text in memory order and as a code built from its
    // highest byte down. On a little-endian machine 'rbdq' therefore lies in memory as "qdbr".
    char id[4];
    std::memcpy(id, &effect->uniqueID, sizeof id);
    EXPECT_EQ(std::string(id, 4), "qdbr");
    EXPECT_EQ(effect->uniqueID, vstFourCharCode('r', 'b', 'd', 'q'));
    EXPECT_EQ(host.plugCategory(), kPlugCategSynth);
    EXPECT_TRUE(host.askedForIdle());

    // The plug-in hands out a pointer to its own rectangle, so the pointer is asserted before it
    // is read.
    ERect* rect = nullptr;
    EXPECT_EQ(host.dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 800);
    EXPECT_EQ(rect->bottom - rect->top, 600);
}

TEST_F(Brovanta, ExportsTheEntryPointsAndTheExpressionGlobalsButNotThePlugInsOwnNames) {
    // Opened without the host library, so only the module's symbol table is tested. RTLD_NOW makes
    // an unresolved function fail here rather than at its first call.
    void* module = dlopen(kBrovanta, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"VSTPluginMain", "main", "_GlobalFunctionLibrary", "_GlobalTextFunctionLibrary",
                             "_globalVarsLibrary", "_GlobalParseCurrentError"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // The mangled form of vSampler::processEvents(VstEvents*), standing for the internal names
    // that must stay hidden.
    EXPECT_EQ(dlsym(module, "_ZN7vSampler15processEventsEP9VstEvents"), nullptr);
    dlclose(module);
}

TEST_F(Brovanta, ExportsTheLibraryEntriesUnderPlainNames) {
    void* module = dlopen(kBrovanta, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"globalUnitConverter", "DetectHorzAreasByMethod1", "vExcel", "ConverToNamedExcelColumn"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // For a variable dlsym gives its address, so one more dereference is needed to reach the
    // pointer it holds.
    auto* converter = static_cast<void**>(dlsym(module, "globalUnitConverter"));
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(*converter, nullptr) << "left null";
    auto columnName = reinterpret_cast<AnsiString (*)(int32_t)>(dlsym(module, "ConverToNamedExcelColumn"));
    ASSERT_NE(columnName, nullptr);
    // Columns count from one: 1 to 26 are A to Z, 27 to 52 are AA to AZ, and 53 starts the next
    // row with BA.
    EXPECT_EQ(columnName(53).str(), "BA");
    dlclose(module);
}

TEST_F(Brovanta, AHostOfVersionZeroGetsNoInstance) {
    vsthost::PluginModule module(kBrovanta);
    // A lambda without captures converts to the plain function pointer that the entry expects. It
    // answers 0 to every question, the one for the version included.
    auto versionZero = [](AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) -> VstIntPtr { return 0; };
    EXPECT_EQ(module.entry()(versionZero), nullptr);
    // The file is written when an instance closes, so it would also betray one that was built and
    // deleted again.
    EXPECT_FALSE(std::filesystem::exists(SettingFile("@brovantaformcfg"))) << "no instance was built";

    PluginHost host(kBrovanta);
    EXPECT_EQ(host.effect()->numOutputs, 32) << "the module is still usable";
}

TEST_F(Brovanta, InstancesShareTheProcessAndCloseDeletesThem) {
    auto first = std::make_unique<PluginHost>(kBrovanta);
    auto second = std::make_unique<PluginHost>(kBrovanta);
    EXPECT_NE(first->effect(), second->effect());
    // Opening creates the key's folder but not yet the value, so the file found later must come
    // from closing.
    EXPECT_TRUE(std::filesystem::is_directory(SettingFile("")));
    EXPECT_FALSE(std::filesystem::exists(SettingFile("@brovantaformcfg")));

    first->resume();
    second->resume();
    first->idle();
    second->idle();
    // Filled with ones so that a zero afterwards shows that the plug-in wrote the buffer. All 32
    // outputs can share it because silence is expected on each.
    std::vector<float> left(first->blockSize(), 1.0f);
    std::vector<float*> outputs(32, left.data());
    std::vector<float*> inputs(32, nullptr);
    first->processBlock(inputs.data(), outputs.data(), first->blockSize());
    EXPECT_EQ(left.front(), 0.0f) << "nothing sounds yet";

    // Only the first instance closes here; the settings must be written although the second is
    // still open.
    first.reset();
    EXPECT_TRUE(std::filesystem::exists(SettingFile("@brovantaformcfg")))
        << "closing ran the destructor, which writes the editor settings";
    EXPECT_EQ(std::filesystem::file_size(SettingFile("@brovantaformcfg")), 4u + 272u);
    second.reset();
}

TEST_F(Brovanta, TheCommandLineHostLoadsTheModule) {
    testing_support::TempDir dir;
    // The paths are quoted for the shell, and both output streams go to files because system()
    // returns only a status.
    const std::string command = std::string("'") + kVsthost + "' '" + kBrovanta + "' >'" + dir.file("out.txt") +
                                "' 2>'" + dir.file("err.txt") + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(dir.file("out.txt"));
    std::stringstream out;
    out << in.rdbuf();
    // The exit code has a meaning only if the shell ended normally, so this is asserted before
    // WEXITSTATUS is used.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("Unique ID:  'rbdq' 0x72626471"));
    EXPECT_THAT(out.str(), HasSubstr("Inputs:     32"));
    EXPECT_THAT(out.str(), HasSubstr("Programs:   1664"));
    EXPECT_THAT(out.str(), HasSubstr("Flags:      0x13d has-editor, has-vu, can-mono, can-replacing, program-chunks, "
                                     "is-synth"));
}

}  // namespace
