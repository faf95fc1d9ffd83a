/*
 * Checks text shortening, the choice of a free folder name, the removal of folder trees, and the
 * language and version queries. The file tests build a real tree in a temporary folder, call the
 * function, and then look at what is left on disk. The language test redirects XDG_CONFIG_HOME to
 * a temporary folder before it touches the registry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "controls/forms/form_utilities.h"
#include "platform/win/system/registry.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(FormUtilities, SafeTxtLineChangeShortensAndMasksControlCodes) {
    struct Case {
        const char* text;
        int maxLength;
        int tailLength;
        const char* expected;
    };
    // With limit 6 and tail 2 the first 6 - 2 = 4 and the last 2 letters stay. The three dots come
    // on top of the limit, so the result has 9 characters. A text of exactly 6 is not cut.
    const Case cases[] = {
        {"abcdefghij", 6, 2, "abcd...ij"},
        {"abcdef", 6, 2, "abcdef"},
        {"a\tb", 10, 2, "a?b"},
        {"\x1e\x1f ", 10, 2, "?\x1f "},
        {"\xcf\xf0\xe8\xe2\xe5\xf2", 10, 2, "\xcf\xf0\xe8\xe2\xe5\xf2"},   // Windows-1251 letters stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeTxtLineChange(c.text, c.maxLength, c.tailLength).str(), c.expected) << c.text;
}

TEST(FormUtilities, GetUniqueDirNameInDirSkipsTakenFoldersButNotFiles) {
    testing_support::TempDir temp;
    fs::create_directory(temp.path() / "Group 1");
    fs::create_directory(temp.path() / "Group 2");
    // A plain file with the next number does not count as taken, so "Group 3" is still the answer.
    std::ofstream(temp.path() / "Group 3") << "a file";
    const AnsiString folder((temp.path().string() + "/"));
    EXPECT_EQ(GetUniqueDirNameInDir(folder, "Group %d").str(), "Group 3");
    // The pattern needs exactly one %d. Another specifier, a second %d or none at all gives an
    // empty name.
    EXPECT_EQ(GetUniqueDirNameInDir(folder, "Group %s").str(), "");
    EXPECT_EQ(GetUniqueDirNameInDir(folder, "Group %d %d").str(), "");
    EXPECT_EQ(GetUniqueDirNameInDir(folder, "Group").str(), "");
}

TEST(FormUtilities, RemoveDirectoriesRemovesTheTreeAndNothingBehindALink) {
    testing_support::TempDir temp;
    const fs::path outside = temp.path() / "outside";
    fs::create_directories(outside / "keep");
    std::ofstream(outside / "keep.txt") << "x";
    const fs::path tree = temp.path() / "tree";
    fs::create_directories(tree / "a" / "b");
    std::ofstream(tree / "a" / "b" / "f.wav") << "x";
    std::ofstream(tree / "top.txt") << "x";
    // One link lies at the top and one deeper, so both levels of the walk meet a link. The links
    // themselves must go, or the tree could not be removed, while their target stays whole.
    fs::create_directory_symlink(outside, tree / "link");
    fs::create_directory_symlink(outside, tree / "a" / "deeplink");

    EXPECT_TRUE(RemoveDirectories(AnsiString(tree.string()), "*.*"));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "keep"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
    // The folder is gone by now, and removing a missing folder reports false.
    EXPECT_FALSE(RemoveDirectories(AnsiString(tree.string()), "*.*"));
    // A link given as the folder itself is not followed either.
    fs::create_directory_symlink(outside, temp.path() / "alias");
    EXPECT_FALSE(RemoveDirectories(AnsiString((temp.path() / "alias").string()), "*.*"));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST(FormUtilities, RemoveDirectoriesEntersOnlyTheFoldersTheMaskNames) {
    testing_support::TempDir temp;
    const fs::path tree = temp.path() / "tree";
    fs::create_directories(tree / "photos");
    fs::create_directories(tree / "Cache.TMP");
    std::ofstream(tree / "photos" / "holiday.tmp") << "x";
    std::ofstream(tree / "Cache.TMP" / "x.tmp") << "x";
    std::ofstream(tree / "old.tmp") << "x";

    // The mask applies to folders as well as files. "photos" does not match and is not entered, so
    // holiday.tmp survives although its own name matches, and the tree cannot be removed.
    // "Cache.TMP" matches because case is ignored.
    EXPECT_FALSE(RemoveDirectories(AnsiString(tree.string()), "*.tmp")) << "photos is still in it";
    EXPECT_TRUE(fs::exists(tree / "photos" / "holiday.tmp"));
    EXPECT_FALSE(fs::exists(tree / "old.tmp"));
    EXPECT_FALSE(fs::exists(tree / "Cache.TMP"));
}

TEST(FormUtilities, LanguageEnvironmentIsTrueWithoutAnOverride) {
    testing_support::TempDir temp;
    testing_support::EnvOverride config("XDG_CONFIG_HOME", temp.path().c_str());
    // No value has been written yet, and a missing entry counts as true.
    EXPECT_TRUE(GetLanguageEnveronment("brovanta.exe"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Tolv\\Locales", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char empty[] = "";
    const char russian[] = "RUS";
    // The sizes include the terminating zero, as REG_SZ data requires, so the empty string is
    // stored as one byte.
    RegSetValueExA(key, "empty.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>(empty), sizeof(empty));
    RegSetValueExA(key, "brovanta.exe", 0, REG_SZ, reinterpret_cast<const BYTE*>(russian), sizeof(russian));
    RegCloseKey(key);
    EXPECT_FALSE(GetLanguageEnveronment("brovanta.exe"));
    // An empty value counts like a missing one; the text stored for the other program turns the
    // answer to false.
    EXPECT_TRUE(GetLanguageEnveronment("empty.exe"));
    EXPECT_EQ(GetProgramVersion(2).str(), "");
}

}  // namespace
