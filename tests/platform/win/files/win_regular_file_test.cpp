// Paths a user names are looked at before they are opened: only regular files are read, whole
// and bounded; a folder, a FIFO or a device is refused, saying what it is, and a FIFO is never
// waited on.
#include "platform/win/files/regular_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/named_pipe.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

TEST(RegularFile, ARegularFileIsReadWholeWithinItsBound) {
    TempDir dir;
    const std::string path = dir.file("ten.bin");
    std::ofstream(path, std::ios::binary) << std::string("0123456789");
    std::string bytes, why;
    EXPECT_EQ(KindOfDiskPath(path), PathKind::File);
    ASSERT_TRUE(ReadWholeFile(path, 10, bytes, why)) << why;
    EXPECT_EQ(bytes, "0123456789");
    std::vector<uint8_t> data;
    ASSERT_TRUE(ReadWholeFile(path, 10, data, why)) << why;
    EXPECT_EQ(std::string(data.begin(), data.end()), "0123456789");
    EXPECT_FALSE(ReadWholeFile(path, 9, bytes, why));
    EXPECT_EQ(why, "is larger than 9 bytes");
    EXPECT_TRUE(bytes.empty()) << "nothing is handed on from a refused file";
    std::filesystem::resize_file(path, 3u << 20);
    // A bound of whole mebibytes, or one byte less, is said in them.
    for (const size_t limit : {size_t{2} << 20, (size_t{2} << 20) - 1}) {
        EXPECT_FALSE(ReadWholeFile(path, limit, bytes, why));
        EXPECT_EQ(why, "is larger than 2 MiB");
    }
    // A system path: "\" as a separator, the name in Windows-1251 ("Лист" on the disk in UTF-8).
    std::ofstream(dir.file("Лист.txt")) << "x";
    EXPECT_TRUE(IsRegularFile(dir.path().string() + "\\\xCB\xE8\xF1\xF2.txt"));
}

TEST(RegularFile, WhatIsNoRegularFileIsRefusedSayingWhatItIs) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("book.pak"));
    ASSERT_TRUE(testing_support::MakePipe(dir.file("pipe.pak")));
    const struct {
        std::string path, kind;
    } cases[] = {
        {dir.file("book.pak"), "a folder"},
        {dir.file("pipe.pak"), "a FIFO"},
        {"/dev/zero", "a device"},
        {"/dev/null", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string what, bytes, why;
        EXPECT_EQ(KindOfDiskPath(c.path, &what), PathKind::Other);
        EXPECT_EQ(what, c.kind);
        EXPECT_FALSE(IsRegularFile(c.path));
        EXPECT_TRUE(testing_support::EndsWithoutWaitingOnPipes(
            [&] { EXPECT_FALSE(ReadWholeFile(c.path, 1 << 20, bytes, why)); }, {dir.file("pipe.pak")}));
        EXPECT_EQ(why, "is " + c.kind + ", not a file");
    }
    std::string what, bytes, why;
    EXPECT_EQ(KindOfDiskPath(dir.file("missing"), &what), PathKind::Missing);
    EXPECT_EQ(what, "No such file or directory");
    EXPECT_FALSE(ReadWholeFile(dir.file("missing"), 1 << 20, bytes, why));
    EXPECT_EQ(why, "cannot be read: No such file or directory");
}

}  // namespace
