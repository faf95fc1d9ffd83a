/*
 * Checks mFile, a file kept in memory, through its life: open once constructed, read and written
 * at one position, closed by Remove and opened again by Assign. Read and Write return whole items,
 * while Seek, ChSize, Create and Assign return 0 for success. Assign sets the path with an empty
 * stream, and the bytes reach the disk at SaveToDisk.
 */
#include "storage/files/mfile.h"

#include "file_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads the whole stream from byte 0 and then puts the position back, so a test can look at the
// bytes between steps. The file must be open, as a closed one answers GetSize with 1.
std::string Contents(mFile& file) {
    const int32_t here = file.Tell();
    file.Seek(0, 0);
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    file.Read(bytes.data(), 1, static_cast<uint32_t>(bytes.size()));
    file.Seek(here, 0);
    return bytes;
}

TEST(MemoryFile, IsOpenFromTheStart) {
    mFile file;
    EXPECT_EQ(file.isMemory, 1);
    EXPECT_STREQ(file.fileName, "tempMemoryFile.$$$");
    EXPECT_NE(file.stream, nullptr);
    EXPECT_EQ(file.GetSize(), 0);
    mFile named("chunk");
    EXPECT_STREQ(named.fileName, "chunk");
}

TEST(MemoryFile, WritesReadsAndSeeks) {
    mFile file;
    EXPECT_EQ(file.Write("abcdef", 2, 3), 3);
    EXPECT_EQ(file.Tell(), 6);
    EXPECT_EQ(file.Seek(8, 0), 0);  // past the end is allowed
    EXPECT_EQ(file.Write("z", 1, 1), 1);
    // The bytes skipped at 6 and 7 read as zeros. The length 9 is given because the literal would
    // otherwise end at the first zero.
    EXPECT_EQ(Contents(file), std::string("abcdef\0\0z", 9));
    // 9 - 20 lies before the start, so the seek is refused and the position stays at 9.
    EXPECT_EQ(file.Seek(-20, 1), 1);
    EXPECT_EQ(file.Tell(), 9);
    EXPECT_EQ(file.Seek(0, 3), 1);

    char buffer[4] = {};
    // Two bytes before the end of 9 is position 7, which leaves a zero and 'z' for an item of
    // four.
    file.Seek(-2, 2);
    EXPECT_EQ(file.Read(buffer, 4, 1), 0);  // short: no whole item, but the bytes came
    EXPECT_EQ(buffer[1], 'z');
    EXPECT_EQ(file.Tell(), 9);
    file.Rewind();
    EXPECT_EQ(file.Read(buffer, 2, 2), 2);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
}

TEST(MemoryFile, ChSizeKeepsThePositionUnlessPastTheEnd) {
    mFile file;
    file.WriteS("abcdef");
    file.Seek(2, 0);
    EXPECT_EQ(file.ChSize(4), 0);
    EXPECT_EQ(file.Tell(), 2);
    EXPECT_EQ(file.ChSize(1), 0);
    EXPECT_EQ(file.Tell(), 1);
    EXPECT_EQ(file.ChSize(-1), 1);
    EXPECT_EQ(file.GetSize(), 1);
    EXPECT_EQ(file.Create("sized", 3), 0);
    EXPECT_EQ(file.GetSize(), 3);
}

TEST(MemoryFile, EmptyTextCountsAsOneItem) {
    mFile file;
    // The result counts the text as one item whatever its length; the size of 2 below shows that
    // no terminator is stored.
    EXPECT_EQ(file.WriteS(""), 1);
    EXPECT_EQ(file.WriteS("ab"), 1);
    EXPECT_EQ(file.GetSize(), 2);
}

TEST(MemoryFile, ClosedFileAnswersWithItsClosedValues) {
    mFile file;
    file.Remove();
    char buffer[4];
    EXPECT_EQ(file.stream, nullptr);
    EXPECT_EQ(file.Tell(), 1);
    EXPECT_EQ(file.GetSize(), 1);
    EXPECT_EQ(file.Read(buffer, 1, 4), 0);
    EXPECT_EQ(file.Write(buffer, 1, 4), 0);
    EXPECT_EQ(file.WriteS("abc"), 0);
    EXPECT_EQ(file.Seek(0, 0), 1);
    EXPECT_EQ(file.ChSize(2), 1);
    file.SaveToDisk();
    EXPECT_EQ(file.Assign("again"), 0);
    EXPECT_EQ(file.GetSize(), 0);
}

TEST(MemoryFile, AssignStartsAnEmptyStreamWithoutTouchingTheDisk) {
    testing_support::TempDir dir;
    const std::string path = dir.file("disk.bin");
    WriteBytes(path, "on disk");
    mFile file;
    file.WriteS("old");
    EXPECT_EQ(file.Assign(path.c_str()), 0);
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(ReadBytes(path), "on disk");
}

TEST(MemoryFile, SaveToDiskReplacesTheDiskFile) {
    testing_support::TempDir dir;
    const std::string path = dir.file("saved.bin");
    WriteBytes(path, "0123456789");
    mFile file;
    file.Assign(path.c_str());
    file.WriteS("abc");
    // A position in the middle shows that saving writes from byte 0 and not from here, and leaves
    // the position alone.
    file.Seek(1, 0);
    file.SaveToDisk();
    EXPECT_EQ(ReadBytes(path), "abc");
    EXPECT_EQ(file.Tell(), 1);

    mFile fresh;
    const std::string other = dir.file("other.bin");
    fresh.Assign(other.c_str());
    fresh.WriteS("new");
    fresh.SaveToDisk();
    EXPECT_EQ(ReadBytes(other), "new");
}

}  // namespace
