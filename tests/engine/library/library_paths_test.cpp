// Names and paths of a disk-based library: folder names of positions, the instrument
// folder of a name, and stored sample paths relative to the library root.
#include "engine/library/library_folder_names.h"
#include "engine/host_interface/plugin_path.h"
#include "engine/host_interface/tolvsampler.h"
#include "engine/host_interface/sampler_fixture.h"
#include "platform/text/paths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A bank of 128 programs takes two letters, and each letter holds 64 two-digit folders. The
// letter's index is bank * 2 plus 1 for programs from 64 up, and the digits are the program modulo
// 64. Bank 12, program 127 gives 24 + 1 = 25, which is 'z', and 127 - 64 = 63, so "z63".
TEST(InstrFolderNames, PositionsRoundTrip) {
    const struct {
        int32_t bank, program;
        const char* name;
    } cases[] = {{0, 0, "a00"}, {0, 5, "a05"}, {0, 63, "a63"}, {0, 64, "b00"}, {0, 70, "b06"},
                 {0, 127, "b63"}, {1, 0, "c00"}, {1, 127, "d63"}, {12, 127, "z63"}};
    for (const auto& c : cases) {
        EXPECT_STREQ(FormatInstrFolderName(c.bank, c.program).c_str(), c.name);
        // Starting from -9, which no case expects, shows that the parser wrote both values.
        int32_t bank = -9, program = -9;
        ParseInstrFolderName(c.name, bank, program);
        EXPECT_EQ(bank, c.bank) << c.name;
        EXPECT_EQ(program, c.program) << c.name;
        EXPECT_TRUE(IsLibraryPosition(bank, program));
    }
}

TEST(InstrFolderNames, NamesOutsideTheLibraryAreTold) {
    int32_t bank = 0, program = 0;
    // The digits are not limited while parsing: 'b' adds 64 to 99, giving 163. The range check is
    // a separate call that has to follow the parse.
    ParseInstrFolderName("b99", bank, program);
    EXPECT_EQ(program, 163);
    EXPECT_FALSE(IsLibraryPosition(bank, program));
    ParseInstrFolderName("_05", bank, program);  // below 'a': odd and negative
    EXPECT_EQ(bank, -1);
    EXPECT_FALSE(IsLibraryPosition(bank, program));
    ParseInstrFolderName("", bank, program);
    EXPECT_FALSE(IsLibraryPosition(bank, program));

    // Only a single lower-case letter passes, so a name in another case has to be lowered before
    // it is asked about.
    EXPECT_TRUE(IsBankFolderName(qx("z")));
    EXPECT_FALSE(IsBankFolderName(qx("ab")));
    EXPECT_FALSE(IsBankFolderName(qx("A")));
    EXPECT_TRUE(IsInstrFolderName(qx("63")));
    EXPECT_FALSE(IsInstrFolderName(qx("64")));
    EXPECT_FALSE(IsInstrFolderName(qx("5")));
    EXPECT_FALSE(IsInstrFolderName(qx("x1")));
}

TEST(FileNameCleaning, WildcardsDrivesAndEscapes) {
    EXPECT_TRUE(IsCleanFileName(qx("piano,'C-4'")));
    EXPECT_FALSE(IsCleanFileName(qx("a?b")));
    EXPECT_STREQ(CleanFileName(qx("a*b?c:d")).c_str(), "a_b_c_d");
    // Separators, colons and control characters each become one underscore, and so do the dots of
    // ".." and a leading dot. Dots further in stay, as in "a_.._b", because without separators
    // they can no longer climb a folder. An empty name becomes "_" so that a component is left.
    const struct {
        const char* name;
        const char* safe;
    } cases[] = {{"piano", "piano"}, {"..", "__"},       {".hidden", "_hidden"}, {"a\\..\\b", "a_.._b"},
                 {"x/y", "x_y"},     {"c:\\w", "c__w"}, {"", "_"},              {"tab\there", "tab_here"},
                 {"v1.2", "v1.2"}};
    for (const auto& c : cases) EXPECT_STREQ(SafePathComponent(qx(c.name)).c_str(), c.safe) << c.name;
}

// Paths as a file chooser or a user gives them: inside the plug-in's folder they collapse to
// the stored form, keeping their case, and expand back to the same place; any other stays.
TEST(PluginPath, CollapsingGivesTheStoredFormBack) {
    const std::string folder = PluginFolder().str();
    std::string upper = folder;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The folder needs at least one lower-case letter, or the upper-cased row below would be the
    // folder itself and would collapse.
    ASSERT_NE(upper, folder);
    const struct {
        std::string path;
        const char* stored;  // null: the path stays as it is
    } cases[] = {
        {folder + "/libc", "\\libc"},
        {folder + "/LibC/A.grp", "\\LibC\\A.grp"},
        {folder + "\\Lib\\A.grp", "\\Lib\\A.grp"},
        {folder + "//libc/", "\\libc\\"},
        {folder + "/", "\\"},
        {folder, nullptr},
        {folder + "x/lib", nullptr},
        {upper + "/lib", nullptr},
        {"D:\\Lib", nullptr},
        {"/srv/lib", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const AnsiString collapsed = CollapsePluginPath(c.path.c_str());
        EXPECT_EQ(collapsed.str(), c.stored ? std::string(c.stored) : c.path);
        // Both sides are compared as normalised Linux paths, so doubled or mixed separators do not
        // count as a difference. The comparison is lexical, and the folders need not exist.
        const auto place = [](const std::string& path) {
            return std::filesystem::path(winpath::ToLinux(path)).lexically_normal();
        };
        EXPECT_EQ(place(ExpandPluginPath(collapsed).str()), place(c.path));
    }
}

struct LibraryPaths : testing::Test {
    void SetStartupPath(const char* path) { std::strcpy(sampler.pathBlock.path, path); }

    // Declared before the sampler, so it is constructed first and outlives it.
    sampler_testing::ScopedConfigHome home;
    vSampler sampler;
};

TEST_F(LibraryPaths, FolderOfAName) {
    // With no start-up path set, the root is iLib in the plug-in's folder.
    EXPECT_EQ(sampler.GetFolderOfName(qx("a05")), PluginFolder() + "\\iLib\\a.grp\\05.i");
    // A single leading backslash is the collapsed form and expands to the plug-in's folder.
    SetStartupPath("\\Lib");
    EXPECT_EQ(sampler.GetFolderOfName(qx("a05")), PluginFolder() + "\\Lib\\a.grp\\05.i");
    SetStartupPath("D:\\Lib\\");
    EXPECT_EQ(sampler.GetFolderOfName(qx("a05")), AnsiString("D:\\Lib\\a.grp\\05.i"));
    SetStartupPath("/srv/lib//");
    EXPECT_EQ(sampler.GetInstrFolder(12, 127), AnsiString("/srv/lib\\z.grp\\63.i"));
}

TEST_F(LibraryPaths, StoredPathsAreRelativeToTheRoot) {
    SetStartupPath("D:\\Lib");
    const AnsiString upper("D:\\LIB\\A.GRP\\05.I\\X.WAV");
    EXPECT_EQ(sampler.MakeLibraryRelative(upper), upper);  // not a disk-based library
    EXPECT_EQ(sampler.ResolveLibraryPath("a.grp\\05.i\\x.wav"), AnsiString("a.grp\\05.i\\x.wav"));

    sampler.diskLibrary = true;
    // One root in three spellings: case, slash direction and trailing separators must not change
    // the relative path, which comes out in lower case.
    for (const char* root : {"D:\\Lib", "D:\\Lib\\", "d:/lib//"}) {
        SetStartupPath(root);
        const AnsiString relative = sampler.MakeLibraryRelative(upper);
        EXPECT_EQ(relative, AnsiString("a.grp\\05.i\\x.wav")) << root;
        EXPECT_EQ(sampler.MakeLibraryRelative(sampler.ResolveLibraryPath(relative)), relative) << root;
    }
    SetStartupPath("D:\\Lib");
    EXPECT_EQ(sampler.ResolveLibraryPath("a.grp\\05.i\\x.wav"), AnsiString("D:\\Lib\\a.grp\\05.i\\x.wav"));
    // A match has to end at a separator, so "D:\Library" is not inside "D:\Lib". The root alone
    // stays too, as nothing follows it.
    for (const char* other : {"E:\\Lib\\a.grp\\x.wav", "D:\\Library\\x.wav", "D:\\Lib", "\\\\srv\\x.wav", "/srv/x.wav"})
        EXPECT_EQ(sampler.MakeLibraryRelative(other), AnsiString(other)) << other;
    // Paths with a drive, a share or a leading slash are already absolute and are not joined to
    // the root.
    for (const char* absolute : {"E:\\Lib\\a.grp\\x.wav", "\\\\srv\\x.wav", "/srv/x.wav"})
        EXPECT_EQ(sampler.ResolveLibraryPath(absolute), AnsiString(absolute)) << absolute;
}

}  // namespace
