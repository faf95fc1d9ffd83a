/*
 * Runs SHFileOperationA on real files in a temporary directory and checks what is left on disk.
 * XDG_DATA_HOME points into that directory for the length of each test, so the trash is data/Trash
 * beside the work folder, with moved items under files and their records under info. Delete turns
 * a list of names and some flags into one call, and the tests hold its return code against what
 * the two folders then contain.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/files/shell_file_operation.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::EnvOverride;
using testing_support::TempDir;

namespace {

void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each path in names carries its own closing NUL; c_str() adds the extra one that ends the list.
// Leave out the NUL after the last path and the list has no proper end.
int Delete(const std::string& names, WORD flags) {
    SHFILEOPSTRUCTA operation;
    operation.wFunc = FO_DELETE;
    operation.pFrom = names.c_str();
    operation.fFlags = flags;
    return SHFileOperationA(&operation);
}

class ShellDelete : public ::testing::Test {
protected:
    // Declared first because the members below are built from it; it is also destroyed last, after
    // the override.
    TempDir dir;
    fs::path work = dir.path() / "work";
    fs::path trash = dir.path() / "data" / "Trash";
    EnvOverride dataHome{"XDG_DATA_HOME", (dir.path() / "data").c_str()};

    void SetUp() override { fs::create_directories(work); }
};

TEST_F(ShellDelete, UndoableDeleteMovesEveryNameIntoTheTrashWithItsOrigin) {
    WriteFile(work / "a b.wav", "A");
    fs::create_directories(work / "folder");
    WriteFile(work / "folder" / "inner", "I");
    // Adding the char '\0' keeps the NUL in the string, where the literal "\0" would append
    // nothing.
    const std::string names = (work / "a b.wav").string() + '\0' + (work / "folder").string() + '\0';

    ASSERT_EQ(Delete(names, FOF_ALLOWUNDO), 0);

    EXPECT_FALSE(fs::exists(work / "a b.wav"));
    EXPECT_EQ(ReadFile(trash / "files" / "a b.wav"), "A");
    EXPECT_EQ(ReadFile(trash / "files" / "folder" / "inner"), "I");
    const std::string record = ReadFile(trash / "info" / "a b.wav.trashinfo");
    // rfind limited to position 0 is a prefix test.
    EXPECT_EQ(record.rfind("[Trash Info]\nPath=", 0), 0u);
    EXPECT_NE(record.find("/work/a%20b.wav\n"), std::string::npos);
    EXPECT_NE(record.find("\nDeletionDate="), std::string::npos);
}

TEST_F(ShellDelete, ANameAlreadyInTheTrashGetsANumber) {
    for (const char* text : {"first", "second"}) {
        // The first pass moved take.wav away, so the second creates it afresh under the same path.
        // The number follows the whole name, extension included, and the record is numbered to
        // match.
        WriteFile(work / "take.wav", text);
        ASSERT_EQ(Delete((work / "take.wav").string() + '\0', FOF_ALLOWUNDO), 0);
    }
    EXPECT_EQ(ReadFile(trash / "files" / "take.wav"), "first");
    EXPECT_EQ(ReadFile(trash / "files" / "take.wav.2"), "second");
    EXPECT_TRUE(fs::exists(trash / "info" / "take.wav.2.trashinfo"));
}

TEST_F(ShellDelete, AMissingNameRemovesNothing) {
    WriteFile(work / "kept", "K");
    // The existing name stands first: a delete that worked through the list without checking it
    // all beforehand would have moved it already.
    const std::string names = (work / "kept").string() + '\0' + (work / "missing").string() + '\0';
    EXPECT_EQ(Delete(names, FOF_ALLOWUNDO), DE_FILE_NOT_FOUND);
    EXPECT_TRUE(fs::exists(work / "kept"));
    EXPECT_FALSE(fs::exists(trash / "files" / "kept"));
}

TEST_F(ShellDelete, LinksAreRemovedAsLinksNeverFollowed) {
    fs::create_directories(dir.path() / "target");
    WriteFile(dir.path() / "target" / "precious", "P");
    fs::create_directory_symlink(dir.path() / "target", work / "to-trash");
    fs::create_directory_symlink(dir.path() / "target", work / "to-delete");

    ASSERT_EQ(Delete((work / "to-trash").string() + '\0', FOF_ALLOWUNDO), 0);
    EXPECT_TRUE(fs::is_symlink(trash / "files" / "to-trash"));
    ASSERT_EQ(Delete((work / "to-delete").string() + '\0', 0), 0);
    // symlink_status looks at the link itself; a plain exists would follow it and also report a
    // dangling link as gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(work / "to-delete")));
    EXPECT_EQ(ReadFile(dir.path() / "target" / "precious"), "P");
}

TEST_F(ShellDelete, AnEmptyListSucceedsAndOtherOperationsAreRefused) {
    // One NUL plus the one from c_str() is a list with no names.
    EXPECT_EQ(Delete(std::string(1, '\0'), FOF_ALLOWUNDO), 0);
    WriteFile(work / "f", "F");
    SHFILEOPSTRUCTA copy;
    copy.wFunc = FO_COPY;
    const std::string names = (work / "f").string() + '\0';
    copy.pFrom = names.c_str();
    EXPECT_EQ(SHFileOperationA(&copy), DE_INVALID_PARAMETER);
    EXPECT_EQ(SHFileOperationA(nullptr), DE_INVALID_PARAMETER);
}

TEST_F(ShellDelete, WithoutATrashFolderNothingMoves) {
    EnvOverride noData("XDG_DATA_HOME", nullptr);
    EnvOverride noHome("HOME", nullptr);
    WriteFile(work / "f", "F");
    // An undoable delete with nowhere to put the file fails instead of removing it for good.
    EXPECT_EQ(Delete((work / "f").string() + '\0', FOF_ALLOWUNDO), DE_ERROR_ON_DEST);
    EXPECT_TRUE(fs::exists(work / "f"));
}

}  // namespace
