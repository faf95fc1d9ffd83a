/*
 * Checks how Windows-style paths in Windows-1251 become Linux paths in UTF-8, and how their
 * components are matched to real directory entries without regard to case. ToLinux is given only
 * texts, while ForOpening and ResolveCase are run against files that Touch creates in a temporary
 * directory. IsPlainComponent is checked apart from these, on single names.
 */
#include "platform/text/paths.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Parents come first because an ofstream does not create directories. The temporary stream closes
// at the end of its statement, so the file is complete on return.
void Touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

TEST(WinPath, SpellsSystemPathsForLinux) {
    EXPECT_EQ(winpath::ToLinux("lib\\Bank.grp\\\xC0.i\\body.qdi"), "lib/Bank.grp/\xD0\x90.i/body.qdi");
    EXPECT_EQ(winpath::ToLinux("/already/linux"), "/already/linux");
}

TEST(WinPath, FindsComponentsThatDifferInCase) {
    testing_support::TempDir dir;
    const std::string root = dir.path().string();
    Touch(dir.path() / "Bank.grp" / "Piano.i" / "body.qdi");
    Touch(dir.path() / "\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA" / "wave.wav");  // Звук

    struct Case {
        std::string systemPath;
        std::string expected;
    };
    // Input is Windows-1251 and the expectation UTF-8: the third case asks for a lower-case name
    // in one-byte letters and must find the capitalised directory spelled in two-byte ones.
    const Case cases[] = {
        {root + "\\BANK.GRP\\piano.I\\BODY.QDI", root + "/Bank.grp/Piano.i/body.qdi"},
        {root + "/bank.grp/Piano.i/body.qdi", root + "/Bank.grp/Piano.i/body.qdi"},
        {root + "\\\xE7\xE2\xF3\xEA\\WAVE.wav", root + "/\xD0\x97\xD0\xB2\xD1\x83\xD0\xBA/wave.wav"},
        // A missing name keeps its spelling, and so does everything after it.
        {root + "\\bank.grp\\New.txt", root + "/Bank.grp/New.txt"},
        {root + "\\Nothing\\Piano.i", root + "/Nothing/Piano.i"},
        {root + "/bank.grp/../BANK.GRP", root + "/Bank.grp/../Bank.grp"},
    };
    for (const Case& c : cases) EXPECT_EQ(winpath::ForOpening(c.systemPath), c.expected) << c.systemPath;
}

TEST(WinPath, PrefersTheExactSpellingAndThenTheSmallestName) {
    testing_support::TempDir dir;
    Touch(dir.path() / "b" / "x");
    // Needs a file system that tells b from B, since both directories have to exist side by side.
    Touch(dir.path() / "B" / "x");
    Touch(dir.path() / "c");
    const std::string root = dir.path().string();
    EXPECT_EQ(winpath::ResolveCase(root + "/B"), root + "/B");
    EXPECT_EQ(winpath::ResolveCase(root + "/b"), root + "/b");
    fs::remove_all(dir.path() / "b");
    Touch(dir.path() / "bB");
    Touch(dir.path() / "BB");
    // Neither bB nor BB is spelled exactly bb, so the smaller name wins: B is 0x42 and b is 0x62,
    // which puts BB first.
    EXPECT_EQ(winpath::ResolveCase(root + "/bb"), root + "/BB");
}

TEST(WinPath, AcceptsOnlyPlainComponentsFromOutside) {
    for (const char* good : {"body.qdi", "Piano.i", "...", "a b", "\xC0\xC1"})
        EXPECT_TRUE(winpath::IsPlainComponent(good)) << good;
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "\\x", "/etc", "C:x", "C:\\x"})
        EXPECT_FALSE(winpath::IsPlainComponent(bad)) << bad;
    // The explicit length carries the zero into the check; as a plain C string this would end
    // after the a and be accepted.
    EXPECT_FALSE(winpath::IsPlainComponent(std::string_view("a\0b", 3)));
}

}  // namespace
