/*
 * Checks how qx text goes to and from disk files, through an open dFile or straight by path. A qx
 * made from a literal counts its terminating zero, so saving all of "ab" gives three bytes.
 * LoadTextFile adds that zero to what it reads, while LoadFromFile keeps the raw bytes.
 */
#include "foundation/qx.h"
#include "storage/files/dfile.h"

#include "file_bytes.h"
#include "read_only_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Bytes(const qx& s) { return std::string(s.data, s.count); }

TEST(QxFile, SaveToWritesTheAskedRange) {
    testing_support::TempDir dir;
    struct Case {
        int pos, n;
        std::string expected;
    };
    // A negative position counts as 0 and a length of -1 takes everything. Position 1 with length
    // 100 is cut to the two bytes left, and position 5, past the end, writes nothing yet still
    // succeeds.
    const Case cases[] = {
        {0, -1, std::string("ab\0", 3)}, {-1, 2, "a"}, {1, 100, std::string("b\0", 2)}, {0, 0, ""}, {5, 1, ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("range.bin");
        // Empties the file first, as Assign keeps existing bytes: the three of the first case
        // would outlast the one byte of the second.
        WriteBytes(path, "");
        dFile file;
        ASSERT_EQ(file.Assign(path.c_str()), 0);
        EXPECT_TRUE(qx("ab").SaveTo(file, c.pos, c.n));
        file.Close();
        EXPECT_EQ(ReadBytes(path), c.expected) << c.pos << "," << c.n;
    }
}

TEST(QxFile, SaveToFileCutsALongerFileAndReportsRefusedWrites) {
    testing_support::TempDir dir;
    const std::string path = dir.file("cut.txt");
    WriteBytes(path, "a much longer old text");
    // The length 3 leaves out the terminator, and the 22 old bytes must not show behind the new
    // ones.
    EXPECT_TRUE(qx("new").SaveToFile(path.c_str(), 0, 3));
    EXPECT_EQ(ReadBytes(path), "new");

    const std::string busy = dir.file("busy");
    ReadOnlyFile readOnly(busy);
    // If the file could be written after all, the refusal below would prove nothing.
    ASSERT_TRUE(readOnly.Busy());
    const std::string before = ReadBytes(busy);
    EXPECT_FALSE(qx("text").SaveToFile(busy.c_str(), 0, -1));
    EXPECT_EQ(ReadBytes(busy), before);

    dFile closed;
    EXPECT_FALSE(qx("text").SaveTo(closed, 0, -1));
}

TEST(QxFile, LoadTextFileMakesTheBytesTheText) {
    testing_support::TempDir dir;
    const std::string path = dir.file("Text.txt");
    WriteBytes(path, "xyz");
    qx s;
    ASSERT_TRUE(s.LoadTextFile(path.c_str(), -1));
    EXPECT_EQ(s.count, 4);
    EXPECT_STREQ(s.c_str(), "xyz");

    qx raw;
    ASSERT_TRUE(raw.LoadFromFile(path.c_str(), 2));
    EXPECT_EQ(Bytes(raw), "xy");  // raw bytes, no terminator

    // Windows-style names reach the file whatever their case.
    const std::string windowsName = dir.path().string() + "\\TEXT.TXT";
    EXPECT_TRUE(qx().LoadTextFile(windowsName.c_str(), -1));
}

TEST(QxFile, FailedLoadsKeepTheText) {
    testing_support::TempDir dir;
    qx s("kept");
    EXPECT_FALSE(s.LoadFromFile(dir.file("missing").c_str(), -1));
    EXPECT_FALSE(s.LoadTextFile(dir.file("missing").c_str(), -1));
    dFile closed;
    EXPECT_FALSE(s.LoadFrom(closed, -1));  // an unopened file is a failure, not a success
    EXPECT_STREQ(s.c_str(), "kept");

    const std::string path = dir.file("short.bin");
    WriteBytes(path, "abcdef");
    dFile file;
    ASSERT_EQ(file.Assign(path.c_str()), 0);
    file.Seek(4, 0);  // the whole size is asked for, two bytes are left
    // Six bytes are asked for and two come, so the load fails before the old text is replaced.
    EXPECT_FALSE(s.LoadFrom(file, -1));
    EXPECT_STREQ(s.c_str(), "kept");
    file.Close();

    const std::string empty = dir.file("empty.txt");
    WriteBytes(empty, "");
    // An empty file also counts as a failure, but unlike the ones above it leaves the text empty.
    EXPECT_FALSE(s.LoadTextFile(empty.c_str(), -1));
    EXPECT_EQ(s.count, 0);
    EXPECT_FALSE(s.LoadFromFile(dir.path().string().c_str(), -1));  // a folder is no file
}

}  // namespace
