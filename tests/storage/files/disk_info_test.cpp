/*
 * Checks the object that holds the program's folder, the temporary folder and the free disk space,
 * and the list that moves files to the trash. Environment variables are overridden within a scope
 * and message boxes are recorded, so a test can set the conditions and then count what the user
 * would have seen. FillProgramWorkDir must run before SetCurDir, which resolves names against the
 * folder recorded there.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/win/windows/message_box.h"
#include "storage/files/disk_info.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::EnvOverride;
using testing_support::TempDir;

namespace {

// Puts the current folder back when the test leaves.
class KeepCurrentFolder {
public:
    ~KeepCurrentFolder() { fs::current_path(saved_); }

private:
    // Filled when the object is built, so it has to be declared before the test changes the
    // folder.
    fs::path saved_ = fs::current_path();
};

TEST(DiskInfoHolder, TempDirComesFromTempOrFallsBack) {
    DiskInfoHolder info;
    {
        EnvOverride temp("TEMP", nullptr);
        EXPECT_EQ(info.GetTempDir(), "c:\\temp");
    }
    {
        // An empty TEMP gives the same fallback as a missing one.
        EnvOverride temp("TEMP", "");
        EXPECT_EQ(info.GetTempDir(), "c:\\temp");
    }
    EnvOverride temp("TEMP", "/var/tmp");
    EXPECT_EQ(info.GetTempDir(), "/var/tmp");
}

TEST(DiskInfoHolder, WarnsOnlyBelowTwoMillionFreeBytes) {
    struct Case {
        uint64_t free;
        bool accepted;
    };
    // The first two values sit on either side of the limit. The third has only 5 in its lower 32
    // bits, so it would be refused if the size were cut to 32 bits. Unknown space raises no
    // warning.
    for (const Case c : {Case{1999999, false}, Case{2000000, true}, Case{(uint64_t{1} << 32) + 5, true},
                         Case{DiskInfoHolder::kUnknownSpace, true}}) {
        MessageBoxScript script;
        DiskInfoHolder info;
        info.freeSpace = c.free;
        EXPECT_EQ(info.CheckFreeSpace(), c.accepted) << c.free;
        ASSERT_EQ(script.Shown().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            // 1999999 / 1024 is 1953.1, shown rounded down.
            EXPECT_NE(script.Shown()[0].text.find(": 1953 KB\r"), std::string::npos);
            EXPECT_EQ(script.Shown()[0].flags, MB_OK);
        }
    }
}

TEST(DiskInfoHolder, FillRecordsTheCurrentFolderAndSetCurDirMovesFromIt) {
    KeepCurrentFolder keep;
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    fs::current_path(dir.path());
    EnvOverride temp("TEMP", "/scratch");
    MessageBoxScript script;
    DiskInfoHolder info;
    info.FillProgramWorkDir();
    EXPECT_EQ(fs::path(info.programDir.c_str()), fs::current_path());
    EXPECT_EQ(info.tempDir, "/scratch");
    EXPECT_NE(info.freeSpace, 0u);

    AnsiString sub("sub");
    ASSERT_TRUE(info.SetCurDir(sub));
    // current_path gives the resolved folder, so the expected path is resolved too in case the
    // temporary folder lies behind a link.
    EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "sub"));
    ASSERT_TRUE(info.SetCurDir(sub));  // relative to the program's folder, not to sub
    EXPECT_TRUE(script.Shown().empty());

    AnsiString missing("missing");
    EXPECT_FALSE(info.SetCurDir(missing));
    ASSERT_EQ(script.Shown().size(), 1u);
    // The message ends with the name that was asked for, seven letters long.
    EXPECT_EQ(script.Shown()[0].text.substr(script.Shown()[0].text.size() - 7), "missing");
    EXPECT_EQ(script.Shown()[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
}

TEST(TUniCopier, MovesTheListedFilesToTheTrash) {
    TempDir dir;
    // Places the trash inside the temporary folder, so the user's own trash is not touched.
    EnvOverride dataHome("XDG_DATA_HOME", (dir.path() / "data").c_str());
    TUniCopier list;
    for (const char* name : {"one.wav", "two.wav"}) {
        std::ofstream(dir.path() / name) << name;
        auto* item = new FOBJECT;
        item->name = (dir.path() / name).c_str();
        list.Append(item);
    }
    ASSERT_TRUE(list.MoveAllToBasket());
    EXPECT_FALSE(fs::exists(dir.path() / "one.wav"));
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "Trash" / "files" / "two.wav"));

    TUniCopier empty;
    // With nothing to move, the list reports success.
    EXPECT_TRUE(empty.MoveAllToBasket());
}

TEST(TUniCopier, AnEmptyNameRefusesTheWholeList) {
    TempDir dir;
    EnvOverride dataHome("XDG_DATA_HOME", (dir.path() / "data").c_str());
    std::ofstream(dir.path() / "later.wav") << "L";
    TUniCopier list;
    // The item without a name comes first; the valid file behind it must stay where it is.
    list.Append(new FOBJECT);
    auto* later = new FOBJECT;
    later->name = (dir.path() / "later.wav").c_str();
    list.Append(later);
    EXPECT_FALSE(list.MoveAllToBasket());
    EXPECT_TRUE(fs::exists(dir.path() / "later.wav"));
}

}  // namespace
