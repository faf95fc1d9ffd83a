/*
 * Exercises a resizable byte buffer: how it is sized and filled, how it copies text or another
 * buffer, and how it is loaded from and saved to files. Loading and saving go either through a
 * file name or through an already open file object, on disk or in memory. The flag given to
 * LoadFrom asks for one extra zero byte after the content, and that byte counts in size. The tests
 * also pin what the buffer holds after a failed load, because this differs between a file that
 * cannot be opened and one that opens but gives too little.
 */
#include "storage/memory/tmem.h"

#include "storage/files/file_bytes.h"
#include "storage/files/read_only_file.h"
#include "storage/files/dfile.h"
#include "storage/files/mfile.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Takes size bytes rather than stopping at a zero, so terminators and embedded zeros show up in
// comparisons. A null buffer reads as an empty string.
std::string Bytes(const TMEM& m) { return m.data ? std::string(m.data, m.size) : std::string(); }

TEST(TMEM, ConstructionAndSizing) {
    for (int32_t n : {-1, 0}) {
        TMEM m(n);
        EXPECT_EQ(m.data, nullptr);
        EXPECT_EQ(m.size, 0);
    }
    TMEM ten(10);
    EXPECT_NE(ten.data, nullptr);
    EXPECT_EQ(ten.size, 10);
    EXPECT_EQ(ten.reserved, 0);

    struct Case {
        int32_t size;
        int fill;
        std::string bytes;
    };
    // Only the low byte of the fill value is used: 256 is 0x100 and fills with 0, -2 fills with
    // 0xFE. A size of zero or less leaves no buffer at all.
    const Case cases[] = {{3, 65, "AAA"}, {0, 65, ""}, {-5, 0, ""}, {4, 256, std::string(4, '\0')}, {2, -2, "\xFE\xFE"}};
    for (const Case& c : cases) {
        ten.reserved = 7;
        ten.Set(c.size, c.fill);
        EXPECT_EQ(Bytes(ten), c.bytes) << c.size << " " << c.fill;
        EXPECT_EQ(ten.data == nullptr, ten.size == 0);
        EXPECT_EQ(ten.reserved, 7);
    }
    ten.Clear();
    EXPECT_EQ(ten.data, nullptr);
    EXPECT_EQ(ten.size, 0);
}

TEST(TMEM, AssignTextAddsATerminator) {
    TMEM m;
    m.Assign(AnsiString("abc"));
    EXPECT_EQ(Bytes(m), std::string("abc\0", 4));
    EXPECT_EQ(m.GetConstSignedCharPtr(), m.data);
    m.Assign(AnsiString(""));
    EXPECT_EQ(Bytes(m), std::string(1, '\0'));
    // The explicit length carries the text past its embedded zero, so the copy must go by length
    // and not by strlen.
    m.Assign(AnsiString("\xC0\0z", 3));
    EXPECT_EQ(Bytes(m), std::string("\xC0\0z\0", 4));
}

TEST(TMEM, AssignBufferCopiesBytesAndReserved) {
    TMEM source, target;
    source.Set(3, 'q');
    source.reserved = 42;
    target.Assign(source);
    EXPECT_EQ(Bytes(target), "qqq");
    EXPECT_NE(target.data, source.data);
    EXPECT_EQ(target.reserved, 42);
    // Assigning a buffer to itself must not release the bytes before they are copied.
    target.Assign(target);
    EXPECT_EQ(Bytes(target), "qqq");

    TMEM empty;
    empty.reserved = 5;
    target.Assign(empty);
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.reserved, 5);
}

TEST(TMEM, LoadsAFileByName) {
    testing_support::TempDir dir;
    const std::string path = dir.file("five.bin");
    WriteBytes(path, "12345");
    TMEM m;
    EXPECT_TRUE(m.LoadFrom(AnsiString(path.c_str()), true));
    EXPECT_EQ(Bytes(m), std::string("12345\0", 6));
    EXPECT_TRUE(m.LoadFrom(AnsiString(path.c_str()), false));
    EXPECT_EQ(Bytes(m), "12345");
}

TEST(TMEM, MissingOrUnopenableFileKeepsTheBuffer) {
    testing_support::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    for (const std::string& name : {dir.file("missing.bin"), dir.file("folder")}) {
        TMEM m;
        m.Assign(AnsiString("kept"));
        EXPECT_FALSE(m.LoadFrom(AnsiString(name.c_str()), true)) << name;
        EXPECT_EQ(Bytes(m), std::string("kept\0", 5));
    }
    // The failed load must not have created the file it was looking for.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.bin")));
}

TEST(TMEM, EmptyFilesFailOnDiskAndSucceedInMemory) {
    testing_support::TempDir dir;
    const std::string path = dir.file("empty.bin");
    WriteBytes(path, "");
    TMEM m(4);
    EXPECT_FALSE(m.LoadFrom(AnsiString(path.c_str()), true));
    // Unlike a file that cannot be opened, an empty one replaces the four bytes held: the
    // terminator alone remains, or nothing when none was asked for.
    EXPECT_EQ(Bytes(m), std::string(1, '\0'));
    EXPECT_FALSE(m.LoadFrom(AnsiString(path.c_str()), false));
    EXPECT_EQ(m.data, nullptr);

    mFile memory;
    EXPECT_TRUE(m.LoadFrom(&memory, false));
    EXPECT_EQ(m.size, 0);
}

TEST(TMEM, LoadReadsFromTheFilePosition) {
    mFile memory;
    memory.Write("abcdef", 6, 1);
    TMEM m;
    memory.Seek(2, 0);
    EXPECT_FALSE(m.LoadFrom(&memory, true));  // only 4 of 6 bytes remain
    // The buffer is sized from the whole file, 6 bytes plus the terminator, and not from the 4
    // bytes left after the position, so it keeps that size although the read came up short.
    EXPECT_EQ(m.size, 7);
    memory.Rewind();
    EXPECT_TRUE(m.LoadFrom(&memory, true));
    EXPECT_EQ(Bytes(m), std::string("abcdef\0", 7));

    dFile closed;
    EXPECT_FALSE(m.LoadFrom(&closed, true));
    EXPECT_EQ(Bytes(m), std::string(1, '\0'));
    EXPECT_FALSE(m.LoadFrom(static_cast<xFile*>(nullptr), true));
}

TEST(TMEM, SavingByNameLeavesExactlyTheBuffer) {
    testing_support::TempDir dir;
    const std::string path = dir.file("out.bin");
    TMEM m;
    m.Set(3, 'x');
    EXPECT_TRUE(m.SaveTo(AnsiString(path.c_str())));
    EXPECT_EQ(ReadBytes(path), "xxx");

    // Longer old content shows that saving by name truncates the file first; otherwise its tail
    // would follow the three bytes.
    WriteBytes(path, "a much longer old content");
    EXPECT_TRUE(m.SaveTo(AnsiString(path.c_str())));
    EXPECT_EQ(ReadBytes(path), "xxx");

    TMEM empty;
    EXPECT_TRUE(empty.SaveTo(AnsiString(path.c_str())));
    EXPECT_EQ(ReadBytes(path), "");
}

TEST(TMEM, FailedWritesAreReported) {
    testing_support::TempDir dir;
    TMEM m;
    m.Set(3, 'x');
    EXPECT_FALSE(m.SaveTo(AnsiString(dir.file("no/such/folder.bin").c_str())));

    const std::string busy = dir.file("busy");
    ReadOnlyFile readOnly(busy);
    ASSERT_TRUE(readOnly.Busy());
    const std::string before = ReadBytes(busy);
    EXPECT_FALSE(m.SaveTo(AnsiString(busy.c_str())));
    EXPECT_EQ(ReadBytes(busy), before);

    dFile closed;
    EXPECT_FALSE(m.SaveTo(&closed));
    TMEM empty;
    EXPECT_TRUE(empty.SaveTo(&closed));  // nothing to write
}

TEST(TMEM, SaveToAFileWritesAtItsPosition) {
    mFile memory;
    memory.Write("0123456789", 10, 1);
    memory.Seek(4, 0);
    TMEM m;
    m.Assign(AnsiString("ab"));
    EXPECT_TRUE(m.SaveTo(&memory));
    memory.Rewind();
    TMEM back;
    ASSERT_TRUE(back.LoadFrom(&memory, false));
    // Three bytes, "ab" and its terminator, replace positions 4 to 6 and the rest stays. The
    // literal is split because "\0789" would start with the octal escape \07.
    EXPECT_EQ(Bytes(back), std::string("0123ab\0" "789", 10));
}

}  // namespace
