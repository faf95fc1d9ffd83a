/*
 * Runs the file and folder helpers against real entries in a temporary directory, checking both
 * the returned value and what is then on disk. Many paths are spelled with backslashes or in
 * another case on purpose, while std::filesystem looks for the exact name, so a helper that
 * misresolves a path is noticed. The first test works on strings alone. The others each make their
 * own folder and share nothing but the process's current folder, which the last one changes and
 * puts back.
 */
#include "platform/vcl/files_and_dates/file_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/win/files/current_directory.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be moved or deleted at once.
void Touch(const fs::path& path, const char* text = "x") { std::ofstream(path) << text; }

// A file that cannot be opened reads as "", which then fails the comparison with the expected
// text.
std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileUtils, ChangeFileExtReplacesOnlyTheLastNamesExtension) {
    struct Case {
        const char* name;
        const char* ext;
        const char* expected;
    };
    // Only a dot in the last name counts: in "a.b/c" it belongs to the folder, so ".txt" is
    // appended. "arc.tar.gz" loses just ".gz", and the lone dot of "name." is an empty extension
    // that gets replaced.
    for (const Case& c : {Case{"dir\\song.wav", ".qdi", "dir\\song.qdi"}, Case{"a.b/c", ".txt", "a.b/c.txt"},
                          Case{"a.b\\c", "", "a.b\\c"}, Case{"arc.tar.gz", ".zip", "arc.tar.zip"},
                          Case{"name.", ".x", "name.x"}, Case{"C:file", ".ini", "C:file.ini"},
                          Case{"", ".ini", ".ini"}})
        EXPECT_EQ(ChangeFileExt(AnsiString(c.name), AnsiString(c.ext)).str(), c.expected) << c.name;
}

TEST(FileUtils, DeleteFileRemovesFilesAndLinksButNoFolderNorLinkTarget) {
    testing_support::TempDir temp;
    Touch(temp.path() / "Kept.txt");
    fs::create_symlink(temp.path() / "Kept.txt", temp.path() / "link");
    fs::create_directory(temp.path() / "folder");
    Touch(temp.path() / "Gone.txt");

    EXPECT_TRUE(DeleteFile(AnsiString(temp.path().string() + "\\gone.TXT")));  // case and "\" resolved
    EXPECT_FALSE(fs::exists(temp.path() / "Gone.txt"));
    // The link itself has to go; following it would remove Kept.txt instead.
    EXPECT_TRUE(DeleteFile(AnsiString(temp.file("link"))));
    EXPECT_TRUE(fs::exists(temp.path() / "Kept.txt"));
    EXPECT_FALSE(DeleteFile(AnsiString(temp.file("folder"))));
    EXPECT_TRUE(fs::is_directory(temp.path() / "folder"));
    EXPECT_FALSE(DeleteFile(AnsiString(temp.file("missing"))));
    EXPECT_FALSE(DeleteFile(AnsiString()));
}

TEST(FileUtils, RenameFileMovesButNeverReplaces) {
    testing_support::TempDir temp;
    Touch(temp.path() / "a.txt", "first");
    Touch(temp.path() / "b.txt", "second");
    fs::create_directory(temp.path() / "sub");

    // A plain POSIX rename would silently replace b.txt, so its contents are checked as well as
    // the result.
    EXPECT_FALSE(RenameFile(AnsiString(temp.file("a.txt")), AnsiString(temp.file("b.txt"))));
    EXPECT_EQ(Contents(temp.path() / "b.txt"), "second");
    EXPECT_TRUE(RenameFile(AnsiString(temp.file("a.txt")), AnsiString(temp.path().string() + "\\sub\\c.txt")));
    EXPECT_EQ(Contents(temp.path() / "sub" / "c.txt"), "first");
    EXPECT_FALSE(fs::exists(temp.path() / "a.txt"));
    EXPECT_TRUE(RenameFile(AnsiString(temp.file("sub")), AnsiString(temp.file("moved"))));
    EXPECT_TRUE(DirectoryExists(AnsiString(temp.file("moved"))));
    EXPECT_FALSE(RenameFile(AnsiString(temp.file("missing")), AnsiString(temp.file("other"))));
}

TEST(FileUtils, ForceDirectoriesMakesEveryMissingLevel) {
    testing_support::TempDir temp;
    Touch(temp.path() / "file");
    EXPECT_TRUE(ForceDirectories(AnsiString(temp.path().string() + "\\one\\two/three\\")));
    EXPECT_TRUE(fs::is_directory(temp.path() / "one" / "two" / "three"));
    EXPECT_TRUE(ForceDirectories(AnsiString(temp.path().string() + "/ONE/two")));  // there already, other case
    // "file" is a regular file, so no folder can be made below it.
    EXPECT_FALSE(ForceDirectories(AnsiString(temp.path().string() + "/file/below")));
    EXPECT_FALSE(ForceDirectories(AnsiString()));
    EXPECT_TRUE(DirectoryExists(AnsiString(temp.path().string() + "\\One")));
    EXPECT_FALSE(DirectoryExists(AnsiString(temp.file("file"))));
    EXPECT_FALSE(DirectoryExists(AnsiString()));
}

TEST(FileUtils, CurrentFolderIsSetAndReadBack) {
    testing_support::TempDir temp;
    fs::create_directory(temp.path() / "Work");
    // The current folder belongs to the whole process, so it is saved here and set back while temp
    // still exists.
    const AnsiString before = GetCurrentDir();
    ASSERT_FALSE(before.IsEmpty());

    ASSERT_TRUE(SetCurrentDir(AnsiString(temp.path().string() + "\\work")));
    EXPECT_EQ(GetCurrentDir().str(), fs::canonical(temp.path() / "Work").string());
    char small[4];
    // With a buffer too small the call returns the length plus one for the closing null: a path of
    // 7 characters gives 8.
    EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), GetCurrentDir().str().size() + 1);  // the size needed
    EXPECT_FALSE(SetCurrentDir(AnsiString(temp.file("missing"))));
    EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
    EXPECT_TRUE(SetCurrentDir(before));
    EXPECT_EQ(GetCurrentDir().str(), before.str());
}

}  // namespace
