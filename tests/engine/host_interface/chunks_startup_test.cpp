// The start-up path that a restored bank names: expanded against the plug-in's folder,
// loaded as a library folder or imported as a file, a failure kept in the status text.
#include "chunks_helpers.h"
#include "engine/host_interface/plugin_path.h"
#include "sampler_fixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

using sampler_testing::ScopedConfigHome;

struct StartupPath : testing::Test {
    // A bank that names the path and holds no instrument.
    std::vector<uint8_t> BankNaming(const std::string& path) {
        vSampler source;
        chunk_testing::AddInstrument(source, "Stored by path only", 0, 0);
        std::strcpy(source.pathBlock.path, path.c_str());
        return chunk_testing::GetChunk(source, false);
    }

    ScopedConfigHome home;
    testing_support::TempDir dir;
};

TEST(PluginPath, APathWithOneLeadingBackslashLiesInThePluginFolder) {
    // In a test the module is the test program itself.
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(PluginFolder(), AnsiString(folder.c_str()));
    const struct {
        const char* stored;
        std::string expanded;
    } cases[] = {
        {"\\libs\\strings", folder + "\\libs\\strings"},
        {"\\", folder + "\\"},
        {"\\\\server\\share\\lib", "\\\\server\\share\\lib"},
        {"C:\\Samples\\lib", "C:\\Samples\\lib"},
        {"/srv/samples", "/srv/samples"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandPluginPath(c.stored), AnsiString(c.expanded.c_str())) << c.stored;
}

TEST_F(StartupPath, ABankStoredByItsPathHoldsNoInstruments) {
    const std::vector<uint8_t> bank = BankNaming(dir.file("lib"));
    ASSERT_EQ(bank.size(), 1340u);
    uint32_t count = 1;
    std::memcpy(&count, bank.data() + 6 + 8, sizeof count);
    EXPECT_EQ(count, 0u);
}

TEST_F(StartupPath, AMissingFileLeavesTheProblemInTheStatusText) {
    const std::string missing = dir.file("gone.sf2");
    vSampler sampler;
    sampler.diskLibrary = true;
    sampler.editorRefresh = false;
    chunk_testing::SetChunk(sampler, BankNaming(missing), false);
    EXPECT_STREQ(sampler.pathBlock.path, missing.c_str());
    EXPECT_EQ(sampler.statusText, ("Problem loading file:" + missing).c_str());
    EXPECT_FALSE(sampler.diskLibrary);
    EXPECT_TRUE(sampler.editorRefresh);
    EXPECT_EQ(sampler.ownLibrary->GetInstrCount(), 0);
}

// A path the system cannot examine (a loop of symbolic links, a name longer than a folder
// holds) is neither listed nor imported: the load fails with the system's reason, as a folder
// that cannot be listed does.
TEST_F(StartupPath, APathThatCannotBeExaminedFailsWithTheSystemsReason) {
    const std::filesystem::path loop = dir.path() / "Loop";
    std::filesystem::create_symlink("Loop", loop);
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {loop.string(), ELOOP},
        {dir.file(std::string(300, 'n')), ENAMETOOLONG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        vSampler sampler;
        sampler.diskLibrary = true;
        chunk_testing::SetChunk(sampler, BankNaming(c.path), false);
        const std::string problem = "Problem loading file:" + c.path + ": " + std::strerror(c.error);
        EXPECT_EQ(sampler.statusText.ToAnsiString(), AnsiString((problem + ", listing the folder").c_str()));
        EXPECT_FALSE(sampler.diskLibrary);
    }
}

TEST_F(StartupPath, ARelativePathIsReportedExpanded) {
    vSampler sampler;
    chunk_testing::SetChunk(sampler, BankNaming("\\no such library.sf2"), false);
    EXPECT_EQ(sampler.statusText.ToAnsiString(), AnsiString("Problem loading file:") + PluginFolder() +
                                                      "\\no such library.sf2");
}

TEST_F(StartupPath, AFolderMakesADiskLibrary) {
    std::filesystem::create_directories(dir.path() / "Library");
    vSampler sampler;
    // Stored paths from Windows: backslashes and another letter case.
    const std::string stored = dir.path().string() + "\\library";
    chunk_testing::SetChunk(sampler, BankNaming(stored), false);
    EXPECT_TRUE(sampler.diskLibrary);
}

// What a host learns: whether the chunk was taken (effSetChunk's answer) and the status
// text of its start-up load (effGetErrorText), which the next load that succeeds clears.
TEST_F(StartupPath, AHostReadsWhetherTheChunkWasTakenAndTheStatusText) {
    vSampler sampler;
    AEffect* effect = sampler.getAeffect();
    const auto setChunk = [&](std::vector<uint8_t> bytes) {
        return effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bytes.size()), bytes.data(), 0.0f);
    };
    const auto errorText = [&](std::string& text) {
        char buffer[AudioEffectX::kErrorTextBytes] = {};
        const VstIntPtr answer = effect->dispatcher(effect, effGetErrorText, 0, 0, buffer, 0.0f);
        text = buffer;
        return answer;
    };
    std::string text;
    EXPECT_EQ(errorText(text), 0);

    const std::string missing = dir.file("gone");
    EXPECT_EQ(setChunk(BankNaming(missing)), 1);
    EXPECT_EQ(errorText(text), 1);
    EXPECT_EQ(text, "Problem loading file:" + missing);

    std::filesystem::create_directories(dir.path() / "library");
    EXPECT_EQ(setChunk(BankNaming(dir.file("library"))), 1);
    EXPECT_EQ(errorText(text), 0) << text;

    EXPECT_EQ(setChunk({'n', 'o', ' ', 'b', 'a', 'n', 'k'}), 0);
    EXPECT_EQ(setChunk({}), 0);
}

TEST_F(StartupPath, AnEmptyPathLoadsNothing) {
    vSampler sampler;
    sampler.diskLibrary = true;
    sampler.LoadStartupPath();
    EXPECT_TRUE(sampler.diskLibrary);
    EXPECT_TRUE(sampler.statusText.IsEmpty());
}

}  // namespace
